/*
 * Loads text files and parses JSON, wording failures for a person to read. ReadTextFile checks the
 * path in steps, from existence to size, before reading; ParseJson takes text already in memory
 * and turns the library's exceptions into a message, with a place where there is one. Quote and
 * Found put values into words for such messages. The functions share no state.
 */
#include "content/JsonText.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

namespace content {
namespace {

using json = nlohmann::json;

// Line and column (both from 1) of a byte offset into the text.
std::pair<std::size_t, std::size_t> LineAndColumn(std::string_view text, std::size_t offset) {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t k = 0; k < offset && k < text.size(); ++k) {
        if (text[k] == '\n') {
            ++line;
            column = 1;
        } else {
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
    if (what.rfind("parse error", 0) == 0) {
        const std::size_t at = what.find(": ");
        if (at != std::string::npos) what.erase(0, at + 2);
    }
    return what;
}

}  // namespace

TextFileResult ReadTextFile(const std::filesystem::path& file, std::uintmax_t maximumBytes,
                            std::string_view holder) {
    TextFileResult result;
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    // Tested before `error`, because a missing path can set that too and would then get the
    // system's wording instead.
    if (status.type() == std::filesystem::file_type::not_found) {
        result.error = "cannot be read: no such file";
        return result;
    }
    if (error) {
        result.error = "cannot be read: " + error.message();
        return result;
    }
    if (!std::filesystem::is_regular_file(status)) {
        result.error = "cannot be read: not a regular file";
        return result;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) {
        result.error = "cannot be read: " + error.message();
        return result;
    }
    if (size > maximumBytes) {
        result.error = "cannot be read: " + std::to_string(size) + " bytes is more than " +
                       std::string(holder) + " may hold (" + std::to_string(maximumBytes) + ")";
        return result;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
        result.error = "cannot be read: it cannot be opened";
        return result;
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        result.error = "cannot be read: reading failed";
        return result;
    }
    result.text = std::move(text);
    return result;
}

std::optional<json> ParseJson(std::string_view text, std::string& error) {
    // parse_error is caught ahead of its base class json::exception; the other way round its byte
    // position would be lost.
    try {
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

std::string Quote(const std::string& text) {
    // The replace handler keeps dump from throwing on broken UTF-8, and the false leaves non-ASCII
    // characters unescaped.
    return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string Found(const json& value) {
    if (value.is_null()) return "null";
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_string()) {
        std::string text = value.get<std::string>();
        // 37 bytes plus three dots make 40. The cut may split a UTF-8 sequence, which Quote then
        // replaces.
        if (text.size() > 40) {
            text.resize(37);
            text += "...";
        }
        return Quote(text);
    }
    if (value.is_number()) return value.dump();
    if (value.is_array()) return "an array of " + std::to_string(value.size());
    return "an object";
}

}  // namespace content
