/*
 * Turns JSON text and data files into values, or into short messages saying why that failed.
 * ReadTextFile supplies text, and two parsers take it: ParseJsonObject insists on an object and
 * keeps the library's own position, while ParseJson accepts any value and works out line and
 * column itself. JsonExcerpt, JsonQuote and JsonFound render values for messages. Faults come back
 * as strings instead of exceptions from the parser.
 */
#include "engine/services/JsonText.h"

#include <utility>

#include "engine/services/DataDirectory.h"

namespace engine {
namespace {

using json = nlohmann::json;

// Line and column (both from 1) of a byte offset into the text.
std::pair<std::size_t, std::size_t> LineAndColumn(std::string_view text, std::size_t offset) {
    std::size_t line = 1;
    std::size_t column = 1;
    // The second bound makes an offset beyond the text report the position just past its end.
    for (std::size_t k = 0; k < offset && k < text.size(); ++k) {
        if (text[k] == '\n') {
            ++line;
            column = 1;
        } else {
            // Counts bytes, so a two-byte UTF-8 character advances the column by two.
            ++column;
        }
    }
    return {line, column};
}

// The parser's own words, without its prefix and position.
std::string ParseReason(std::string what) {
    if (!what.empty() && what.front() == '[') {
        const std::size_t end = what.find("] ");
        if (end != std::string::npos) what.erase(0, end + 2);
    }
    // rfind from position 0 can match only at the start. Messages of another kind keep their full
    // wording after the tag.
    if (what.rfind("parse error", 0) == 0) {
        const std::size_t at = what.find(": ");
        if (at != std::string::npos) what.erase(0, at + 2);
    }
    return what;
}

}  // namespace

std::string ParseJsonObject(std::string_view text, nlohmann::json& document,
                            std::string_view objectOf) {
    // Checked before parsing, since the parser would call blank text a syntax error.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return "the file is empty";
    try {
        // A throwing parse leaves `document` untouched, but a valid array or number has already
        // replaced it when the object check below fails.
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
    // Indent -1 keeps the dump on one line, and the replace handler stops invalid UTF-8 from
    // throwing.
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    constexpr std::size_t kMaximum = 40;
    // The size is in bytes: a 41-byte dump becomes 40 bytes plus the dots, 43 in all.
    if (text.size() > kMaximum) text = text.substr(0, kMaximum) + "...";
    return text;
}

std::optional<json> ParseJson(std::string_view text, std::string& error) {
    try {
        // Success leaves `error` as it was, so callers must test the optional and not the string.
        return json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        // The parser's byte position is one past the offending character.
        const std::size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        const auto [line, column] = LineAndColumn(text, offset);
        error = "not valid JSON at line " + std::to_string(line) + ", column " +
                std::to_string(column) + ": " + ParseReason(e.what());
    } catch (const json::exception& e) {
        // A number too large for a double, which the parser reports without a position.
        error = "not valid JSON: " + ParseReason(e.what());
    }
    return std::nullopt;
}

std::string JsonQuote(const std::string& text) {
    // Wrapping the text in a JSON string lets dump add the quotes and escapes.
    return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string JsonFound(const json& value) {
    if (value.is_null()) return "null";
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_string()) {
        std::string text = value.get<std::string>();
        // A 41-byte text becomes 37 bytes plus three dots, exactly 40. The cut may split a UTF-8
        // sequence, which JsonQuote then replaces.
        if (text.size() > 40) {
            text.resize(37);
            text += "...";
        }
        return JsonQuote(text);
    }
    if (value.is_number()) return value.dump();
    if (value.is_array()) return "an array of " + std::to_string(value.size());
    return "an object";
}

TextFileResult ReadTextFile(const std::filesystem::path& file, std::size_t maximumBytes,
                            std::string_view holder) {
    TextFileResult result;
    SmallFile read = ReadSmallFile(file, maximumBytes);
    switch (read.outcome) {
        case SmallFile::Outcome::Read:
            // Only this case sets `text`, so a filled optional means success and the other cases
            // leave just the error.
            result.text = std::move(read.text);
            break;
        case SmallFile::Outcome::Missing:
            result.error = "cannot be read: no such file";
            break;
        case SmallFile::Outcome::TooBig:
            result.error = "cannot be read: " + std::to_string(read.bytes) +
                           " bytes is more than " + std::string(holder) + " may hold (" +
                           std::to_string(maximumBytes) + ")";
            break;
        case SmallFile::Outcome::Unusable: {
            // Something that is there but is no file (a folder, a FIFO, a device) is said
            // so plainly; anything else with the reason, which names the path.
            const std::string kind = FileKind(file);
            // FileKind looks at the path separately from the read. An empty kind, a plain file or
            // a dangling link says nothing useful here, so those fall back to the read's own
            // problem.
            const bool notAFile = !kind.empty() && kind != "a file" && kind != "a link to nothing";
            result.error =
                notAFile ? "cannot be read: not a regular file" : "cannot be read: " + read.problem;
            break;
        }
        case SmallFile::Outcome::Unreadable:
            result.error = "cannot be read: " + read.problem;
            break;
    }
    return result;
}

}  // namespace engine
