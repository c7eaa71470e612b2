/*
 * Exercises the bookkeeping that ties animators to the engine's AnimationSystem: when they are
 * counted, when they drop out, and what happens if that changes in the middle of a pass. The tests
 * build nodes through the AnimationTest fixture, step the engine by whole frames, then read
 * AnimatorCount() and the node transforms. Vandal and Revealer are event receivers that alter the
 * scene from inside a handler. A state's first frame shows its start and passes no time, so 31
 * frames stand for 0.5 s of playback.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/animation/AnimationFixture.h"

namespace engine {
namespace {

using testing::AnimationTest;
using testing::EventRecorder;

using AnimationSystemTest = AnimationTest;

TEST_F(AnimationSystemTest, IsAddedOnceOnFirstUse) {
    // FindSystem looks without creating, so this check has to come before Of(), which adds the
    // system on its first call.
    EXPECT_EQ(engine.FindSystem<AnimationSystem>(), nullptr);
    AnimationSystem& system = AnimationSystem::Of(engine);
    EXPECT_EQ(&AnimationSystem::Of(engine), &system);
    EXPECT_EQ(engine.FindSystem<AnimationSystem>(), &system);
    EXPECT_EQ(system.AnimatorCount(), 0u);
    MakeAnimated("A", ControllerOf({Move("M", 1.0f, {}, {1, 0, 0})}));
    EXPECT_EQ(system.AnimatorCount(), 1u);
}

TEST_F(AnimationSystemTest, AnAnimatorOnADestroyedNodeIsDroppedSafely) {
    auto controller = ControllerOf({Move("M", 1.0f, {0, 0, 0}, {1, 0, 0}, true)});
    Animator& doomed = MakeAnimated("Doomed", controller);
    Animator& survivor = MakeAnimated("Survivor", controller);
    Node& arm = engine.GetScene().CreateNode("Arm", &survivor.GetTransform());
    auto reach = std::make_shared<AnimationClip>("Reach", 1.0f, true);
    reach->AddPositionTrack("Arm", {{0.0f, {0, 0, 0}}, {1.0f, {0, 1, 0}}});
    Animator& reacher = MakeAnimated("Reacher", ControllerOf({reach}));
    // The move comes before the first frame, so the path 'Arm' is found under Reacher. Survivor's
    // own clip has only a root track and does not miss it.
    arm.GetTransform().SetParent(&reacher.GetTransform());
    AnimationSystem& system = AnimationSystem::Of(engine);
    ASSERT_EQ(system.AnimatorCount(), 3u);
    Step(5);

    Ref<Animator> doomedRef = doomed;
    doomed.GetNode().Destroy();
    arm.Destroy();  // a target of the reacher goes too
    Step();
    EXPECT_EQ(doomedRef, nullptr);
    EXPECT_EQ(system.AnimatorCount(), 2u);
    // Survivor has played 5/60 s here and 15/60 s after the next ten frames. Both lie inside the
    // first 1 s loop, so x has only grown and a plain greater-than is enough.
    const float x = survivor.GetTransform().LocalPosition().x;
    Step(10);
    EXPECT_GT(survivor.GetTransform().LocalPosition().x, x);
    EXPECT_TRUE(log->Contains("animator on 'Reacher': no node at path 'Arm'"));
}

// Destroys its node, or hands its animator a new controller, from inside an event; counts
// the events it hears in a tally that outlives the node.
class Vandal : public Component, public AnimationEventReceiver {
public:
    // The tally is held by reference, so the int must outlive the last frame stepped; the test
    // keeps it in its own body, out of reach of the node's destruction.
    explicit Vandal(int& heard) : heard_(heard) {}
    bool destroy = false;
    AnimatorControllerPtr replacement;
    void OnAnimationEvent(std::string_view /*name*/) override {
        ++heard_;
        if (destroy) GetNode().Destroy();
        // Runs on each event, so two events in one frame call SetController twice, the second time
        // when the animator already holds the replacement.
        if (replacement) GetNode().GetComponent<Animator>()->SetController(replacement);
    }

private:
    int& heard_;
};

TEST_F(AnimationSystemTest, EventHandlersMayDestroyTheNodeOrReplaceTheController) {
    auto clip = std::make_shared<AnimationClip>("Twice", 0.5f);
    // Both events sit at 0.1 s so that one frame passes them together: the second is still due
    // after the first handler has destroyed the node or swapped the controller.
    clip->AddEvent(0.1f, "first").AddEvent(0.1f, "second");
    auto controller = ControllerOf({clip});

    int destroyedHeard = 0;
    int replacedHeard = 0;
    Animator& destroyed = MakeAnimated("Destroyed", controller);
    destroyed.GetNode().AddComponent<Vandal>(destroyedHeard).destroy = true;
    Ref<Animator> destroyedRef = destroyed;

    Animator& replaced = MakeAnimated("Replaced", controller);
    replaced.GetNode().AddComponent<Vandal>(replacedHeard).replacement =
        ControllerOf({Move("Other", 1.0f, {0, 3, 0}, {0, 3, 0})});

    // Reaches 19/60 s, about 0.32 s, well past the events. The replacement clip carries none, so
    // its tally stays at 2.
    Step(20);
    EXPECT_EQ(destroyedRef, nullptr);
    EXPECT_EQ(destroyedHeard, 2);  // every event the frame passed is delivered
    EXPECT_EQ(replacedHeard, 2);
    EXPECT_EQ(AnimationSystem::Of(engine).AnimatorCount(), 1u);
    EXPECT_EQ(replaced.CurrentStateName(), "Other");
    EXPECT_FLOAT_EQ(replaced.GetTransform().LocalPosition().y, 3.0f);
}

