#include "app/inspector/TuningSession.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/TestFolder.h"

namespace app::inspector {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The tuning file is kept beside the catalogue the game plays: the one of --assets when
// given (never another one found elsewhere), and the file of --tuning over both.
TEST(TuningSession, SavesBesideTheCatalogueOfTheAssetsGiven) {
    const fs::path assets = test::ProcessFolder() / "tuning-assets";
    fs::create_directories(assets);
    std::ofstream(assets / "finds.json") << "{}";
    TuningSession session;
    session.SetAssetsDirectory(assets);
    std::string why;
    EXPECT_EQ(session.SavePath(why), (assets / "tuning.json").lexically_normal()) << why;

    const fs::path elsewhere = test::ProcessFolder() / "tuning-no-catalogue";
    fs::create_directories(elsewhere);
    session.SetAssetsDirectory(elsewhere);
    EXPECT_EQ(session.SavePath(why), fs::path());
    EXPECT_THAT(why, HasSubstr(elsewhere.string()));
    EXPECT_THAT(why, HasSubstr("--tuning FILE"));

    const fs::path file = test::ProcessFolder() / "mine.json";
    std::ofstream(file) << "{\"version\": 1, \"overrides\": []}";
    std::string error;
    ASSERT_TRUE(session.Load(file, error)) << error;
    EXPECT_EQ(session.SavePath(why), file);
}

}  // namespace
}  // namespace app::inspector
