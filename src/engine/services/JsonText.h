#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// The text of the game's small JSON files, read with the same words for the same faults:
// the data files it keeps (settings.json, the app's options.json) and the files it is
// given (the finds catalogue, tuning overrides).

// Parses `text` as one JSON object into `document`. Returns what makes the text unusable
// as a whole, or empty when it is an object: "the file is empty" (nothing but white
// space), "not valid JSON: <the parser's words, with line and column>", or "the top level
// is a JSON array, not <objectOf>" (`objectOf` says what the object should be, e.g. "an
// object of integers"). Never throws.
std::string ParseJsonObject(std::string_view text, nlohmann::json& document,
                            std::string_view objectOf);

// A short, single-line rendering of a JSON value for a message: at most 40 characters,
// then "...".
std::string JsonExcerpt(const nlohmann::json& value);

// Parsed JSON of any kind, or none with `error` saying "not valid JSON at line L, column
// C: <why>" (or without a place where the parser gives none). Never throws.
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& error);

// A text in quotes as JSON writes it; a broken UTF-8 sequence (a long text cut short)
// shows as a replacement character.
std::string JsonQuote(const std::string& text);
// What a value is, for "found ..." in a message: null, true, 12.5, "text" (cut after 40
// bytes), "an array of 3", "an object".
std::string JsonFound(const nlohmann::json& value);

// The whole of a data file the game is given by name, of at most `maximumBytes`, read
// through ReadSmallFile (so a FIFO or a device is never opened), or (text empty) an error
// without the file's name: "cannot be read: no such file", "cannot be read: not a regular
// file", "cannot be read: 5000000 bytes is more than <holder> may hold (4194304)", or the
// reason reading failed.
struct TextFileResult {
    std::optional<std::string> text;
    std::string error;
};
TextFileResult ReadTextFile(const std::filesystem::path& file, std::size_t maximumBytes,
                            std::string_view holder);

}  // namespace engine
