#pragma once

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "content/FindsCatalogue.h"

namespace content::test {

// A catalogue of one sound find that goes through every stage: one box, five lines,
// six pieces of mud and five of crust.
inline nlohmann::json MinimalCatalogue() {
    using nlohmann::json;
    json stages = json::array();
    for (const StageInfo& info : kStages) {
        stages.push_back({{"name", info.name}, {"enabled", true}, {"index", info.index}});
    }
    json find = {
        {"name", "Test find"},
        {"value", 9},
        {"customerMessages", {"line 0", "line 1", "line 2", "line 3", "line 4"}},
        {"look",
         {{"parts",
           json::array({{{"shape", "box"}, {"size", {0.1, 0.2, 0.05}}, {"color", "#807060"}}})},
          {"corrosion", "#8a4b22"}}},
        {"dirt", {{"seed", 77}, {"color", "#5a4630"}, {"coverage", 0.8}, {"cells", 4}}},
        {"mud", {{"pieces", 6}, {"color", "#6b5a45"}}},
        {"crust", {{"pieces", 5}, {"color", "#9a8f7a"}}},
        {"stages", stages},
    };
    return {{"version", 1}, {"finds", json::array({find})}};
}

// The catalogue the game ships with.
inline std::filesystem::path ShippedCataloguePath() {
    return std::filesystem::path(SEAFINDS_TEST_ASSETS) / "finds.json";
}
inline CatalogueResult LoadShippedCatalogue() {
    return LoadFindsCatalogue(ShippedCataloguePath());
}

inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// A fresh, empty folder under the system's temporary folder, removed with everything
// in it when the object goes.
class TemporaryDirectory {
public:
    TemporaryDirectory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "seafinds-content-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TemporaryDirectory() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace content::test
