#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace content {

// The file every assets directory holds; a directory without it is not one.
inline constexpr const char* kCatalogueFileName = "finds.json";

// Where the game may find its assets directory. Empty paths are not looked at.
struct AssetSearch {
    std::filesystem::path explicitDirectory;    // --assets DIR: used alone when given
    std::filesystem::path executableDirectory;  // the folder of the running program
    std::filesystem::path buildDirectory;       // the build tree the program was made in
    std::filesystem::path sourceDirectory;      // the source tree it was built from
    std::filesystem::path installPrefix;        // the prefix it installs to
};

// The places of a build of this game: the source and build trees and the install prefix
// it was configured with, and `executableDirectory` and `explicitDirectory` as given.
AssetSearch DefaultAssetSearch(std::filesystem::path explicitDirectory = {},
                               std::filesystem::path executableDirectory = {});

// The candidate directories in the order they are tried:
//   explicitDirectory alone when it is given (a mistyped --assets is never covered up
//   by another assets directory); otherwise
//   <executableDirectory>/../share/seafinds (an installed, relocated game),
//   <buildDirectory>/assets, <sourceDirectory>/assets, <installPrefix>/share/seafinds.
std::vector<std::filesystem::path> AssetCandidates(const AssetSearch& search);

struct AssetDirectoryResult {
    std::optional<std::filesystem::path> directory;  // holds kCatalogueFileName
    std::string error;                               // when none is found: every place looked at
};

// The first candidate that is a directory holding a regular file kCatalogueFileName,
// made absolute and normal. Touches nothing; never throws.
AssetDirectoryResult FindAssetDirectory(const AssetSearch& search);

}  // namespace content
