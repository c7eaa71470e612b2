/*
 * Pins down how an AnimatorController collects layers, states and clips, and what an Animator
 * takes from it. Bad content is dropped or corrected as it is added and noted in Problems(), which
 * the animator writes to the log when it is given the controller. The animator then works from
 * what it read at that moment, so additions made later need another SetController call. State
 * indices run across the layers in the order of adding, while a lookup by name can be limited to
 * one layer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/animation/AnimationFixture.h"

namespace engine {
namespace {

using testing::AnimationTest;

// Matches by substring, so a caller passes just the telling part of a message. Without problems
// the answer is false; an empty fragment would match the first problem there is.
bool AnyProblemMentions(const AnimatorController& controller, std::string_view fragment) {
    for (const std::string& p : controller.Problems()) {
        if (p.find(fragment) != std::string::npos) return true;
    }
    return false;
}

using AnimatorClips = AnimationTest;

TEST_F(AnimatorClips, ClipsAreListedInStateOrderEachOnceWithNameLengthAndHash) {
    auto throwClip = std::make_shared<AnimationClip>("ThrowMagnet", 1.5f);
    auto pull = std::make_shared<AnimationClip>("PullMagnet", 2.0f);
    auto nod = std::make_shared<AnimationClip>("Nod", 0.8f, false, 3);
    auto blink = std::make_shared<AnimationClip>("Blink", 0.2f, true);

    auto controller = std::make_shared<AnimatorController>("Character");
    const int face = controller->AddLayer("Face");
    // Seven states give four clips: ThrowIdle has none, and NodDisappoint and ThrowAgain repeat
    // earlier ones. Blink is listed before Nod although it sits on another layer, because the
    // order of adding decides.
    controller->AddState("ThrowIdle", nullptr)
        .AddState("ThrowMagnet", throwClip)
        .AddState("PullMagnet", pull)
        .AddState("Blink", blink, face)
        .AddState("NodApproval", nod)
        .AddState("NodDisappoint", nod)  // shares a clip: listed once
        .AddState("ThrowAgain", throwClip);

    Animator& animator = MakeAnimated("Character", controller);
    const auto& clips = animator.Clips();
    ASSERT_EQ(clips.size(), 4u);
    struct Expected {
        const char* name;
        float length;
        std::int32_t hash;
    };
    const Expected expected[] = {
        {"ThrowMagnet", 1.5f, throwClip->Hash()},
        {"PullMagnet", 2.0f, pull->Hash()},
        {"Blink", 0.2f, blink->Hash()},
        {"Nod", 0.8f, nod->Hash()},
    };
    for (std::size_t i = 0; i < clips.size(); ++i) {
        EXPECT_EQ(clips[i]->Name(), expected[i].name) << i;
        EXPECT_EQ(clips[i]->Length(), expected[i].length) << i;
        EXPECT_EQ(clips[i]->Hash(), expected[i].hash) << i;
    }
    // The loop above compares with each clip's own Hash(), so it would still pass if the hash
    // function changed; the literal would not.
    EXPECT_EQ(clips[0]->Hash(), -433390540);  // fixed by name, length and serial
    EXPECT_EQ(controller->Clips(), clips);

    // The animator keeps what it read: a later change reaches it through SetController.
    controller->AddState("Late", std::make_shared<AnimationClip>("Late", 1.0f));
    EXPECT_EQ(animator.Clips().size(), 4u);
    EXPECT_FALSE(animator.HasState("Late"));
    animator.SetController(controller);
    EXPECT_EQ(animator.Clips().size(), 5u);
    EXPECT_TRUE(animator.HasState("Late"));
}

TEST_F(AnimatorClips, BadControllerContentIsLeftOutAndReportedWhenUsed) {
    auto controller = std::make_shared<AnimatorController>("Chisel");
    AnimatorState fast;
    fast.name = "Hit";
    fast.speed = -2.0f;
    // The negative speed does not cost this state its place: it is kept with speed 1 and the
    // problem is noted. The three entries after it are dropped, which leaves one state.
    controller->AddState(fast);
    controller->AddState("Hit", nullptr);     // twice on its layer
    controller->AddState("", nullptr);        // no name
    controller->AddState("Far", nullptr, 4);  // no such layer
    // A refused default changes nothing: the layer keeps 'Hit', the first state that was put on
    // it.
    EXPECT_FALSE(controller->SetDefaultState("Missing"));
    EXPECT_EQ(controller->States().size(), 1u);
    EXPECT_EQ(controller->States()[0].speed, 1.0f);
    EXPECT_EQ(controller->Layers()[0].defaultState, "Hit");
    EXPECT_TRUE(AnyProblemMentions(*controller, "state 'Hit' has speed -2"));
    EXPECT_TRUE(
        AnyProblemMentions(*controller, "state 'Hit' is given twice on layer 'Base Layer'"));
    EXPECT_TRUE(AnyProblemMentions(*controller, "a state without a name"));
    EXPECT_TRUE(AnyProblemMentions(*controller, "state 'Far' is on layer 4"));
    EXPECT_TRUE(AnyProblemMentions(*controller, "no state 'Missing'"));

    auto broken = std::make_shared<AnimationClip>("Broken", -1.0f);
    controller->AddState("Broken", broken);
    // Handing over the controller is enough to log its own problems and those of its clips; no
    // frame is stepped here.
    MakeAnimated("Chisel", controller);
    EXPECT_TRUE(
        log->Contains("animator on 'Chisel': controller 'Chisel': state 'Far' is on layer 4"));
    EXPECT_TRUE(log->Contains("animator on 'Chisel': clip 'Broken' has a length of -1"));
}

TEST_F(AnimatorClips, FindStateLooksOnTheGivenLayerOrOnTheFirstThatHoldsTheName) {
    AnimatorController controller;
    const int upper = controller.AddLayer("Upper");
    // Indices follow the order of adding over both layers: Wave is 0, Idle on layer 0 is 1 and
    // Idle on Upper is 2.
    controller.AddState("Wave", nullptr, upper)
        .AddState("Idle", nullptr)
        .AddState("Idle", nullptr, upper);
    EXPECT_EQ(controller.FindState("Idle"), 1);  // layer 0 comes first
    EXPECT_EQ(controller.FindState("Idle", upper), 2);
    // Layer 0 has no Wave, so the search goes on to Upper.
    EXPECT_EQ(controller.FindState("Wave"), 0);
    EXPECT_EQ(controller.FindState("Wave", 0), -1);
    // A layer that does not exist gives -1, just like a name that is not found.
    EXPECT_EQ(controller.FindState("Wave", 9), -1);
}

}  // namespace
}  // namespace engine
