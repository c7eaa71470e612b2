#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// The text of the game's small JSON files (settings.json, the app's options.json), read
// with the same words for the same faults.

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

}  // namespace engine
