#include "engine/services/DataDirectory.h"

#include <cstdlib>
#include <string>

namespace engine {
namespace {

// The variable's value, or empty when it is unset.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

std::filesystem::path DefaultDataDirectory(std::string_view appName) {
    const std::filesystem::path app{std::string(appName)};

    // The XDG base directory rules say a relative XDG_DATA_HOME is invalid and is ignored.
    const std::filesystem::path xdg = Environment("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.is_absolute()) return xdg / app;

    const std::filesystem::path home = Environment("HOME");
    if (!home.empty()) return home / ".local" / "share" / app;

    return std::filesystem::path(".") / (std::string(appName) + "-data");
}

}  // namespace engine
