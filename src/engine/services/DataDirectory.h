#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// $XDG_DATA_HOME/<appName> when XDG_DATA_HOME is set, non-empty and absolute, else
// $HOME/.local/share/<appName> when HOME is set and non-empty, else ./<appName>-data.
// Reads the environment only; creates nothing.
std::filesystem::path DefaultDataDirectory(std::string_view appName);

}  // namespace engine
