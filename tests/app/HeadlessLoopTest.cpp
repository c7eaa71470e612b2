#include "app/HeadlessLoop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <memory>
#include <stdexcept>

#include "engine/runtime/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/services/Log.h"

namespace app {
namespace {

using ::testing::HasSubstr;

// Notes the screen size and the frame length each frame; raises `signal` into `stop` in
// its update of frame `stopAt` (0: never), as a signal handler would between two frames.
class Probe final : public engine::Component {
public:
    void OnUpdate() override {
        ++updates;
        width = GetEngine().ScreenWidth();
        height = GetEngine().ScreenHeight();
        lastDelta = GetTime().deltaTime;
        if (stop != nullptr && updates == stopAt) stop->store(signal);
    }
    int updates = 0;
    int width = 0;
    int height = 0;
    float lastDelta = 0.0f;
    std::atomic<int>* stop = nullptr;
    int stopAt = 0;
    int signal = SIGINT;
};

engine::Ref<Probe> AddProbe(engine::Engine& engine) {
    engine::Ref<Probe> probe;
    engine.BuildScene(
        [&](engine::Scene& scene) { probe = scene.CreateNode("probe").AddComponent<Probe>(); });
    return probe;
}

TEST(HeadlessLoop, StepsTheAskedNumberOfSixtiethsOnTheGivenScreen) {
    engine::Engine engine;
    const engine::Ref<Probe> probe = AddProbe(engine);
    const std::atomic<int> never{0};
    const HeadlessRun run = RunHeadless(engine, 90, 360, 640, never);
    EXPECT_EQ(run.frames, 90u);
    EXPECT_EQ(run.stopSignal, 0);
    EXPECT_NEAR(run.gameSeconds, 1.5, 1e-4);
    EXPECT_GE(run.wallSeconds, 0.0);
    EXPECT_EQ(engine.GetTime().frameCount, 90u);
    EXPECT_NEAR(engine.GetTime().time, 1.5, 1e-4);
    EXPECT_EQ(engine.GetTime().fixedStepCount, 75u);  // 1.5 s of 0.02 s physics steps
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->updates, 90);
    EXPECT_EQ(probe->width, 360);
    EXPECT_EQ(probe->height, 640);
    EXPECT_FLOAT_EQ(probe->lastDelta, kFixedFrameSeconds);
}

TEST(HeadlessLoop, AStopSignalEndsTheRunBeforeTheNextFrame) {
    struct Case {
        const char* label;
        std::optional<std::uint64_t> frames;
        int stopAt;
        int signal;
        std::uint64_t expectedFrames;
    };
    const Case cases[] = {
        {"endless, SIGINT in frame 40", std::nullopt, 40, SIGINT, 40},
        {"endless, SIGTERM in frame 1", std::nullopt, 1, SIGTERM, 1},
        {"counted, stopped early", 100, 25, SIGTERM, 25},
        {"counted, signal in the last frame", 30, 30, SIGINT, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        engine::Engine engine;
        const engine::Ref<Probe> probe = AddProbe(engine);
        std::atomic<int> stop{0};
        probe->stop = &stop;
        probe->stopAt = c.stopAt;
        probe->signal = c.signal;
        const HeadlessRun run = RunHeadless(engine, c.frames, 200, 200, stop);
        EXPECT_EQ(run.frames, c.expectedFrames);
        EXPECT_EQ(probe->updates, static_cast<int>(c.expectedFrames));
        EXPECT_NEAR(run.gameSeconds, static_cast<double>(c.expectedFrames) / 60.0, 1e-4);
        // A signal in the last counted frame comes after the work was done.
        const bool early = !c.frames || c.expectedFrames < *c.frames;
        EXPECT_EQ(run.stopSignal, early ? c.signal : 0);
    }

    engine::Engine engine;
    const std::atomic<int> already{SIGINT};
    const HeadlessRun none = RunHeadless(engine, std::nullopt, 200, 200, already);
    EXPECT_EQ(none.frames, 0u);
    EXPECT_EQ(none.stopSignal, SIGINT);
}

TEST(HeadlessLoop, ASignalBeforeTheFramesWereDoneIsTheExitCode) {
    HeadlessRun run;
    EXPECT_EQ(HeadlessExitCode(run, true), 0);
    EXPECT_EQ(HeadlessExitCode(run, false), 0);
    run.stopSignal = SIGINT;
    EXPECT_EQ(HeadlessExitCode(run, true), 130);
    EXPECT_EQ(HeadlessExitCode(run, false), 0);  // the way a run without --frames ends
    run.stopSignal = SIGTERM;
    EXPECT_EQ(HeadlessExitCode(run, true), 143);
}

// Throws from its update in the frames listed.
class Faulty final : public engine::Component {
public:
    void OnUpdate() override {
        ++updates;
        if (updates == 3 || updates == 5) throw std::runtime_error("a fault of the game");
    }
    int updates = 0;
};

TEST(HeadlessLoop, FaultsOfGameCodeAreCountedAndMakeTheExitCodeThree) {
    engine::Engine engine;
    auto sink = std::make_unique<engine::RecordingLogSink>();
    engine::RecordingLogSink& lines = *sink;
    engine.Log().SetSink(std::move(sink));
    engine::Ref<Faulty> faulty;
    engine.BuildScene(
        [&](engine::Scene& scene) { faulty = scene.CreateNode("faulty").AddComponent<Faulty>(); });
    const std::atomic<int> never{0};
    HeadlessRun run = RunHeadless(engine, 10, 200, 200, never);
    EXPECT_EQ(run.frames, 10u);  // the frames go on
    EXPECT_EQ(run.faults, 2u);
    EXPECT_TRUE(lines.Contains("a fault of the game"));
    EXPECT_EQ(HeadlessExitCode(run, true), 3);
    EXPECT_EQ(FaultsLine(run), "2 faults in game code during the run (each is logged above)");
    run.stopSignal = SIGINT;  // a fault is reported even when a signal ended the run
    EXPECT_EQ(HeadlessExitCode(run, true), 3);
    EXPECT_EQ(HeadlessExitCode(run, false), 3);
    run.faults = 1;
    EXPECT_EQ(FaultsLine(run), "1 fault in game code during the run (each is logged above)");

    engine::Engine clean;
    EXPECT_EQ(RunHeadless(clean, 10, 200, 200, never).faults, 0u);
}

TEST(HeadlessLoop, TheSummarySaysFramesGameTimeWallTimeAndTheSignal) {
    HeadlessRun run;
    run.frames = 1234;
    run.gameSeconds = 20.5667;
    run.wallSeconds = 1.94;
    EXPECT_EQ(HeadlessSummary(run), "1234 frames: 20.6 s of game time in 1.9 s");
    run.stopSignal = SIGINT;
    EXPECT_EQ(HeadlessSummary(run),
              "stopped by SIGINT after 1234 frames: 20.6 s of game time in 1.9 s");
    run.stopSignal = SIGTERM;
    EXPECT_THAT(HeadlessSummary(run), HasSubstr("stopped by SIGTERM after 1234 frames"));
}

}  // namespace
}  // namespace app
