/*
 * Checks the engine's per-phase frame timing by burning known amounts of wall time in a
 * component's hooks and comparing them with what the engine reports after a step. Each hook spins
 * for its own constant, which gives a lower bound for its phase, and a clock read around the step
 * gives an upper bound for the sum. Timing must be switched on before the step to be measured, and
 * the reported times stay readable after it is switched off.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/runtime/Engine.h"
#include "engine/runtime/PhaseTimer.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

// Loops on the clock rather than sleeping. A busy machine can stretch the spin, so the tests use
// these durations as minimums and never as exact values.
void Spin(double seconds) {
    const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(seconds));
    while (Clock::now() < end) {
    }
}

constexpr double kFixedSpin = 0.001;  // per physics step
constexpr double kUpdateSpin = 0.003;
constexpr double kRoutineSpin = 0.002;
constexpr double kLateSpin = 0.002;
constexpr double kDestroySpin = 0.001;

// Spends known wall time in known phases of the frame.
class Busy : public Component {
public:
    void OnStart() override { StartRoutine("Spin", SpinEveryFrame()); }
    void OnFixedUpdate() override { Spin(kFixedSpin); }
    void OnUpdate() override { Spin(kUpdateSpin); }
    void OnLateUpdate() override { Spin(kLateSpin); }
    void OnDestroy() override { Spin(kDestroySpin); }

private:
    // Waits before it spins, so the frame that starts the routine does not pay for a spin; a frame
    // that resumes it pays for one.
    Routine SpinEveryFrame() {
        for (;;) {
            co_await WaitFrame{};
            Spin(kRoutineSpin);
        }
    }
};

// Reads the clock just outside Step, so wallSeconds is at least as long as anything the phases can
// add up to.
PhaseTimes TimeOneFrame(Engine& engine, float dt, double& wallSeconds) {
    const Clock::time_point before = Clock::now();
    engine.Step(dt);
    wallSeconds = std::chrono::duration<double>(Clock::now() - before).count();
    return engine.LastPhaseTimes();
}

TEST(PhaseTimer, OffByDefaultAndMeasuresNothing) {
    Engine engine;
    EXPECT_FALSE(engine.PhaseTiming());
    engine.GetScene().CreateNode("Busy").AddComponent<Busy>();
    engine.Step(1.0f / 60.0f);
    engine.Step(1.0f / 60.0f);
    // An exact comparison with zero is right here: with timing off, two busy frames must leave the
    // times untouched.
    EXPECT_EQ(engine.LastPhaseTimes().Total(), 0.0);
}

TEST(PhaseTimer, EachPhaseGetsTheTimeSpentInIt) {
    Engine engine;
    Node& node = engine.GetScene().CreateNode("Busy");
    node.AddComponent<Busy>();
    engine.Step(1.0f / 60.0f);  // starts it and its routine
    engine.SetPhaseTiming(true);

    node.Destroy();  // carried out at the end of the timed frame
    double wall = 0.0;
    // 0.04 s of game time: two physics steps.
    const PhaseTimes times = TimeOneFrame(engine, 0.04f, wall);
    EXPECT_EQ(engine.GetTime().fixedStepCount, 2u);
    EXPECT_GE(times.Of(EnginePhase::Physics), 2 * kFixedSpin);
    EXPECT_GE(times.Of(EnginePhase::Update), kUpdateSpin);
    EXPECT_GE(times.Of(EnginePhase::Routines), kRoutineSpin);
    EXPECT_GE(times.Of(EnginePhase::LateUpdate), kLateSpin);
    EXPECT_GE(times.Of(EnginePhase::Destruction), kDestroySpin);
    for (const double s : times.seconds) EXPECT_GE(s, 0.0);
    // The phases cover the step and nothing outside it.
    EXPECT_LE(times.Total(), wall);
    // The minimums add up to 2 * 0.001 + 0.003 + 0.002 + 0.002 + 0.001 = 0.010 s.
    EXPECT_GE(times.Total(),
              2 * kFixedSpin + kUpdateSpin + kRoutineSpin + kLateSpin + kDestroySpin);
}

TEST(PhaseTimer, KeepsTheLastTimedFrameOnceSwitchedOff) {
    Engine engine;
    engine.GetScene().CreateNode("Busy").AddComponent<Busy>();
    engine.SetPhaseTiming(true);
    engine.Step(1.0f / 60.0f);
    // A copy, so the untimed step below cannot change the value it is compared with.
    const PhaseTimes timed = engine.LastPhaseTimes();
    EXPECT_GE(timed.Of(EnginePhase::Update), kUpdateSpin);

    engine.SetPhaseTiming(false);
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(engine.LastPhaseTimes().seconds, timed.seconds);
}

}  // namespace
}  // namespace engine
