/*
 * Checks what Engine::Step and its settings promise to the rest of a game. A raw frame length is
 * made usable, then feeds a scaled and an unscaled clock, and the scaled one decides how many
 * physics steps run. Scene loads happen at once outside a frame but wait for the end of the frame
 * when asked for inside one. The remaining tests cover rejected scene numbers, screen settings,
 * seeded random draws and systems added while a frame is running.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"

namespace engine {
namespace {

TEST(Engine, ClockAdvancesScaledAndUnscaled) {
    Engine engine;
    engine.SetTimeScale(0.5f);
    for (int i = 0; i < 60; ++i) engine.Step(1.0f / 60.0f);
    const Time& time = engine.GetTime();
    EXPECT_EQ(time.frameCount, 60u);
    EXPECT_NEAR(time.time, 0.5, 1e-5);
    EXPECT_NEAR(time.unscaledTime, 1.0, 1e-5);
    EXPECT_NEAR(time.deltaTime, 1.0f / 120.0f, 1e-7f);
    EXPECT_NEAR(time.unscaledDeltaTime, 1.0f / 60.0f, 1e-7f);
    // Physics follows scaled time: 60 frames give 0.5 s of game time, which is 25 steps of 0.02 s.
    EXPECT_EQ(time.fixedStepCount, 25u);
    EXPECT_FLOAT_EQ(time.fixedDeltaTime, 0.02f);
}

TEST(Engine, BadFrameLengthsNeverBreakTheLoop) {
    struct Case {
        float dt;
        float counted;
    };
    // Read from a default Time, so the expected values follow the engine's own limit if it
    // changes.
    const float maxDt = Time{}.maximumDeltaTime;
    const Case cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {-1.0f, 0.0f},
        {std::numeric_limits<float>::infinity(), maxDt},
        {1e9f, maxDt},
        {0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Engine engine;
        engine.Step(c.dt);
        EXPECT_EQ(engine.GetTime().deltaTime, c.counted) << c.dt;
        // A single NaN or infinity added to the running clock would stay in it for good.
        EXPECT_TRUE(std::isfinite(engine.GetTime().time));
        EXPECT_EQ(engine.GetTime().frameCount, 1u);
        // A huge frame runs a bounded number of physics steps.
        EXPECT_LE(engine.GetTime().fixedStepCount, 17u);
    }
}

class Counter : public Component {
public:
    explicit Counter(std::vector<std::string>& log) : log_(log) {}
    void OnCreate() override { log_.push_back("create " + GetNode().Name()); }
    void OnDestroy() override { log_.push_back("destroy " + GetNode().Name()); }

private:
    std::vector<std::string>& log_;
};

class Loader : public Component {
public:
    int requests = 0;
    void OnUpdate() override {
        // Inside a frame LoadScene only records the request. Were the scene replaced here, this
        // component would be destroyed before the lines that follow had run.
        for (int i = 0; i < requests; ++i) GetEngine().LoadScene(0);
        requests = 0;
    }
};

TEST(Engine, SeveralLoadRequestsInOneFrameGiveOneLoadAtItsEnd) {
    std::vector<std::string> log;  // outlives the engine, whose shutdown runs destroy hooks
    Engine engine;
    int builds = 0;
    engine.RegisterScene(0, [&](Scene& scene) {
        ++builds;
        scene.CreateNode("find").AddComponent<Counter>(log);
        scene.CreateNode("loader").AddComponent<Loader>();
    });
    engine.LoadScene(0);  // outside a frame: at once
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"create find"}));
    Ref<Counter> old = engine.GetScene().FindFirst<Counter>();

    engine.GetScene().FindFirst<Loader>()->requests = 3;
    engine.Step(1.0f / 60.0f);  // starts the loader; its first update asks three times
    // One build from the direct call and one for the three requests together.
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(engine.SceneLoadCount(), 2);
    // The old scene is destroyed before the builder's new components get their creation hooks.
    EXPECT_EQ(log, (std::vector<std::string>{"create find", "destroy find", "create find"}));
    EXPECT_EQ(old, nullptr);
    EXPECT_NE(engine.GetScene().FindFirst<Counter>(), nullptr);
    EXPECT_EQ(engine.GetScene().NodeCount(), 2u);
}

TEST(Engine, LoadingAnUnknownSceneIsReportedAndIgnored) {
    Engine engine;
    auto sink = std::make_unique<RecordingLogSink>();
    RecordingLogSink& lines = *sink;
    engine.Log().SetSink(std::move(sink));
    // Shows that a rejected load leaves the current scene standing.
    engine.GetScene().CreateNode("kept");
    engine.LoadScene(7);
    EXPECT_TRUE(lines.Contains("scene 7 is not registered"));
    EXPECT_EQ(engine.GetScene().NodeCount(), 1u);
}

TEST(Engine, ScreenSizeAndFrameRateSettings) {
    Engine engine;
    engine.SetScreenSize(1080, 1920);
    engine.SetTargetFrameRate(60);
    EXPECT_EQ(engine.ScreenWidth(), 1080);
    EXPECT_EQ(engine.ScreenHeight(), 1920);
    EXPECT_EQ(engine.TargetFrameRate(), 60);
    // Sizes below zero are raised to 0.
    engine.SetScreenSize(-5, 0);  // a minimised window
    EXPECT_EQ(engine.ScreenWidth(), 0);
}

// The same seed and the same input replay the same game, frame for frame.
TEST(Engine, SameSeedSameDraws) {
    // Each call makes a fresh engine, so nothing but the seed can carry over between runs.
    auto run = [](std::uint64_t seed) {
        Engine engine(seed);
        std::vector<int> draws;
        for (int i = 0; i < 20; ++i) draws.push_back(engine.Rng().Range(0, 1000));
        return draws;
    };
    EXPECT_EQ(run(42), run(42));
    EXPECT_NE(run(42), run(43));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Systems are added on first use, sometimes from inside another system's hook.
class Late : public EngineSystem {
public:
    int frames = 0;
    void OnLateFrame(Engine&) override { ++frames; }
};
class Adder : public EngineSystem {
public:
    void OnAnimate(Engine& engine) override {
        // Grows the engine's list of systems during its animate pass; the lookup keeps a second
        // Late from being added in the next frame.
        if (engine.FindSystem<Late>() == nullptr) engine.AddSystem(std::make_unique<Late>());
    }
};

TEST(Engine, ASystemAddedFromAnotherSystemsHookJoinsSafely) {
    Engine engine;
    engine.AddSystem(std::make_unique<Adder>());
    engine.Step(1.0f / 60.0f);
    engine.Step(1.0f / 60.0f);
    ASSERT_NE(engine.FindSystem<Late>(), nullptr);
    // The late-frame pass comes after the animate pass in which Late was added, so Late already
    // takes part in the first step and counts both.
    EXPECT_EQ(engine.FindSystem<Late>()->frames, 2);
}

}  // namespace
}  // namespace engine
