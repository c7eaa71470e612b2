// Random play at every stage of the harbour, on the app's own services and pointer chain:
// nothing the monkey does may break the game's invariants, and its recording, replayed by
// the program, gives the same game.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/AppOptions.h"
#include "app/HeadlessLoop.h"
#include "app/Scenes.h"
#include "app/Services.h"
#include "autoplay/Monkey.h"
#include "autoplay/Recorder.h"
#include "e2e/EndToEnd.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "game/flow/Manager.h"
#include "game/flow/Progress.h"
#include "game/sea/Throwing.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// What must hold after every frame, whatever the player does.
class Invariants {
public:
    // Empty while everything holds, else what broke.
    std::string Check(engine::Engine& engine) {
        if (engine.FaultCount() != 0) {
            return std::to_string(engine.FaultCount()) + " faults in game code (see the log)";
        }
        const game::Manager* manager = engine.GetScene().FindFirst<game::Manager>();
        if (manager == nullptr) return "no manager in the scene";
        if (manager->money < money_) {
            return "the money went down from " + std::to_string(money_) + " to " +
                   std::to_string(manager->money);
        }
        money_ = manager->money;
        const int saved = engine.Settings().GetInt("Money");
        if (saved < savedMoney_) {
            return "the saved money went down from " + std::to_string(savedMoney_) + " to " +
                   std::to_string(saved);
        }
        savedMoney_ = saved;
        // One stage shows its content at a time; only a hand-over, behind the opaque flash,
        // may show none or two.
        int shown = 0;
        std::string names;
        for (const auto& ref : manager->progresses) {
            const game::Progress* stage = ref.Get();
            if (stage == nullptr) continue;
            // The throwing stage has the sea for its content, always in view: it runs while
            // it is out of its idle phase.
            const auto* throwing = dynamic_cast<const game::Throwing*>(stage);
            const engine::Node* content = stage->sceneParent.Get();
            const bool running = throwing != nullptr
                                     ? throwing->CurrentPhase() != game::Throwing::Phase::Idle
                                     : content != nullptr && content->ActiveInHierarchy();
            if (running) {
                ++shown;
                names += " " + stage->GetNode().Name();
            }
        }
        const engine::Image* flash = manager->flashImage.Get();
        const bool handingOver = flash != nullptr && flash->Alpha() > 0.0f;
        if (shown != 1 && !handingOver) {
            return std::to_string(shown) + " stages running (" + names +
                   " ) with no hand-over in progress";
        }
        return {};
    }
    int Money() const { return money_; }

private:
    int money_ = 0;
    int savedMoney_ = 0;
};

// A frame timer around another that calls `after` with every frame stepped.
class Watch final : public autoplay::FrameTimer {
public:
    Watch(autoplay::FrameTimer& inner, std::function<void(std::uint64_t)> after)
        : inner_(inner), after_(std::move(after)) {}
    float FrameSeconds(std::uint64_t frame, float proposed) override {
        return inner_.FrameSeconds(frame, proposed);
    }
    void FrameStepped(std::uint64_t frame, float seconds) override {
        inner_.FrameStepped(frame, seconds);
        after_(frame);
    }

private:
    autoplay::FrameTimer& inner_;
    std::function<void(std::uint64_t)> after_;
};

class MonkeyRun : public KeptOnFailure {
protected:
    // Plays `frames` frames of the monkey with `seed`, play opened at `stage` (none: the
    // start), recording into Dir()/<name>.rec and keeping the data in Dir()/<name>.
    void Play(const std::string& name, std::optional<int> stage, std::uint64_t seed,
              std::uint64_t frames) {
        SCOPED_TRACE(name);
        app::AppOptions options;
        options.headless = true;
        options.assetsDirectory = kAssets;
        options.dataDirectory = Dir() / name;
        options.seed = seed;
        options.startStage = stage;
        const app::SceneChoiceResult scenes = app::ChooseScenes(options, {});
        ASSERT_TRUE(scenes.choice) << scenes.error;
        const app::DataLocation data = app::ResolveDataDirectory(options);
        const auto engine = app::CreateEngine(options, data);
        ASSERT_TRUE(app::StartScenes(*engine, *scenes.choice));

        const fs::path recording = Dir() / (name + ".rec");
        autoplay::Recording header;
        header.seed = seed;
        header.width = options.width;
        header.height = options.height;
        header.startStage = stage;
        autoplay::Recorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.Open(recording, header, error)) << error;
        autoplay::Monkey monkey({.seed = seed * 7919 + 1, .frames = frames, .resizes = true});

        // The app's own headless loop, with the recorder in its chain and the invariants
        // looked at after every frame (a broken one stops the run as a signal would).
        std::atomic<int> stop{0};
        std::string broken;
        std::uint64_t brokenAt = 0;
        Invariants invariants;
        Watch watch(recorder, [&](std::uint64_t frame) {
            if (!broken.empty()) return;
            broken = invariants.Check(*engine);
            if (broken.empty()) return;
            brokenAt = frame;
            stop = 1;
        });
        autoplay::PointerHooks hooks;
        hooks.source = &monkey;
        hooks.wrap = recorder.Wrapper();
        app::RunHeadless(*engine, std::nullopt, options.width, options.height, stop, hooks, &watch);
        EXPECT_EQ(broken, "") << "frame " << brokenAt << "; replay it with " << SEAFINDS_PROGRAM
                              << " --headless --replay " << recording.string();
        ASSERT_TRUE(recorder.Finish()) << recorder.Failure();
        if (HasFailure()) return;

        // The program, given the recording, plays the same game: the same analytics line for
        // line (frame numbers and game times included) and the same saved counters.
        const fs::path replayed = Dir() / (name + "-replayed");
        fs::create_directories(replayed);
        const Outcome outcome =
            RunGame(replayed, {"--headless", "--replay", recording.string(), "--data-dir",
                               (replayed / "data").string(), "--assets", kAssets.string()});
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        for (const char* file : {"analytics.jsonl", "settings.json"}) {
            EXPECT_EQ(ReadAll(replayed / "data" / file), ReadAll(options.dataDirectory / file))
                << file;
        }
        EXPECT_FALSE(ReadAll(options.dataDirectory / "analytics.jsonl").empty());
        totalFrames_ += engine->GetTime().frameCount;
    }

    std::uint64_t totalFrames_ = 0;
};

// Every stage gets its share of the frames (SEAFINDS_MONKEY_FRAMES, 10,000 by default).
TEST_F(MonkeyRun, RandomPlayAtEveryStageKeepsTheInvariantsAndReplaysTheSame) {
    const std::uint64_t frames = FromEnvironment("SEAFINDS_MONKEY_FRAMES", 10000);
    const std::uint64_t share = frames / app::AppOptions::kStageCount;
    for (int stage = 0; stage < app::AppOptions::kStageCount; ++stage) {
        const std::uint64_t mine =
            stage == 0 ? frames - share * (app::AppOptions::kStageCount - 1) : share;
        Play("stage-" + std::to_string(stage),
             stage == 0 ? std::nullopt : std::optional<int>(stage), 100 + stage, mine);
        if (HasFailure()) return;
    }
    EXPECT_EQ(totalFrames_, frames);
}

}  // namespace
}  // namespace e2e