TEST_F(AnimationSystemTest, HiddenOrDisabledAnimatorsDoNotAdvanceAndGoOnWhenBack) {
    auto controller = ControllerOf({Move("M", 10.0f, {0, 0, 0}, {10, 0, 0})});
    Animator& hidden = MakeAnimated("Hidden", controller);
    Animator& disabled = MakeAnimated("Disabled", controller);
    Step(31);  // 0.5 s
    hidden.GetNode().SetActive(false);
    disabled.SetEnabled(false);
    EXPECT_EQ(AnimationSystem::Of(engine).AnimatorCount(), 0u);
    Step(60);
    // 0.5 s of a 10 s clip is 0.05. A single stray frame would add about 0.0017, far more than the
    // tolerance.
    EXPECT_NEAR(hidden.NormalizedTime(), 0.05f, 1e-4f);
    EXPECT_NEAR(disabled.NormalizedTime(), 0.05f, 1e-4f);
    hidden.GetNode().SetActive(true);
    disabled.SetEnabled(true);
    // Thirty frames here, not 31: a returning animator goes straight on from the time it kept. 0.5
    // s and another 0.5 s make 1 s, a tenth of the clip and x = 1.
    Step(30);
    EXPECT_NEAR(hidden.NormalizedTime(), 0.1f, 1e-4f);
    EXPECT_NEAR(disabled.GetTransform().LocalPosition().x, 1.0f, 1e-3f);
}

// Shows a hidden node carrying an animator from inside an animation event.
class Revealer : public Component, public AnimationEventReceiver {
public:
    Ref<Node> toShow;
    void OnAnimationEvent(std::string_view /*name*/) override { toShow->SetActive(true); }
};

TEST_F(AnimationSystemTest, AnAnimatorShownDuringThePassIsSampledFromTheNextFrame) {
    auto cue = std::make_shared<AnimationClip>("Cue", 1.0f);
    cue->AddEvent(0.0f, "show");
    Animator& cueAnimator = MakeAnimated("Cue", ControllerOf({cue}));

    Node* late = nullptr;
    // The callback fills in `late`, which is used right below, so BuildScene has to run it before
    // returning. The node is hidden before it gets its animator, which keeps that animator out of
    // the system until the reveal.
    engine.BuildScene([&](Scene& scene) {
        late = &scene.CreateNode("Late");
        late->SetActive(false);
        late->AddComponent<Animator>().SetController(
            ControllerOf({Move("Rise", 1.0f, {0, 0, 0}, {0, 1, 0})}));
    });
    cueAnimator.GetNode().AddComponent<Revealer>().toShow = late;
    // A marker off the clip's path: Rise holds x at 0, so x stays 5 until the first sample
    // overwrites it.
    late->GetTransform().SetLocalPosition({5, 5, 5});

    Step();  // shows the cue at time 0
    Step();  // the event shows the late node: its animator registers in the pass
    EXPECT_TRUE(late->ActiveSelf());
    EXPECT_FLOAT_EQ(late->GetTransform().LocalPosition().x, 5.0f);
    Step();
    EXPECT_FLOAT_EQ(late->GetTransform().LocalPosition().x, 0.0f);
    EXPECT_EQ(AnimationSystem::Of(engine).AnimatorCount(), 2u);
}

TEST_F(AnimationSystemTest, ASceneLoadDropsEveryAnimatorOfTheOldScene) {
    int built = 0;
    engine.RegisterScene(0, [&](Scene& scene) {
        ++built;
        scene.CreateNode("Customer")
            .AddComponent<Animator>()
            .SetController(ControllerOf({Move("Idle1", 1.0f, {}, {1, 0, 0}, true)}));
    });
    engine.LoadScene(0);
    Step(5);
    EXPECT_EQ(AnimationSystem::Of(engine).AnimatorCount(), 1u);
    // Loads the same scene again; an animator left over from the first load would bring the count
    // to 2.
    engine.LoadScene(0);
    Step(5);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(AnimationSystem::Of(engine).AnimatorCount(), 1u);
    Animator* fresh = engine.GetScene().FindFirst<Animator>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_GT(fresh->NormalizedTime(), 0.0f);
}

}  // namespace
}  // namespace engine
