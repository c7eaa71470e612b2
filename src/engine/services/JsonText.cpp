#include "engine/services/JsonText.h"

namespace engine {

std::string ParseJsonObject(std::string_view text, nlohmann::json& document,
                            std::string_view objectOf) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return "the file is empty";
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        std::string what = error.what();
        // Drop the library's "[json.exception.parse_error.101] " tag; keep line and column.
        if (const auto tagEnd = what.find("] ");
            what.starts_with("[") && tagEnd != std::string::npos) {
            what.erase(0, tagEnd + 2);
        }
        return "not valid JSON: " + what;
    }
    if (!document.is_object()) {
        return std::string("the top level is a JSON ") + document.type_name() + ", not " +
               std::string(objectOf);
    }
    return {};
}

std::string JsonExcerpt(const nlohmann::json& value) {
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    constexpr std::size_t kMaximum = 40;
    if (text.size() > kMaximum) text = text.substr(0, kMaximum) + "...";
    return text;
}

}  // namespace engine
