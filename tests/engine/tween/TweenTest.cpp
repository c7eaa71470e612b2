/*
 * Tests easing curves and the tween system by stepping a real Engine in frames of 1/60 s and
 * reading what the tweens wrote. A tween made through the tweens functions is configured by
 * chained calls, then advanced by engine.Step. Its first update counts no time, so a tween of n
 * frames ends on frame n + 1, and many counts below are written as 1 + n for that reason. The
 * later tests cover delays, loops, kills, throwing callbacks and targets that are destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

// Sixty steps make one second, so 0.5 s is 30 counted frames and 0.1 s is 6.
constexpr float kFrame = 1.0f / 60.0f;

TEST(Ease, ValuesAtKnownPoints) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Expected values follow from the curve formulas. InOutCubic at 0.75 is 1 - (2 - 1.5)^3 / 2 =
    // 0.9375, and InBack at 0.5 is 2.70158 * 0.125 - 1.70158 * 0.25 = -0.0876975.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},      {Ease::InSine, 0.5f, 0.2928932f},
        {Ease::OutSine, 0.5f, 0.7071068f}, {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::InOutSine, 0.5f, 0.5f},     {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},      {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},     {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.75f, 0.9375f}, {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},   {Ease::InOutQuart, 0.25f, 0.03125f},
        // Back curves overshoot by 1.70158: below 0 going in, above 1 coming out.
        {Ease::InBack, 0.5f, -0.0876975f}, {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.25f, -0.0996818f}, {Ease::InOutBack, 0.75f, 1.0996818f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << ToString(c.ease) << " at " << c.t;
    }
    // The ends must be exact, not just near, because later tests compare final positions with
    // EXPECT_EQ. The loop stops at InOutBack, so a curve declared after it needs this bound moved.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBack); ++e) {
        const auto ease = static_cast<Ease>(e);
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f) << ToString(ease);
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f) << ToString(ease);
    }
}

// Members are built in order: the engine first, then the node from its scene, then the transform
// from the node.
struct TweenTest : ::testing::Test {
    Engine engine;
    Node& node = engine.GetScene().CreateNode("target");
    Transform& t = node.GetTransform();
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kFrame);
    }
};

TEST_F(TweenTest, MovesWithTheDefaultOutQuadAndCompletesOnce) {
    int completions = 0;
    tweens::LocalMove(t, {4, 0, 0}, 0.5f).OnComplete([&] { ++completions; });
    Frames(1);  // made between frames: the first update is at progress 0
    EXPECT_EQ(t.LocalPosition().x, 0.0f);
    // 15 of 30 counted frames is progress 0.5, where OutQuad gives 0.75. The next 14 reach 29 of
    // 30, so the completion falls exactly on the frame after them.
    Frames(15);
    EXPECT_NEAR(t.LocalPosition().x, 4.0f * 0.75f, 1e-4f);
    Frames(14);
    EXPECT_EQ(completions, 0);
    Frames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(t.LocalPosition().x, 4.0f);
    Frames(5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(engine.Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, ATweenMadeDuringUpdatesStartsAtProgressZeroThatFrame) {
    class Starter : public Component {
    public:
        void OnUpdate() override {
            if (made) return;
            made = true;
            tweens::LocalMove(GetTransform(), {1, 0, 0}, 0.1f).SetEase(Ease::Linear);
        }
        bool made = false;
    };
    node.AddComponent<Starter>();
    Frames(1);
    // Had the tween counted the frame it was made in, x would already be 1/6 here.
    EXPECT_EQ(t.LocalPosition().x, 0.0f);
    Frames(3);
    EXPECT_NEAR(t.LocalPosition().x, 0.5f, 1e-4f);
    Frames(3);
    EXPECT_EQ(t.LocalPosition().x, 1.0f);
}

// Where a tween can be made, and the frame of its first update.
enum class MadeIn { BetweenFrames, LoadOutsideAFrame, UpdateHook, Routine, Completion, LateUpdate };

// Makes a linear float tween from 0 to 1 over 0.1 s at the chosen point and records
// every value it writes with the frame it wrote it in.
class Maker : public Component {
public:
    struct Value {
        float value;
        std::uint64_t frame;
    };
    std::vector<Value> values;
    MadeIn where = MadeIn::BetweenFrames;
    bool made = false;

    // The tween belongs to this component, and its setter logs the frame number with each value,
    // so the test can check when a write happened as well as what it wrote.
    void Make() {
        made = true;
        tweens::Float(*this, 0.0f, 1.0f, 0.1f, [this](float v) {
            values.push_back({v, GetTime().frameCount});
        }).SetEase(Ease::Linear);
    }
    void OnCreate() override {
        if (where == MadeIn::LoadOutsideAFrame) Make();
        if (where == MadeIn::Routine) StartRoutine("later", Later());
        // A tween of zero length with no setter serves only to get a completion callback, so Make
        // runs from inside the frame's tween updates.
        if (where == MadeIn::Completion) {
            tweens::Float(*this, 0.0f, 1.0f, 0.0f, nullptr).OnComplete([this] { Make(); });
        }
    }
    void OnUpdate() override {
        if (where == MadeIn::UpdateHook && !made) Make();
    }
    void OnLateUpdate() override {
        if (where == MadeIn::LateUpdate && !made) Make();
    }
    Routine Later() {
        co_await WaitFrame{};
        Make();
    }
};

TEST(TweenStart, TheFirstUpdateIsAtProgressZeroWhereverTheTweenWasMade) {
    struct Case {
        MadeIn where;
        std::uint64_t firstFrame;  // of its first update
    };
    // Hooks that run before the frame's tween updates get their first write in that same frame. A
    // tween made during those updates, or in the late update after them, waits for the next frame.
    const Case cases[] = {
        {MadeIn::BetweenFrames, 1}, {MadeIn::LoadOutsideAFrame, 1}, {MadeIn::UpdateHook, 1},
        {MadeIn::Routine, 2},       {MadeIn::Completion, 2},        {MadeIn::LateUpdate, 2},
    };
    for (const Case& c : cases) {
        Engine engine;
        Maker* maker = nullptr;
        engine.RegisterScene(0, [&](Scene& scene) {
            maker = &scene.CreateNode("maker").AddComponent<Maker>();
            // Set after AddComponent has returned, so OnCreate has to run later than this line. If
            // it ran inside AddComponent it would still see BetweenFrames, and three of the cases
            // would make no tween.
            maker->where = c.where;
        });
        engine.LoadScene(0);
        if (c.where == MadeIn::BetweenFrames) maker->Make();
        // Twelve steps leave room for seven writes starting at frame 2, and a few more frames in
        // which a finished tween must write nothing.
        for (int i = 0; i < 12; ++i) engine.Step(kFrame);
        const auto label = static_cast<int>(c.where);
        ASSERT_EQ(maker->values.size(), 7u) << label;  // 0.1 s is six frames after the first
        for (std::size_t i = 0; i < maker->values.size(); ++i) {
            // One write per frame without gaps: for a first frame of 2, index 3 is frame 5 with
            // value 0.5.
            EXPECT_EQ(maker->values[i].frame, c.firstFrame + i) << label;
            EXPECT_NEAR(maker->values[i].value, static_cast<float>(i) / 6.0f, 1e-5f) << label;
        }
        EXPECT_EQ(maker->values.front().value, 0.0f) << label;
        EXPECT_EQ(maker->values.back().value, 1.0f) << label;
    }
}

// A tween whose game code throws ends there; the others run on.
TEST_F(TweenTest, ATweenWhoseCallbackThrowsEndsAndIsReportedAsAFault) {
    auto sink = std::make_unique<RecordingLogSink>();
    // Taken before the move, which leaves the pointer empty; the sink itself lives on in the
    // engine's log.
    const RecordingLogSink& log = *sink;
    engine.Log().SetSink(std::move(sink));
    // The full name of this local class is part of the fault text expected below, so renaming it
    // or the test means changing that string.
    class Owner : public Component {};
    Owner& owner = node.AddComponent<Owner>();

    int completions = 0;
    const TweenHandle setter = tweens::Float(owner, 0.0f, 1.0f, 0.5f, [](float v) {
        if (v > 0.2f) throw std::runtime_error("label gone");
    });
    // With the default OutQuad, 9 of 30 counted frames give 1 - 0.7^2 = 0.51, the first value past
    // 0.5.
    const TweenHandle updater = tweens::LocalMove(t, {1, 0, 0}, 0.5f).OnUpdate([&] {
        if (t.LocalPosition().x > 0.5f) throw std::runtime_error("update broke");
    });
    const TweenHandle completer = tweens::Scale(t, 2.0f, 0.1f).OnComplete([&] {
        ++completions;
        throw std::runtime_error("completion broke");
    });
    const TweenHandle bystander = tweens::LocalRotate(t, {0, 90, 0}, 1.0f);
    Frames(40);
    EXPECT_FALSE(setter.IsActive());
    EXPECT_FALSE(updater.IsActive());
    EXPECT_FALSE(completer.IsActive());
    EXPECT_EQ(completions, 1);
    EXPECT_LT(t.LocalPosition().x, 1.0f);  // stopped where its callback threw
    EXPECT_EQ(t.LocalScale(), Vec3(2.0f));
    EXPECT_TRUE(bystander.IsActive());
    // One fault for each throwing tween after 40 frames: a tween that has thrown is not called
    // again.
    EXPECT_EQ(engine.FaultCount(), 3u);
    EXPECT_TRUE(
        log.Contains("fault in tween of target (engine::(anonymous namespace)::"
                     "TweenTest_ATweenWhoseCallbackThrowsEndsAndIsReportedAsAFault_Test::"
                     "TestBody()::Owner): label gone"));
    EXPECT_TRUE(
        log.Contains("fault in tween update callback of target (engine::Transform): "
                     "update broke"));
    EXPECT_TRUE(
        log.Contains("fault in tween completion callback of target (engine::Transform): "
                     "completion broke"));

    // Completing one by hand runs its callbacks under the same guard.
    TweenHandle byHand = tweens::LocalMove(t, {0, 3, 0}, 1.0f).OnComplete([] {
        throw std::logic_error("no next stage");
    });
    // No frame is stepped before the checks, so the end value and the fourth fault come from this
    // call itself, and the exception does not escape it.
    byHand.Kill(true);
    EXPECT_EQ(t.LocalPosition().y, 3.0f);
    EXPECT_FALSE(byHand.IsActive());
    EXPECT_EQ(engine.FaultCount(), 4u);
    Frames(60);
    EXPECT_FALSE(bystander.IsActive());
    EXPECT_NEAR(t.LocalEulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(TweenTest, ReadsItsStartValueWhenItStartsRunningAfterItsDelay) {
    tweens::LocalMove(t, {10, 0, 0}, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
    Frames(10);
    EXPECT_EQ(t.LocalPosition().x, 0.0f);
    t.SetLocalPosition({6, 0, 0});  // moved during the delay
    // 46 frames so far, 45 of them counted: 30 for the delay and 15 of the move's 30, giving 6 +
    // 0.5 * 4 = 8. A start read at creation would give 5.
    Frames(1 + 20 + 15);            // the first of the frames so far counted no time
    EXPECT_NEAR(t.LocalPosition().x, 8.0f, 1e-3f);  // halfway from 6, not from 0
}

TEST_F(TweenTest, KillingATargetsTweensDoesNotCompleteThem) {
    int completions = 0;
    tweens::LocalMove(t, {4, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    tweens::Scale(t, 3.0f, 1.0f).OnComplete([&] { ++completions; });
    Frames(30);
    const Vec3 position = t.LocalPosition();
    // Returns how many tweens it ended. They stay where they were: no jump to the end value and no
    // completion.
    EXPECT_EQ(engine.Tweens().Kill(t), 2);
    Frames(60);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(t.LocalPosition(), position);
    EXPECT_FALSE(engine.Tweens().IsTweening(t));
}

TEST_F(TweenTest, KillWithCompletionJumpsToTheEnd) {
    int completions = 0;
    TweenHandle h = tweens::LocalMove(t, {4, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    Frames(3);
    h.Kill(true);
    EXPECT_EQ(t.LocalPosition().x, 4.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, ACallbackThatKillsItsOwnTweenWhileItCompletesEndsItOnce) {
    int completions = 0;
    TweenHandle h;
    h = tweens::LocalMove(t, {4, 0, 0}, 1.0f).OnUpdate([&] { h.Kill(); }).OnComplete([&] {
        ++completions;
    });
    // A second tween makes a double removal visible: the count below must drop to 1, not 0.
    tweens::Scale(t, 2.0f, 1.0f);
    h.Kill(true);  // lands on the end value; its update callback kills it on the way
    EXPECT_EQ(t.LocalPosition().x, 4.0f);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(engine.Tweens().ActiveCount(), 1u);  // the scale only
    Frames(61);
    EXPECT_EQ(engine.Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, IncrementalLoopsGoOnFromWhereTheLastEnded) {
    // The trading platform: 360 degrees about local y every 7 s, forever, linear.
    tweens::LocalRotateBy(t, {0, 360, 0}, 7.0f)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
    Frames(1 + 60 * 7 + 60 * 7 / 4);  // one turn and a quarter after the first update
    EXPECT_NEAR(t.LocalEulerAngles().y, 90.0f, 0.05f);
    // Two more whole turns must land on the same angle, which shows that no drift builds up
    // between loops.
    Frames(60 * 7 * 2);
    EXPECT_NEAR(t.LocalEulerAngles().y, 90.0f, 0.05f);
    EXPECT_TRUE(engine.Tweens().IsTweening(t));

    Node& mover = engine.GetScene().CreateNode("mover");
    tweens::LocalMove(mover.GetTransform(), {1, 0, 0}, 0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(3, LoopType::Incremental);
    Frames(1 + 75);  // 1.25 s after the first update: two loops and a half
    // Two finished loops add 1 each and the third is half done. Loops that restarted from 0 would
    // read 0.5 here.
    EXPECT_NEAR(mover.GetTransform().LocalPosition().x, 2.5f, 1e-3f);
    Frames(30);
    EXPECT_NEAR(mover.GetTransform().LocalPosition().x, 3.0f, 1e-5f);
}

TEST_F(TweenTest, BackAndForthLoopsPlayOddLoopsInReverse) {
    std::vector<float> values;
    int completions = 0;
    class Owner : public Component {};
    Owner& owner = node.AddComponent<Owner>();
    tweens::Float(owner, 0.0f, 1.0f, 1.0f, [&](float v) { values.push_back(v); })
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete([&] { ++completions; });
    Frames(1 + 30);
    EXPECT_NEAR(values.back(), 0.5f, 1e-3f);
    Frames(60);  // 1.5 s: halfway back
    EXPECT_NEAR(values.back(), 0.5f, 1e-3f);
    Frames(15);
    // 1.75 s in, the reversed loop reads 0.25 where a forward one would read 0.75; the 0.5 checks
    // above cannot tell the two apart.
    EXPECT_NEAR(values.back(), 0.25f, 1e-3f);
    Frames(15);
    EXPECT_EQ(values.back(), 0.0f);
    // Completion belongs to the whole run of two loops, not to each loop.
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, RotationTakesTheShortestWay) {
    t.SetEulerAngles({0, 350, 0});
    tweens::Rotate(t, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    Frames(1 + 30);
    const float y = t.EulerAngles().y;
    // Halfway is 0 degrees, which may read as just above 0 or just below 360, so both sides of the
    // wrap are accepted.
    EXPECT_TRUE(y < 0.05f || y > 359.95f) << y;  // through 0, not through 180
    Frames(30);
    EXPECT_NEAR(t.EulerAngles().y, 10.0f, 1e-3f);
}

TEST_F(TweenTest, ATweenEndsQuietlyWhenItsTargetGoes) {
    int completions = 0;
    TweenHandle h = tweens::LocalMove(t, {1, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    Frames(2);
    // The node and its transform must not be touched after this, so the rest looks only at the
    // handle and the counter.
    node.Destroy();
    Frames(2);
    EXPECT_FALSE(h.IsActive());
    Frames(60);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, LaterTweensOfOnePropertyWriteLast) {
    tweens::LocalMove(t, {10, 0, 0}, 1.0f);
    tweens::LocalMove(t, {-10, 0, 0}, 1.0f);
    Frames(1 + 60);
    EXPECT_EQ(t.LocalPosition().x, -10.0f);
}

TEST_F(TweenTest, ZeroDurationStillRunsThroughTheEngine) {
    int completions = 0;
    tweens::Scale(t, 2.0f, 0.0f).OnComplete([&] { ++completions; });
    EXPECT_EQ(t.LocalScale().x, 1.0f);  // not written by the call itself
    // Unlike longer tweens, one of zero length reaches its end value and completes in its first
    // update.
    Frames(1);
    EXPECT_EQ(t.LocalScale().x, 2.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ACompletionCallbackMayStartTheNextTween) {
    tweens::Scale(t, 1.0f, 0.5f).SetEase(Ease::InOutSine).OnComplete([this] {
        tweens::Scale(t, 0.0f, 0.5f).SetEase(Ease::InOutSine).SetDelay(1.0f);
    });
    Frames(1 + 30);  // the first completes; the next has its first update a frame later
    EXPECT_EQ(engine.Tweens().ActiveCount(), 1u);
    // The new tween's first update counts no time, so only 59 of the delay's 60 frames have
    // passed. The 31 frames after these finish the delay and the 30 frames of scaling.
    Frames(60);
    EXPECT_EQ(t.LocalScale().x, 1.0f);  // still in the delay
    Frames(1 + 30);
    EXPECT_EQ(t.LocalScale().x, 0.0f);
}

}  // namespace
}  // namespace engine
