/*
 * Runs the app's scene choice and scene start against a real engine. ChooseScenes turns the
 * options into a choice or an error text, and StartScenes puts the choice into an engine and
 * returns whether that worked. Each test builds its own engine whose log goes to a recorder, so a
 * start can be judged by its logged errors as well as by its result.
 */
#include "app/Scenes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "content/HarbourScene.h"
#include "engine/runtime/Engine.h"
#include "engine/services/Analytics.h"
#include "engine/services/Log.h"
#include "engine/services/SettingsStore.h"

namespace app {
namespace {

using ::testing::HasSubstr;

const std::filesystem::path kAssets = std::filesystem::path(SEAFINDS_SOURCE_DIR) / "assets";

struct Game {
    Game() {
        engine.SetScreenSize(720, 1280);
        engine.SetSettings(std::make_unique<engine::MemorySettingsStore>());
        engine.SetAnalytics(std::make_unique<engine::RecordingAnalytics>());
        auto sink = std::make_unique<engine::RecordingLogSink>();
        // Taken before the move, since sink is null once the engine's log owns the recorder.
        log = sink.get();
        engine.Log().SetSink(std::move(sink));
    }
    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        for (const engine::RecordingLogSink::Line& line : log->Lines()) {
            if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
        }
        return errors;
    }
    engine::Engine engine{1};
    engine::RecordingLogSink* log = nullptr;  // owned by the engine's log
};

TEST(Scenes, TheShippedHarbourStartsAndTheTestSceneNeedsNoCatalogue) {
    AppOptions options;
    options.assetsDirectory = kAssets;
    options.startStage = 3;
    const SceneChoiceResult harbour = ChooseScenes(options, {});
    ASSERT_TRUE(harbour.choice) << harbour.error;
    ASSERT_NE(harbour.choice->harbour, nullptr);
    EXPECT_EQ(harbour.choice->harbour->start.stageIndex, 3);
    Game game;
    EXPECT_TRUE(StartScenes(game.engine, *harbour.choice));
    // Compared with an empty list rather than tested with empty(), so a failure prints the errors
    // themselves.
    EXPECT_EQ(game.Errors(), std::vector<std::string>{});

    options.testScene = true;
    // With no assets to read, only a choice that skips the catalogue can succeed; the null harbour
    // below shows that it did.
    options.assetsDirectory = "/no/such/assets";
    const SceneChoiceResult test = ChooseScenes(options, {});
    ASSERT_TRUE(test.choice) << test.error;
    EXPECT_EQ(test.choice->harbour, nullptr);
    Game other;
    EXPECT_TRUE(StartScenes(other.engine, *test.choice));
}

// The loader refuses a catalogue that could make such a harbour; the app refuses one all
// the same rather than showing a game that never starts, and the faults are in the log.
TEST(Scenes, AHarbourTheSceneCheckRefusesDoesNotStart) {
    auto empty = std::make_shared<content::HarbourContent>();
    Game game;
    EXPECT_FALSE(StartScenes(game.engine, SceneChoice{empty}));
    const std::vector<std::string> errors = game.Errors();
    // Stops the test here, because front() on an empty vector is undefined.
    ASSERT_FALSE(errors.empty());
    EXPECT_THAT(errors.front(), HasSubstr("startObjectIndex"));
}

}  // namespace
}  // namespace app
