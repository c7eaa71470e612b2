/*
 * Drives coroutine routines through a real Engine and checks when each resumes, in what order, and
 * when its frame is freed. Runner supplies the routine bodies, which write to its journal as they
 * go; a test starts them, steps the engine by sixtieths of a second and compares the journal.
 * Since StartRoutine runs a routine up to its first wait before returning, entries appear before
 * any frame is stepped. Entries that carry frameCount or fixedStepCount pin down the frame or
 * physics step of a resume. Sentinel counts freed frames, which the journal cannot show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

using Journal = std::vector<std::string>;

// Counts its own destruction, to show that a routine's frame is freed.
struct Sentinel {
    // Points outside the coroutine frame, because the count is read after the frame holding the
    // Sentinel is gone.
    int* destroyed;
    ~Sentinel() { ++*destroyed; }
};

// The routines are member coroutines and use `this` after each wait, so none may be resumed once
// the component has been freed.
class Runner : public Component {
public:
    Journal journal;
    int framesDestroyed = 0;
    // Must be set before AwaitTween is started, as its first step already waits on this handle.
    TweenHandle tween;
    RoutineId other;

    // Takes `id` by value so that the coroutine frame owns the text. A reference to the caller's
    // temporary would dangle by the first resume.
    Routine Steps(std::string id, int steps) {
        Sentinel guard{&framesDestroyed};
        for (int i = 0; i < steps; ++i) {
            journal.push_back(id + std::to_string(i));
            co_await WaitFrame{};
        }
        journal.push_back(id + "-end");
    }
    Routine StopsItself() {
        Sentinel guard{&framesDestroyed};
        journal.push_back("before stop");
        // Stops the routine that is executing this very line, so its frame cannot be freed yet;
        // that has to wait until the step reaches its co_await.
        StopRoutine("self");
        journal.push_back("after stop, same step");
        co_await WaitFrame{};
        journal.push_back("never");
    }
    Routine First() {
        journal.push_back("first: start second");
        // Second runs its first step inside this call and stops "first" while First is still on
        // the call stack below it.
        StartRoutine("second", Second());
        journal.push_back("first: rest of step");
        co_await WaitFrame{};
        journal.push_back("first: never");
    }
    Routine Second() {
        journal.push_back("second: stops first");
        StopRoutine("first");
        co_await WaitFrame{};
        journal.push_back("second: resumed");
    }
    Routine Seconds(float seconds) {
        co_await WaitSeconds{seconds};
        journal.push_back("waited " + std::to_string(GetTime().frameCount));
    }
    Routine PhysicsSteps(int steps) {
        for (int i = 0; i < steps; ++i) {
            // The wait comes before the entry, so nothing is written inside StartRoutine and each
            // entry names the physics step that caused the resume.
            co_await WaitPhysicsStep{};
            journal.push_back("step " + std::to_string(GetTime().fixedStepCount));
        }
    }
    Routine AwaitTween() {
        co_await tween;
        journal.push_back("tween over " + std::to_string(GetTime().frameCount));
    }
    Routine RunAndWait() {
        journal.push_back("outer start");
        // The inner routine's first step runs before the outer one begins to wait, so "inner0"
        // lands directly after "outer start".
        co_await StartRoutine("inner", Steps("inner", 2));
        journal.push_back("outer after inner " + std::to_string(GetTime().frameCount));
    }
    Routine Instant() {
        journal.push_back("instant");
        // Makes this function a coroutine; it has no wait that would do so.
        co_return;
    }
    Routine AwaitsInstant() {
        co_await StartRoutine("instant", Instant());
        journal.push_back("no wait for an ended routine");
    }
    // Throws after `frames` frames of waiting (at once for 0).
    Routine Breaks(int frames) {
        Sentinel guard{&framesDestroyed};
        // With 0 frames there is no wait at all, so the throw happens inside StartRoutine;
        // otherwise it happens in a resume during a frame.
        for (int i = 0; i < frames; ++i) co_await WaitFrame{};
        journal.push_back("breaking");
        throw std::runtime_error("the chisel slipped");
    }
    Routine AwaitBreaking() {
        co_await StartRoutine("dig", Breaks(2));
        journal.push_back("dig over " + std::to_string(GetTime().frameCount));
    }
};

struct RoutineTest : ::testing::Test {
    Engine engine;
    // Initialised from `engine`, which therefore has to be declared first. The scene owns the
    // component; this is only a reference to it.
    Runner& runner = engine.GetScene().CreateNode("runner").AddComponent<Runner>();
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kFrame);
    }
};

// Two steps need two frames: "a0" is written in the call, "a1" in frame 1, and frame 2 leaves the
// loop, writes "a-end" and ends the routine.
TEST_F(RoutineTest, StartRunsTheFirstStepInsideTheCall) {
    runner.StartRoutine("steps", runner.Steps("a", 2));
    EXPECT_EQ(runner.journal, (Journal{"a0"}));
    EXPECT_TRUE(runner.IsRoutineRunning("steps"));
    Frames(1);
    EXPECT_EQ(runner.journal, (Journal{"a0", "a1"}));
    Frames(1);
    EXPECT_EQ(runner.journal, (Journal{"a0", "a1", "a-end"}));
    EXPECT_FALSE(runner.IsRoutineRunning("steps"));
    EXPECT_EQ(runner.framesDestroyed, 1);
}

TEST_F(RoutineTest, StopByNameStopsEveryInstanceOfThatNameOnly) {
    runner.StartRoutine("touch", runner.Steps("t", 10));
    runner.StartRoutine("touch", runner.Steps("u", 10));
    runner.StartRoutine("turn", runner.Steps("r", 10));
    runner.journal.clear();
    runner.StopRoutine("touch");
    // Both stopped routines were suspended at a wait, so their frames are freed inside
    // StopRoutine, with no engine step in between.
    EXPECT_EQ(runner.framesDestroyed, 2);
    Frames(1);
    EXPECT_EQ(runner.journal, (Journal{"r1"}));
    EXPECT_EQ(engine.Routines().RunningCount(), 1u);
}

TEST_F(RoutineTest, RunningRoutinesAreListedByOwnerAndName) {
    Runner& other = engine.GetScene().CreateNode("other").AddComponent<Runner>();
    runner.StartRoutine("steps", runner.Steps("a", 5));
    runner.StartRoutine("steps", runner.Steps("b", 5));
    runner.StartRoutine("wait", runner.Seconds(10.0f));
    runner.StartRoutine("instant", runner.Instant());  // over inside the call
    other.StartRoutine("steps", other.Steps("c", 5));
    // Leaves three of the six started routines on runner and other to be listed: this one is
    // stopped and "instant" has already ended.
    runner.StopRoutine("wait");

    auto listed = [&] {
        Journal seen;
        engine.Routines().ForEachRunning([&](const Component& owner, std::string_view name) {
            seen.push_back(owner.GetNode().Name() + " " + std::string(name));
        });
        // Sorted so that the test does not depend on the order in which running routines are
        // visited.
        std::sort(seen.begin(), seen.end());
        return seen;
    };
    EXPECT_EQ(listed(), (Journal{"other steps", "runner steps", "runner steps"}));

    other.GetNode().Destroy();
    Frames(1);
    EXPECT_EQ(listed(), (Journal{"runner steps", "runner steps"}));
}

TEST_F(RoutineTest, ARoutineThatStopsItselfFinishesItsStepAndIsNeverResumed) {
    runner.StartRoutine("self", runner.StopsItself());
    EXPECT_EQ(runner.journal, (Journal{"before stop", "after stop, same step"}));
    EXPECT_EQ(runner.framesDestroyed, 1);  // freed once it reached its wait
    Frames(3);
    EXPECT_EQ(runner.journal.size(), 2u);
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

// "first" is stopped in the middle of its own step by the routine it started. It still writes
// "first: rest of step" when control returns to it, then is dropped at its wait, while "second"
// carries on.
TEST_F(RoutineTest, ARoutineStoppedByOneItStartedFinishesItsStep) {
    runner.StartRoutine("first", runner.First());
    EXPECT_EQ(runner.journal, (Journal{"first: start second", "second: stops first",
                                       "first: rest of step"}));
    EXPECT_FALSE(runner.IsRoutineRunning("first"));
    EXPECT_TRUE(runner.IsRoutineRunning("second"));
    Frames(2);
    EXPECT_EQ(runner.journal.back(), "second: resumed");
    EXPECT_EQ(std::count(runner.journal.begin(), runner.journal.end(), "first: never"), 0);
}

TEST_F(RoutineTest, WaitTimingsAtSixtyFramesPerSecond) {
    // Started in frame 0 (before the first step): 0.4 s is 24 frames, 1 s is 60.
    runner.StartRoutine("a", runner.Seconds(0.4f));
    runner.StartRoutine("b", runner.Seconds(1.0f));
    runner.StartRoutine("c", runner.Seconds(0.0f));
    Frames(23);
    EXPECT_EQ(runner.journal, (Journal{"waited 1"}));  // a zero wait still waits a frame
    Frames(1);
    EXPECT_EQ(runner.journal, (Journal{"waited 1", "waited 24"}));
    // Frame 24 plus 36 more reaches frame 60, where the one-second wait ends.
    Frames(36);
    EXPECT_EQ(runner.journal.back(), "waited 60");
}

TEST_F(RoutineTest, WaitsFollowGameTimeScaled) {
    engine.SetTimeScale(0.5f);
    runner.StartRoutine("a", runner.Seconds(0.25f));
    // At half speed each frame adds 1/120 s of game time, so 0.25 s takes 30 frames; after 29 the
    // wait must still be open.
    Frames(29);
    EXPECT_TRUE(runner.journal.empty());
    Frames(1);
    EXPECT_EQ(runner.journal, (Journal{"waited 30"}));
}

TEST_F(RoutineTest, PhysicsStepWaitsResumeOncePerStep) {
    runner.StartRoutine("pull", runner.PhysicsSteps(3));
    Frames(1);  // 0.0167 s: no step yet
    EXPECT_TRUE(runner.journal.empty());
    Frames(2);  // 0.05 s: steps 1 and 2
    EXPECT_EQ(runner.journal, (Journal{"step 1", "step 2"}));
    // About 0.01 s is left over from the 0.05 s so far, and 0.11 s holds five steps of 0.02 s. The
    // routine asked for three waits in all, so it ends at step 3 and the later steps add nothing.
    engine.Step(0.1f);  // five steps in one frame, one resume each
    EXPECT_EQ(runner.journal, (Journal{"step 1", "step 2", "step 3"}));
}

TEST_F(RoutineTest, WaitingForATweenEndsWhenItCompletesOrIsKilled) {
    Transform& t = runner.GetTransform();
    // Half a second is 30 frames; as frame 1 only shows progress 0, the tween completes in frame
    // 31.
    runner.tween = tweens::LocalMove(t, {1, 0, 0}, 0.5f);
    runner.StartRoutine("await", runner.AwaitTween());
    Frames(30);  // the first update (frame 1) is at progress 0
    EXPECT_TRUE(runner.journal.empty());
    Frames(1);
    EXPECT_EQ(runner.journal, (Journal{"tween over 31"}));

    runner.journal.clear();
    runner.tween = tweens::LocalMove(t, {2, 0, 0}, 5.0f);
    runner.StartRoutine("await", runner.AwaitTween());
    Frames(3);
    // Killed after frame 34, far short of its five seconds. The waiter is resumed by the next
    // frame, 35, and not inside Kill.
    engine.Tweens().Kill(t);
    Frames(1);
    EXPECT_EQ(runner.journal, (Journal{"tween over 35"}));
}

TEST_F(RoutineTest, RunAnotherAndWaitUntilItHasEnded) {
    runner.StartRoutine("outer", runner.RunAndWait());
    EXPECT_EQ(runner.journal, (Journal{"outer start", "inner0"}));
    Frames(2);
    // The outer routine goes on in the same frame 2 in which the inner one ended, not a frame
    // later.
    EXPECT_EQ(runner.journal, (Journal{"outer start", "inner0", "inner1", "inner-end",
                                       "outer after inner 2"}));
    runner.journal.clear();
    runner.StartRoutine("x", runner.AwaitsInstant());
    EXPECT_EQ(runner.journal, (Journal{"instant", "no wait for an ended routine"}));
}

// A stopped routine counts as ended for whoever awaits it. The stop comes before any frame, and
// the waiter resumes in frame 1.
TEST_F(RoutineTest, StoppingTheAwaitedRoutineEndsTheWait) {
    runner.StartRoutine("outer", runner.RunAndWait());
    runner.StopRoutine("inner");
    Frames(1);
    EXPECT_EQ(runner.journal.back(), "outer after inner 1");
}

TEST_F(RoutineTest, RoutinesGoOnOnHiddenNodesAndEndWithTheirComponent) {
    runner.StartRoutine("steps", runner.Steps("a", 100));
    // Hiding the node must not pause the routine: the two frames that follow still write "a1" and
    // "a2".
    runner.GetNode().SetActive(false);
    Frames(2);
    EXPECT_EQ(runner.journal, (Journal{"a0", "a1", "a2"}));

    Ref<Runner> ref = runner;
    int* destroyed = &runner.framesDestroyed;
    const int before = *destroyed;
    runner.GetNode().Destroy();
    Frames(1);
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
    (void)before;
}

TEST_F(RoutineTest, AStepThatThrowsEndsItsRoutineAndIsReportedAsAFault) {
    auto sink = std::make_unique<RecordingLogSink>();
    // Taken before the sink is moved into the engine; the move hands over ownership but leaves the
    // object where it is, so the reference stays good.
    const RecordingLogSink& log = *sink;
    engine.Log().SetSink(std::move(sink));

    // A waiter resumes as for any routine that ended; the others go on.
    runner.StartRoutine("outer", runner.AwaitBreaking());
    runner.StartRoutine("steps", runner.Steps("s", 5));
    Frames(2);
    // In frame 2 "dig" throws before "steps" resumes, as it was started earlier. Its waiter comes
    // last, yet still within that frame.
    EXPECT_EQ(runner.journal, (Journal{"s0", "s1", "breaking", "s2", "dig over 2"}));
    EXPECT_FALSE(runner.IsRoutineRunning("dig"));
    EXPECT_TRUE(runner.IsRoutineRunning("steps"));
    EXPECT_EQ(runner.framesDestroyed, 1);
    EXPECT_EQ(engine.FaultCount(), 1u);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text,
              "fault in routine \"dig\" of runner (engine::(anonymous namespace)::Runner): the "
              "chisel slipped");

    // A first step that throws comes back from StartRoutine like any other.
    runner.journal.clear();
    // The exception must not escape to the caller: StartRoutine returns an id that is no longer
    // running.
    const RoutineId id = runner.StartRoutine("at once", runner.Breaks(0));
    EXPECT_FALSE(id.IsRunning());
    EXPECT_EQ(runner.journal, (Journal{"breaking"}));
    EXPECT_EQ(engine.FaultCount(), 2u);
    EXPECT_EQ(runner.framesDestroyed, 2);
    Frames(3);
    // "steps" was not disturbed by either fault: frames 3 and 4 write "s3" and "s4", and frame 5
    // ends it.
    EXPECT_EQ(runner.journal, (Journal{"breaking", "s3", "s4", "s-end"}));
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

// A routine frame that outlives its component would touch freed memory; the sanitizer
// build proves it does not.
TEST(RoutineLifetime, FramesAreFreedWithTheirComponent) {
    Engine engine;
    int destroyed = 0;
    class Holder : public Component {
    public:
        // Unlike Runner's own counter this one lives in the test, so it can still be read after
        // the component has been freed.
        int* counter = nullptr;
        Routine Forever() {
            Sentinel guard{counter};
            for (;;) co_await WaitFrame{};
        }
    };
    Holder& holder = engine.GetScene().CreateNode("h").AddComponent<Holder>();
    holder.counter = &destroyed;
    holder.StartRoutine("forever", holder.Forever());
    engine.Step(kFrame);
    holder.GetNode().Destroy();
    engine.Step(kFrame);
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
}  // namespace engine
