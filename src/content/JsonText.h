#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace content {

// Reading the game's small JSON data files (the finds catalogue, tuning overrides) with
// messages a person can act on.

// The whole of a regular file of at most `maximumBytes`, or (text empty) an error such as
// "cannot be read: no such file" or "cannot be read: 5000000 bytes is more than <holder>
// may hold (4194304)", without the file's name.
struct TextFileResult {
    std::optional<std::string> text;
    std::string error;
};
TextFileResult ReadTextFile(const std::filesystem::path& file, std::uintmax_t maximumBytes,
                            std::string_view holder);

// Parsed JSON, or none with `error` saying "not valid JSON at line L, column C: <why>"
// (or without a place where the parser gives none). Never throws.
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& error);

// A text in quotes as JSON writes it; a broken UTF-8 sequence (a long text cut short)
// shows as a replacement character.
std::string Quote(const std::string& text);
// What a value is, for "found ..." in a message: null, true, 12.5, "text" (cut after 40
// bytes), "an array of 3", "an object".
std::string Found(const nlohmann::json& value);

}  // namespace content
