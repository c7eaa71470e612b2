/*
 * Drives an engine through TimeControl and checks what each Advance call ran. Advance returns the
 * number of frames: 1 while running, 0 while paused, and 1 while paused if a step was asked for
 * beforehand. A counting component and the engine's own clock confirm the returned number.
 */
#include <gtest/gtest.h>

#include "app/inspector/TimeControl.h"
#include "engine/runtime/Engine.h"

namespace app::inspector {
namespace {

// Counts what the frame loop does to it.
class Counter : public engine::Component {
public:
    int updates = 0;
    int fixedUpdates = 0;
    void OnUpdate() override { ++updates; }
    void OnFixedUpdate() override { ++fixedUpdates; }
};

// The order of the members matters: the counter's initialiser creates its node in the engine, so
// the engine has to be declared first.
struct Clock {
    engine::Engine engine;
    Counter& counter = engine.GetScene().CreateNode("Counter").AddComponent<Counter>();
    TimeControl control;
};

TEST(TimeControl, RunningStepsOnceAFrameWithTheFramesLength) {
    Clock clock;
    EXPECT_EQ(clock.control.Advance(clock.engine, 0.025f), 1);
    EXPECT_EQ(clock.engine.GetTime().frameCount, 1u);
    EXPECT_EQ(clock.engine.GetTime().unscaledDeltaTime, 0.025f);
    EXPECT_EQ(clock.counter.updates, 1);
}

TEST(TimeControl, PausedNothingRunsUntilAFrameIsStepped) {
    Clock clock;
    clock.control.Advance(clock.engine, 1.0f / 60.0f);
    clock.control.SetPaused(true);
    // A copy, so it keeps the values from before the pause while the engine's clock moves on.
    const engine::Time before = clock.engine.GetTime();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(clock.control.Advance(clock.engine, 0.1f), 0);
    EXPECT_EQ(clock.engine.GetTime().frameCount, before.frameCount);
    EXPECT_EQ(clock.engine.GetTime().time, before.time);
    EXPECT_EQ(clock.counter.updates, 1);

    // The request takes effect at the next Advance and is used up by it, so the one after returns
    // 0 again.
    clock.control.StepFrame();
    EXPECT_EQ(clock.control.Advance(clock.engine, 0.1f), 1);
    EXPECT_EQ(clock.control.Advance(clock.engine, 0.1f), 0);
    EXPECT_EQ(clock.engine.GetTime().frameCount, before.frameCount + 1);
    // A stepped frame has its own fixed length; the 0.1 passed to Advance is not used.
    EXPECT_EQ(clock.engine.GetTime().unscaledDeltaTime, TimeControl::kStepFrameSeconds);
    EXPECT_EQ(clock.counter.updates, 2);

    clock.control.SetPaused(false);
    // The time spent paused is not made up: one call still runs one frame.
    EXPECT_EQ(clock.control.Advance(clock.engine, 0.1f), 1);
    EXPECT_EQ(clock.counter.updates, 3);
}

// Whatever the accumulator holds and whatever the time scale, a physics step is one frame
// with exactly one physics step in it, and the time scale is as it was afterwards.
TEST(TimeControl, APhysicsStepRunsExactlyOneAtAnyTimeScale) {
    // At scale 0 game time stands still, so ordinary frames would not bring a physics step about;
    // at 3 a frame of 1/60 s is 0.05 s of game time. The lead frames vary what has built up before
    // the pause.
    for (const float scale : {0.0f, 0.25f, 1.0f, 3.0f}) {
        for (int lead = 0; lead < 6; ++lead) {
            SCOPED_TRACE("scale " + std::to_string(scale) + ", lead " + std::to_string(lead));
            Clock clock;
            clock.engine.SetTimeScale(scale);
            for (int i = 0; i < lead; ++i) clock.control.Advance(clock.engine, 1.0f / 60.0f);
            clock.control.SetPaused(true);
            // Taken after the lead frames, which may have run physics steps of their own.
            const std::uint64_t steps = clock.engine.GetTime().fixedStepCount;
            const std::uint64_t frames = clock.engine.GetTime().frameCount;
            const int fixedUpdates = clock.counter.fixedUpdates;
            clock.control.StepPhysics();
            EXPECT_EQ(clock.control.Advance(clock.engine, 1.0f / 60.0f), 1);
            EXPECT_EQ(clock.engine.GetTime().fixedStepCount, steps + 1);
            EXPECT_EQ(clock.engine.GetTime().frameCount, frames + 1);
            EXPECT_EQ(clock.counter.fixedUpdates, fixedUpdates + 1);
            EXPECT_EQ(clock.engine.GetTime().timeScale, scale);
        }
    }
}

TEST(TimeControl, StepsAskedForWhileRunningAreNotKeptForLater) {
    Clock clock;
    clock.control.StepFrame();
    clock.control.StepPhysics();
    // This running frame discards both requests, so the paused call below finds nothing to do.
    clock.control.Advance(clock.engine, 1.0f / 60.0f);
    clock.control.SetPaused(true);
    EXPECT_EQ(clock.control.Advance(clock.engine, 1.0f / 60.0f), 0);
    EXPECT_EQ(clock.engine.GetTime().frameCount, 1u);
}

}  // namespace
}  // namespace app::inspector
