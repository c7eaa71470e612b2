#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// $XDG_DATA_HOME/<appName> when XDG_DATA_HOME is set and absolute, else
// $HOME/.local/share/<appName>, else ./<appName>-data.
std::filesystem::path DefaultDataDirectory(std::string_view appName);

}  // namespace engine
