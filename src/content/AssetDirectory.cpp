/*
 * Picks the folder the game takes its assets from. DefaultAssetSearch gathers the places from its
 * arguments and from build-time macros, AssetCandidates turns them into an ordered list, and
 * FindAssetDirectory probes that list until one holds the catalogue. The result carries either a
 * directory or an error text.
 */
#include "content/AssetDirectory.h"

#include <system_error>
#include <utility>

namespace content {
namespace {

namespace fs = std::filesystem;

// The error_code overloads report a file system error without throwing, so a folder that cannot be
// examined counts as one without a catalogue and the search goes on.
bool HoldsCatalogue(const fs::path& directory) {
    std::error_code error;
    if (!fs::is_directory(directory, error) || error) return false;
    const bool found = fs::is_regular_file(directory / kCatalogueFileName, error);
    return found && !error;
}

fs::path Normal(const fs::path& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error) absolute = path;
    // This works on the text alone and does not follow symbolic links:
    // "/opt/game/bin/../share/seafinds" becomes "/opt/game/share/seafinds".
    return absolute.lexically_normal();
}

}  // namespace

AssetSearch DefaultAssetSearch(fs::path explicitDirectory, fs::path executableDirectory) {
    AssetSearch search;
    search.explicitDirectory = std::move(explicitDirectory);
    search.executableDirectory = std::move(executableDirectory);
    // These three are fixed when the program is compiled; only the two arguments can follow a
    // program that is moved.
    search.buildDirectory = SEAFINDS_BUILD_DIR;
    search.sourceDirectory = SEAFINDS_SOURCE_DIR;
    search.installPrefix = SEAFINDS_INSTALL_PREFIX;
    return search;
}

std::vector<fs::path> AssetCandidates(const AssetSearch& search) {
    if (!search.explicitDirectory.empty()) return {search.explicitDirectory};
    std::vector<fs::path> candidates;
    if (!search.executableDirectory.empty()) {
        candidates.push_back(search.executableDirectory / ".." / "share" / "seafinds");
    }
    if (!search.buildDirectory.empty()) candidates.push_back(search.buildDirectory / "assets");
    if (!search.sourceDirectory.empty()) candidates.push_back(search.sourceDirectory / "assets");
    if (!search.installPrefix.empty()) {
        candidates.push_back(search.installPrefix / "share" / "seafinds");
    }
    return candidates;
}

AssetDirectoryResult FindAssetDirectory(const AssetSearch& search) {
    AssetDirectoryResult result;
    const std::vector<fs::path> candidates = AssetCandidates(search);
    for (const fs::path& candidate : candidates) {
        if (HoldsCatalogue(candidate)) {
            result.directory = Normal(candidate);
            return result;
        }
    }
    // An explicit directory was the only candidate, so the message names the option instead of
    // listing places.
    if (!search.explicitDirectory.empty()) {
        result.error = "assets directory " + search.explicitDirectory.string() +
                       " (from --assets) holds no " + kCatalogueFileName;
        return result;
    }
    result.error = std::string("no assets directory found (a folder holding ") +
                   kCatalogueFileName + "); looked in:";
    for (const fs::path& candidate : candidates) result.error += " " + candidate.string();
    // Reached only when every path in the search was empty.
    if (candidates.empty()) result.error += " nowhere";
    return result;
}

}  // namespace content
