/*
 * Steps Animator components frame by frame and compares the transforms they write with values
 * worked out from the clips. The AnimatorSampling tests cover playing, speed, follow-on states,
 * track targets and layers; AnimatorCrossFade sets a blended animator beside reference animators
 * that play the same clips alone. When a state is started, the next frame shows its starting time
 * without adding to it, so N further frames mean N/60 s of playback. Nodes keep what was last
 * written to them, so the order of resets, plays and steps matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "engine/animation/AnimationFixture.h"

namespace engine {
namespace {

using testing::AnimationTest;
using testing::kFrame;

// Stands for a broken time or fade length: Play treats it as time 0, and CrossFade as no fade at
// all.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Compares axis by axis, so a failure shows which axis is off; `what` labels the message. A
// tolerance of 0 asks for exact equality, and a NaN component fails at any tolerance.
void ExpectVec3Near(Vec3 actual, Vec3 expected, float tolerance, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

using AnimatorSampling = AnimationTest;

TEST_F(AnimatorSampling, PlayAtANormalisedTimeShowsThePoseAtThatFractionOfTheClip) {
    // Both clips move x from 0 to 4 over 2 s.
    auto controller = ControllerOf(
        {Move("Once", 2.0f, {0, 0, 0}, {4, 0, 0}), Move("Loop", 2.0f, {0, 0, 0}, {4, 0, 0}, true)});
    // One animator serves the whole table, so each case also shows that Play replaces whatever
    // time the case before it left behind.
    Animator& animator = MakeAnimated("Mover", controller);
    struct Case {
        const char* state;
        float normalizedTime;
        float x;           // expected local x after the frame
        float normalized;  // expected NormalizedTime()
    };
    // NormalizedTime() keeps the loops already played, so 1.25 stays 1.25 while the pose is that
    // of 0.25: x = 4 × 0.25 = 1. A negative time is brought into the first loop instead: -0.25
    // becomes 0.75 and x = 3. A clip that does not loop clamps to 0 or 1 in both the pose and the
    // reported time.
    const Case cases[] = {
        {"Once", 0.5f, 2.0f, 0.5f},  // halfway between the two keys
        {"Once", 0.0f, 0.0f, 0.0f},   {"Once", 0.25f, 1.0f, 0.25f},
        {"Once", 1.5f, 4.0f, 1.0f},  // non-looping clips clamp
        {"Once", -1.0f, 0.0f, 0.0f},  {"Once", kNaN, 0.0f, 0.0f},
        {"Loop", 0.25f, 1.0f, 0.25f}, {"Loop", 1.25f, 1.0f, 1.25f},  // looping clips wrap
        {"Loop", 3.5f, 2.0f, 3.5f},   {"Loop", -0.25f, 3.0f, 0.75f},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(animator.Play(c.state, c.normalizedTime));
        Step();
        const std::string what = std::string(c.state) + " at " + std::to_string(c.normalizedTime);
        EXPECT_FLOAT_EQ(animator.GetTransform().LocalPosition().x, c.x) << what;
        EXPECT_FLOAT_EQ(animator.NormalizedTime(), c.normalized) << what;
        EXPECT_EQ(animator.CurrentStateName(), c.state);
    }
}

// Plays the pull state at a growing normalised time every frame, as the reel-in does.
class PullDriver : public Component {
public:
    Ref<Animator> animator;
    float progress = 0.0f;
    float played = 0.0f;  // the normalised time played this frame
    // The update hook runs ahead of the frame's animation pass, so the time played here is on
    // screen by the end of the same Step(). `played` is kept for the test to work out the expected
    // pose.
    void OnUpdate() override {
        progress += 0.013f;
        played = progress * 0.75f;
        animator->Play("Pull", played);
    }
};

TEST_F(AnimatorSampling, AStatePlayedAtATimeEveryFrameShowsExactlyThatPose) {
    // Speed 1: if the frame's time were added after the play, the pose would run ahead.
    Animator& animator =
        MakeAnimated("Character", ControllerOf({Move("Pull", 1.6f, {0, 0, 0}, {8, 0, 0})}));
    // Each frame adds 0.013 × 0.75 = 0.00975, so the played time passes 1 at the 103rd frame and
    // the last frames of the loop check the clamped end.
    PullDriver& driver = animator.GetNode().AddComponent<PullDriver>();
    driver.animator = animator;
    for (int frame = 0; frame < 120; ++frame) {
        Step();
        const float expected = 8.0f * std::min(driver.played, 1.0f);
        // One frame of extra playback would shift x by 8 / 1.6 / 60, about 0.083, so the tolerance
        // leaves no room for it.
        ASSERT_NEAR(animator.GetTransform().LocalPosition().x, expected, 1e-5f) << frame;
    }
}

TEST_F(AnimatorSampling, StatesAdvanceByGameTimeTimesAnimatorAndStateSpeed) {
    auto controller = std::make_shared<AnimatorController>();
    AnimatorState fast;
    fast.name = "Fast";
    fast.clip = Move("Walk", 10.0f, {0, 0, 0}, {10, 0, 0});
    // The state's speed multiplies with the animator's. The clip moves one unit per second, so x
    // reads directly as seconds of clip time.
    fast.speed = 2.0f;
    controller->AddState(fast);
    Animator& animator = MakeAnimated("Walker", controller);
    Step();  // shows the start; time runs from the next frame
    EXPECT_FLOAT_EQ(animator.GetTransform().LocalPosition().x, 0.0f);
    Step(30);
    EXPECT_NEAR(animator.GetTransform().LocalPosition().x, 1.0f, 1e-4f);  // 0.5 s × 2

    // 0.5 s × 0.5 × 2 adds 0.5 s of clip time, taking x from 1 to 1.5; what was played before is
    // not rescaled.
    animator.SetSpeed(0.5f);
    Step(30);
    EXPECT_NEAR(animator.GetTransform().LocalPosition().x, 1.5f, 1e-4f);

    // The animator keeps its last good speed, unlike a controller state, whose negative speed is
    // replaced by 1.
    animator.SetSpeed(-1.0f);  // refused
    EXPECT_FLOAT_EQ(animator.Speed(), 0.5f);
    EXPECT_TRUE(log->Contains("animator on 'Walker': speed -1"));

    engine.SetTimeScale(0.0f);  // paused game time pauses animation
    Step(30);
    EXPECT_NEAR(animator.GetTransform().LocalPosition().x, 1.5f, 1e-4f);
}

TEST_F(AnimatorSampling, PlayWithoutATimeGoesOnWithAPlayingStateAndRestartsAFinishedOne) {
    auto controller = ControllerOf(
        {Move("Idle", 1.0f, {0, 0, 0}, {1, 0, 0}, true), Move("Hit", 0.5f, {0, 0, 0}, {0, 5, 0})});
    Animator& animator = MakeAnimated("Chisel", controller);
    Step(31);
    const float idleTime = animator.NormalizedTime();
    EXPECT_NEAR(idleTime, 0.5f, 1e-4f);
    EXPECT_TRUE(animator.Play("Idle"));  // already playing: goes on
    Step();
    // Idle lasts exactly 1 s, so one frame adds kFrame to the normalised time as well. A restart
    // would have shown 0 here.
    EXPECT_NEAR(animator.NormalizedTime(), idleTime + kFrame, 1e-4f);

    animator.Play("Hit");
    Step(60);  // well past its end: holds the last pose
    EXPECT_EQ(animator.CurrentStateName(), "Hit");
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 1.0f);
    EXPECT_FLOAT_EQ(animator.GetTransform().LocalPosition().y, 5.0f);
    animator.Play("Hit");  // finished: starts again
    Step();
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.0f);
    EXPECT_FLOAT_EQ(animator.GetTransform().LocalPosition().y, 0.0f);
}

TEST_F(AnimatorSampling, UnknownStatesAreRefusedAndReportedOnce) {
    Animator& animator =
        MakeAnimated("Customer", ControllerOf({Move("Idle1", 1.0f, {}, {1, 0, 0})}));
    Step(10);
    // Nine frames of playback have passed, so this is well away from 0 and a refused call that
    // restarted the state would show.
    const float before = animator.NormalizedTime();
    EXPECT_FALSE(animator.Play("Idle3"));
    EXPECT_FALSE(animator.Play("Idle3", 0.5f));
    EXPECT_FALSE(animator.CrossFade("Idle3", 0.1f));
    EXPECT_FALSE(animator.Play("Idle1", 0.5f, 3));  // no layer 3
    EXPECT_EQ(animator.CurrentStateName(), "Idle1");
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), before);
    // Three refused calls name Idle3, two plays and one cross-fade, yet the log holds a single
    // line: repeats of the same missing state stay silent.
    int reports = 0;
    for (const auto& line : log->Lines()) {
        reports += line.text.find("no state 'Idle3'") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(log->Contains("animator on 'Customer': no state 'Idle1' on layer 3"));

    // With no controller there is no state to play or name. The Step() at the end has no check of
    // its own; it only has to get through a frame with such an animator in the scene.
    Animator& bare = engine.GetScene().CreateNode("Bare").AddComponent<Animator>();
    EXPECT_FALSE(bare.Play("Idle1"));
    EXPECT_EQ(bare.CurrentStateName(), "");
    EXPECT_TRUE(log->Contains("it has no controller"));
    Step();
}

TEST_F(AnimatorSampling, TracksMoveChildrenByPathAndToggleTheirActiveFlag) {
    // Paths are relative to the animated node, and the empty path is that node itself. Arm/Missing
    // has no node on purpose: the other tracks must still play.
    auto clip = std::make_shared<AnimationClip>("Reach", 1.0f);
    clip->AddPositionTrack("Arm/Hand", {{0.0f, {0, 0, 0}}, {1.0f, {0, 2, 0}}});
    clip->AddRotationTrack("Arm",
                           {{0.0f, EulerToQuat({0, 0, 0})}, {1.0f, EulerToQuat({90, 0, 0})}});
    clip->AddActiveTrack("Arm/Hand/Magnet", {{0.0f, false}, {0.5f, true}});
    clip->AddScaleTrack("", {{0.0f, {1, 1, 1}}, {1.0f, {3, 3, 3}}});
    clip->AddPositionTrack("Arm/Missing", {{0.0f, {1, 1, 1}}});

    Scene& scene = engine.GetScene();
    Node& root = scene.CreateNode("Character");
    Node& arm = scene.CreateNode("Arm", &root.GetTransform());
    Node& hand = scene.CreateNode("Hand", &arm.GetTransform());
    Node& magnet = scene.CreateNode("Magnet", &hand.GetTransform());
    Node& leg = scene.CreateNode("Leg", &root.GetTransform());
    Animator& animator = root.AddComponent<Animator>();
    animator.SetController(ControllerOf({clip}));
    // Taken before the first frame, so any write to the leg by the animator would show up as a
    // changed version.
    const std::uint64_t legVersion = leg.GetTransform().LocalVersion();

    animator.Play("Reach", 0.25f);
    Step();
    // A quarter of the way: the hand is at 2 × 0.25 = 0.5, the arm has turned 90 × 0.25 = 22.5
    // degrees and the scale is 1 + 2 × 0.25 = 1.5. The active flag is not blended; it holds its
    // last key, false, until 0.5.
    ExpectVec3Near(hand.GetTransform().LocalPosition(), {0, 0.5f, 0}, 1e-6f, "hand");
    EXPECT_NEAR(Angle(arm.GetTransform().LocalRotation(), EulerToQuat({22.5f, 0, 0})), 0.0f, 1e-2f);
    ExpectVec3Near(root.GetTransform().LocalScale(), {1.5f, 1.5f, 1.5f}, 1e-6f, "root");
    EXPECT_FALSE(magnet.ActiveSelf());

    animator.Play("Reach", 0.75f);
    Step();
    ExpectVec3Near(hand.GetTransform().LocalPosition(), {0, 1.5f, 0}, 1e-6f, "hand");
    EXPECT_TRUE(magnet.ActiveSelf());

    // Going back in time must switch the magnet off again: the flag follows the sampled time, not
    // just keys passed while playing forwards.
    animator.Play("Reach", 0.25f);
    Step();
    EXPECT_FALSE(magnet.ActiveSelf());

    EXPECT_EQ(leg.GetTransform().LocalVersion(), legVersion);  // not animated, not touched
    int missing = 0;
    for (const auto& line : log->Lines()) {
        missing += line.text.find("no node at path 'Arm/Missing'") != std::string::npos ? 1 : 0;
    }
    // Three frames have sampled the clip, but the missing path is reported once, not once a frame.
    EXPECT_EQ(missing, 1);
}

TEST_F(AnimatorSampling, TargetsAreFoundAgainWhenReplacedOrAfterRebind) {
    auto clip = std::make_shared<AnimationClip>("Lift", 1.0f);
    // A single key holds y at 1 at all times, so y = 1 on a node means that the animator has
    // written to it.
    clip->AddPositionTrack("Arm", {{0.0f, {0, 1, 0}}});
    Animator& animator = MakeAnimated("Crane", ControllerOf({clip}));
    Scene& scene = engine.GetScene();
    Node& first = scene.CreateNode("Arm", &animator.GetTransform());
    Step();
    EXPECT_FLOAT_EQ(first.GetTransform().LocalPosition().y, 1.0f);

    first.Destroy();
    // A frame with no Arm at all: the animator has to get past the destroyed target and still find
    // the new one later.
    Step();
    Node& second = scene.CreateNode("Arm", &animator.GetTransform());
    Step();  // the destroyed target is looked up again by its path
    EXPECT_FLOAT_EQ(second.GetTransform().LocalPosition().y, 1.0f);

    // Moved away while still alive: the animator keeps it until told to look again.
    Node& holder = scene.CreateNode("Holder");
    second.GetTransform().SetParent(&holder.GetTransform());
    Node& third = scene.CreateNode("Arm", &animator.GetTransform());
    // Wipes the 1 written earlier; without this reset, the check below could not tell a fresh
    // write from an old one.
    second.GetTransform().SetLocalPosition({0, 0, 0});
    Step();
    EXPECT_FLOAT_EQ(second.GetTransform().LocalPosition().y, 1.0f);
    EXPECT_FLOAT_EQ(third.GetTransform().LocalPosition().y, 0.0f);
    animator.Rebind();
    // Reset again after Rebind(), so that y staying 0 proves the animator has let go of this node
    // and y = 1 on the third proves it found that one.
    second.GetTransform().SetLocalPosition({0, 0, 0});
    Step();
    EXPECT_FLOAT_EQ(second.GetTransform().LocalPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(third.GetTransform().LocalPosition().y, 1.0f);
}

TEST_F(AnimatorSampling, APoseThatDoesNotChangeLeavesTheNodeUntouched) {
    Animator& animator =
        MakeAnimated("Statue", ControllerOf({Move("Still", 1.0f, {1, 2, 3}, {1, 2, 3}, true)}));
    Step();
    // Read after the first frame, since that one does move the node from its starting place to {1,
    // 2, 3}. The clip loops, so the thirty frames after it go on sampling and find the same value
    // each time.
    const std::uint64_t version = animator.GetTransform().LocalVersion();
    Step(30);
    EXPECT_EQ(animator.GetTransform().LocalVersion(), version);
}

TEST_F(AnimatorSampling, LaterLayersOverrideWhereTheyAnimateTheSameProperty) {
    auto controller = std::make_shared<AnimatorController>();
    const int upper = controller->AddLayer("Upper");
    controller->AddState("Walk", Move("Walk", 1.0f, {0, 0, 0}, {1, 0, 0}, true));
    auto wave = std::make_shared<AnimationClip>("Wave", 1.0f, true);
    wave->AddPositionTrack("", {{0.0f, {0, 7, 0}}});
    wave->AddScaleTrack("", {{0.0f, {2, 2, 2}}});
    // The first state added to a layer is the one it starts in, so Upper begins with Rest and lets
    // Walk through until Wave is played.
    controller->AddState("Rest", nullptr, upper);  // an empty state: animates nothing
    controller->AddState("Wave", wave, upper);

    Animator& animator = MakeAnimated("Figure", controller);
    ASSERT_EQ(animator.LayerCount(), 2);
    EXPECT_EQ(animator.CurrentStateName(0), "Walk");
    EXPECT_EQ(animator.CurrentStateName(1), "Rest");
    animator.Play("Walk", 0.5f);
    Step();
    EXPECT_FLOAT_EQ(animator.GetTransform().LocalPosition().x, 0.5f);

    EXPECT_TRUE(animator.Play("Wave"));  // found on the layer that holds it
    Step();
    EXPECT_EQ(animator.CurrentStateName(0), "Walk");
    EXPECT_EQ(animator.CurrentStateName(1), "Wave");
    // Wave replaces the position as a whole: x is 0 although Walk is still moving it on layer 0.
    // The layers are neither added together nor mixed by axis.
    ExpectVec3Near(animator.GetTransform().LocalPosition(), {0, 7, 0}, 0.0f);
    EXPECT_FLOAT_EQ(animator.GetTransform().LocalScale().x, 2.0f);
    EXPECT_FALSE(animator.Play("Wave", 0.0f, 0));  // not on layer 0
    EXPECT_TRUE(animator.Play("Wave", 0.0f, 1));
}

TEST_F(AnimatorSampling, ANonLoopingStateMovesOnToItsFollowOnStateWhenItEnds) {
    auto controller = std::make_shared<AnimatorController>();
    AnimatorState hit;
    hit.name = "ChiselHitAnimation";
    hit.clip = Move("Hit", 0.25f, {0, 0, 0}, {0, 0, 1});
    hit.next = "ChiselIdleAnimation";
    controller->AddState(hit);
    controller->AddState("ChiselIdleAnimation", Move("Idle", 1.0f, {0, 1, 0}, {0, 2, 0}, true));
    // Without this the animator would start in the hit state, because that one was added first.
    controller->SetDefaultState("ChiselIdleAnimation");

    Animator& animator = MakeAnimated("Chisel", controller);
    Step();
    animator.Play("ChiselHitAnimation");
    Step();    // shows the start
    Step(12);  // 0.2 s
    EXPECT_EQ(animator.CurrentStateName(), "ChiselHitAnimation");
    // 0.2 s of a 0.25 s clip is 0.8 of the way, and z runs from 0 to 1.
    EXPECT_NEAR(animator.GetTransform().LocalPosition().z, 0.8f, 1e-4f);

    // One long frame crosses the end: the rest of it is played in the follow-on state.
    engine.Step(0.15f);
    EXPECT_EQ(animator.CurrentStateName(), "ChiselIdleAnimation");
    // 0.2 s + 0.15 s - 0.25 s leaves 0.1 s for the idle state. That clip lasts 1 s, so 0.1 is also
    // its normalised time, and y = 1 + 0.1. The idle clip writes the whole position, which brings
    // z back to 0.
    const float intoIdle = 12 * kFrame + 0.15f - 0.25f;
    EXPECT_NEAR(animator.NormalizedTime(), intoIdle, 1e-4f);
    ExpectVec3Near(animator.GetTransform().LocalPosition(), {0, 1.0f + intoIdle, 0}, 1e-4f);
}

TEST_F(AnimatorSampling, AFollowOnStateTheLayerDoesNotHaveIsReportedAndTheClipHolds) {
    auto controller = std::make_shared<AnimatorController>();
    AnimatorState nod;
    nod.name = "NodApproval";
    nod.clip = Move("Nod", 0.2f, {0, 0, 0}, {0, 1, 0});
    nod.next = "Nowhere";
    controller->AddState(nod);
    Animator& animator = MakeAnimated("Character", controller);
    // 29/60 s of playback, more than twice the clip's 0.2 s, so the end has passed and the missing
    // follow-on has been asked for.
    Step(30);
    EXPECT_EQ(animator.CurrentStateName(), "NodApproval");
    EXPECT_FLOAT_EQ(animator.GetTransform().LocalPosition().y, 1.0f);
    EXPECT_TRUE(log->Contains("state 'NodApproval' continues with 'Nowhere'"));
}

TEST_F(AnimatorSampling, EmptyStatesInACycleDoNotHangTheFrame) {
    auto controller = std::make_shared<AnimatorController>();
    AnimatorState a;
    a.name = "A";
    a.next = "B";
    // Copies A and then swaps name and follow-on, which closes the circle. Neither state has a
    // clip to spend time in, so following the links without a limit would keep a single frame busy
    // forever.
    AnimatorState b = a;
    b.name = "B";
    b.next = "A";
    controller->AddState(a).AddState(b);
    Animator& animator = MakeAnimated("Loop", controller);
    Step(3);
    // Which of the two is current after three frames is left open; what counts is that Step()
    // returned.
    EXPECT_TRUE(animator.CurrentStateName() == "A" || animator.CurrentStateName() == "B");
}

// Cross-fades are compared with reference animators that play each state on its own.
class AnimatorCrossFade : public AnimationTest {
protected:
    void SetUp() override {
        // A lasts 1.2 s and B 1 s, so a fade length taken from the wrong state, or read as plain
        // seconds, ends at a different frame. A moves x by one unit per second.
        a = std::make_shared<AnimationClip>("A", 1.2f, true);
        a->AddPositionTrack("", {{0.0f, {0, 0, 0}}, {1.2f, {1.2f, 0, 0}}});
        a->AddRotationTrack("", {{0.0f, EulerToQuat({0, 0, 0})}, {1.2f, EulerToQuat({0, 90, 0})}});
        a->AddPositionTrack("Tail", {{0.0f, {0, 0, 0}}, {1.2f, {0, 0, -6}}});  // only A
        b = std::make_shared<AnimationClip>("B", 1.0f, true);
        b->AddPositionTrack("", {{0.0f, {0, 5, 0}}, {1.0f, {0, 5, 10}}});
        b->AddRotationTrack("",
                            {{0.0f, EulerToQuat({0, 90, 0})}, {1.0f, EulerToQuat({0, 120, 0})}});
        b->AddScaleTrack("", {{0.0f, {2, 2, 2}}, {1.0f, {4, 4, 4}}});  // only B
        // C stands still, so what is left of an earlier pose during a fade to it can be worked out
        // by hand.
        c = std::make_shared<AnimationClip>("C", 1.0f, true);
        c->AddPositionTrack("", {{0.0f, {-3, 0, 0}}, {1.0f, {-3, 0, 0}}});

        // A is the first state here and in RefA, so both start it in the same frame and stay in
        // step. Each gets a Tail of its own for A's second position track.
        blended = &MakeAnimated("Blended", ControllerOf({a, b, c}));
        engine.GetScene().CreateNode("Tail", &blended->GetTransform());
        refA = &MakeAnimated("RefA", ControllerOf({a}));
        engine.GetScene().CreateNode("Tail", &refA->GetTransform());
        // The empty first state keeps RefB waiting until a test plays B, in the same frame as the
        // fade it is compared with.
        auto idleThenB = std::make_shared<AnimatorController>();
        idleThenB->AddState("Idle", nullptr).AddState("B", b);
        refB = &MakeAnimated("RefB", idleThenB);
    }

    Transform& Pose(Animator* animator) { return animator->GetTransform(); }

    std::shared_ptr<AnimationClip> a, b, c;
    Animator* blended = nullptr;
    Animator* refA = nullptr;
    Animator* refB = nullptr;
};

TEST_F(AnimatorCrossFade, HalfwayThroughTheTransitionThePoseIsTheAverageOfBothStates) {
    Step(20);
    blended->CrossFade("B", 0.25f);  // 0.25 × A's 1.2 s = 0.3 s, 18 frames
    refB->Play("B");
    EXPECT_TRUE(blended->IsInTransition());
    // The target counts as the current state from the call on, even while its weight is still 0.
    EXPECT_EQ(blended->CurrentStateName(), "B");

    Step();  // the fade begins at weight 0: still A's pose
    ExpectVec3Near(Pose(blended).LocalPosition(), Pose(refA).LocalPosition(), 1e-6f, "start");

    Step(9);  // 0.15 s: half the transition
    ASSERT_TRUE(blended->IsInTransition());
    // Both references have kept running, so this is the mean of two moving poses: during a fade,
    // the old state and the new one both go on advancing.
    const Vec3 average = (Pose(refA).LocalPosition() + Pose(refB).LocalPosition()) * 0.5f;
    ExpectVec3Near(Pose(blended).LocalPosition(), average, 1e-4f, "position");
    const Quat halfway = Slerp(Pose(refA).LocalRotation(), Pose(refB).LocalRotation(), 0.5f);
    EXPECT_NEAR(Angle(Pose(blended).LocalRotation(), halfway), 0.0f, 0.05f);
    // Only B animates the scale: it blends from the scale the node had when the fade began.
    ExpectVec3Near(Pose(blended).LocalScale(), (Vec3(1.0f) + Pose(refB).LocalScale()) * 0.5f, 1e-4f,
                   "scale");
    // Only A animates the tail: it follows A until the fade is over.
    Transform& tail = *blended->GetTransform().Find("Tail");
    ExpectVec3Near(tail.LocalPosition(), refA->GetTransform().Find("Tail")->LocalPosition(), 1e-6f,
                   "tail");

    // Nineteen frames since the fade's first one, one more than its 18, so it is over.
    Step(10);
    EXPECT_FALSE(blended->IsInTransition());
    EXPECT_EQ(blended->CurrentStateName(), "B");
    ExpectVec3Near(Pose(blended).LocalPosition(), Pose(refB).LocalPosition(), 1e-6f, "end");
    // B's clock started with the fade, not at its end, so there is no restart or jump when A drops
    // out.
    EXPECT_NEAR(blended->NormalizedTime(), refB->NormalizedTime(), 1e-6f);
    const Vec3 tailAtEnd = tail.LocalPosition();
    Step(5);
    ExpectVec3Near(tail.LocalPosition(), tailAtEnd, 0.0f, "tail left where A put it");
}

TEST_F(AnimatorCrossFade, ACrossFadeDuringAnotherStartsFromThePoseOnScreen) {
    Step(20);
    blended->CrossFade("B", 0.25f);
    Step(10);
    const Vec3 onScreen = Pose(blended).LocalPosition();
    // The fade is measured against B, already the current state although its own fade is only half
    // done: 0.5 s, or 30 frames.
    blended->CrossFade("C", 0.5f);  // 0.5 × B's 1 s
    Step();
    ExpectVec3Near(Pose(blended).LocalPosition(), onScreen, 1e-6f, "no jump");
    Step(15);  // a quarter second: halfway
    // The captured pose is held fixed while it fades out. If the old blend of A and B kept running
    // underneath, its moving z would be far outside the tolerance.
    ExpectVec3Near(Pose(blended).LocalPosition(), (onScreen + Vec3(-3, 0, 0)) * 0.5f, 1e-3f,
                   "half");
    // 35 frames in all, past the 30 of the fade, so only C is left and its position must match
    // exactly.
    Step(20);
    EXPECT_FALSE(blended->IsInTransition());
    ExpectVec3Near(Pose(blended).LocalPosition(), {-3, 0, 0}, 0.0f, "end");
}

TEST_F(AnimatorCrossFade, FadingToThePlayingStateOrOverNoTimeSwitchesAtOnce) {
    Step(20);
    const float before = blended->NormalizedTime();
    EXPECT_TRUE(blended->CrossFade("A", 0.5f));  // already playing: nothing changes
    EXPECT_FALSE(blended->IsInTransition());
    Step();
    // The time is a fraction of A's 1.2 s, so one frame adds kFrame / 1.2.
    EXPECT_NEAR(blended->NormalizedTime(), before + kFrame / 1.2f, 1e-5f);

    for (const float length : {0.0f, -1.0f, kNaN}) {
        // Goes back to A on every round; otherwise B would already be playing from the round
        // before and the cross-fade would change nothing.
        blended->Play("A", 0.5f);
        Step();
        EXPECT_TRUE(blended->CrossFade("B", length));
        EXPECT_FALSE(blended->IsInTransition()) << length;
        Step();
        ExpectVec3Near(Pose(blended).LocalPosition(), {0, 5, 0}, 1e-6f, "B at 0");
    }

    // A play during a fade ends the fade.
    blended->Play("A", 0.0f);
    Step();
    blended->CrossFade("B", 0.5f);
    // The fade lasts 0.5 × 1.2 s = 0.6 s, or 36 frames, so five frames leave it well under way
    // when C is played.
    Step(5);
    blended->Play("C", 0.0f);
    EXPECT_FALSE(blended->IsInTransition());
    Step();
    // Zero tolerance: nothing of A or B may still be mixed in.
    ExpectVec3Near(Pose(blended).LocalPosition(), {-3, 0, 0}, 0.0f, "C");
}

}  // namespace
}  // namespace engine
