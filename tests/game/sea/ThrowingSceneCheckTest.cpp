/*
 * Pins down what the scene check reports for the sea scene: nothing when it is sound, and exact
 * lines when something in it is spoilt. A spoiler runs on the scene once SeaSetup has built it;
 * FaultsOf then takes one step, expects that play has not started and hands back the manager's
 * fault list. Lists are compared whole and in order, so an extra line fails a test just as an
 * absent one does.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/flow/CollectableObject.h"
#include "game/flow/Manager.h"
#include "game/flow/SceneCheck.h"
#include "game/sea/Magnet.h"
#include "game/sea/SeaScene.h"
#include "game/sea/Throwing.h"

namespace game::test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Spoilers receive only the scene and the manager, not the GameFixture that ThrowingOf asks for.
// Slot 0 must already hold a Throwing, since the result of the cast is used unchecked.
Throwing& StageIn(Manager* manager) {
    return *dynamic_cast<Throwing*>(manager->progresses[0].Get());
}

// The scene faults of the sea scene spoilt by `spoil`; play must not start on them.
std::vector<std::string> FaultsOf(const std::function<void(engine::Scene&, Manager*)>& spoil) {
    GameFixture game(WithExtra(SeaSetup(), spoil));
    game.Step();
    EXPECT_FALSE(game.GetManager().PlayStarted());
    // Idle shows that the stage was not activated. These are EXPECT checks because the ASSERT
    // macros return without a value, which does not compile in a function that returns one.
    EXPECT_EQ(ThrowingOf(game).CurrentPhase(), Throwing::Phase::Idle);
    return game.GetManager().SceneFaults();
}

// The baseline for the other cases: if the unspoilt scene had a fault of its own, its line would
// turn up in their exact lists too.
TEST(ThrowingSceneCheck, SoundSeaSceneHasNoFaults) {
    GameFixture game(SeaSetup());
    game.Step();
    EXPECT_THAT(game.GetManager().SceneFaults(), IsEmpty());
    EXPECT_THAT(CheckScene(game.engine), IsEmpty());
}

TEST(ThrowingSceneCheck, EachFaultIsOneLineNamingTheField) {
    struct Case {
        const char* name;
        std::function<void(engine::Scene&, Manager*)> spoil;
        std::vector<std::string> faults;
    };
    const std::string stage = "scene check: Throwing 'Throwing': ";
    const Case cases[] = {
        {"solid sea",
         [](engine::Scene& scene, Manager*) {
             scene.FindNode("Sea")->GetComponent<engine::BoxCollider>()->SetTrigger(false);
         },
         {stage + "seaCollider on 'Sea' is not a trigger; the magnet would rest on it and "
                  "never be pulled"}},
        {"sea without its tag",
         [](engine::Scene& scene, Manager*) { scene.FindNode("Sea")->SetTag("Water"); },
         {stage + "seaCollider on 'Sea' is tagged 'Water'; the magnet knows the sea by the tag "
                  "'Sea'"}},
        {"no magnet",
         [](engine::Scene&, Manager* m) { StageIn(m).magnet = nullptr; },
         {stage + "magnet is not set"}},
        {"a bare magnet",
         [](engine::Scene& scene, Manager* m) {
             // A Magnet alone on a new node lacks its body, its mesh collider and both linked
             // nodes, so this one swap gives four lines. The unset magnet above gives a single
             // line, as there is nothing further to look into.
             StageIn(m).magnet = scene.CreateNode("Bare").AddComponent<Magnet>();
         },
         {stage + "magnet 'Bare': there is no Rigidbody on its node",
          stage + "magnet 'Bare': there is no MeshCollider on its node",
          stage + "magnet 'Bare': objectPullParent is not set",
          stage + "magnet 'Bare': trailObject is not set"}},
        {"two faces",
         [](engine::Scene&, Manager* m) { StageIn(m).faceObjects.pop_back(); },
         {stage + "faceObjects holds 2 entries; 3 are needed"}},
        {"a thumb not set",
         [](engine::Scene&, Manager* m) { StageIn(m).thumbs[1] = nullptr; },
         {stage + "thumbs[1] is not set"}},
        {"no splash",
         [](engine::Scene&, Manager* m) { StageIn(m).splashParticle = nullptr; },
         {stage + "splashParticle is not set"}},
        {"taps that pull nothing",
         [](engine::Scene&, Manager* m) { StageIn(m).pullSpeed = 0; },
         {stage + "pullSpeed is 0.000000; taps must add more than 0, or the line is never "
                  "pulled in"}},
        {"a reel-in that never ends",
         [](engine::Scene&, Manager* m) { StageIn(m).autoPullProgress = -0.02f; },
         {stage + "autoPullProgress is -0.020000; it must be above 0, or the reel-in never "
                  "ends"}},
        {"one hint",
         [](engine::Scene&, Manager* m) { m->tutorials.resize(1); },
         {"scene check: Manager.tutorials (the throw and pull hints) holds 1 entries; 2 are "
          "needed"}},
        {"a throw clip without its release moment",
         [](engine::Scene& scene, Manager*) {
             auto controller = std::make_shared<engine::AnimatorController>("Character");
             // The state exists but its clip carries no event, so finding the state by name is not
             // enough to pass. The new controller also lacks the idle, pull and nod states, yet
             // one line is expected: their absence is not reported.
             controller->AddState(Throwing::kThrowMagnet,
                                  std::make_shared<engine::AnimationClip>("Throw", 0.5f));
             scene.FindNode("Character")
                 ->GetComponent<engine::Animator>()
                 ->SetController(controller);
         },
         {"scene check: Manager.characterAnimator on 'Character' has no \"ThrowMagnet\" state "
          "whose clip carries the event \"TriggerThrow\"; the magnet would never leave the "
          "hand"}},
        {"a find that cannot hang",
         [](engine::Scene& scene, Manager*) {
             // Only the amphora loses its holder; the anchor keeps its own, so the single line has
             // to name the right find.
             scene.FindNode("Amphora")
                 ->GetComponent<CollectableObject>()
                 ->stages[0]
                 .stageParentTransform = nullptr;
         },
         {"scene check: find 'Amphora': the holder of its throwing stage entry "
          "(stageParentTransform at Manager.startStageIndex) is not set; the magnet could not "
          "hang it"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // FaultsOf builds a fresh game for each case, so no damage carries over, and a failed
        // EXPECT still lets the remaining cases run.
        EXPECT_THAT(FaultsOf(c.spoil), ElementsAreArray(c.faults));
    }
}

TEST(ThrowingSceneCheck, CharacterWithoutItsRelayIsAFault) {
    SceneSetup setup;
    setup.extra = [](engine::Scene& scene, Manager* manager) {
        AddSea(scene, manager);
        // The character's animator moves to a node without the relay.
        engine::Node& other = scene.CreateNode("Stand-in");
        auto& animator = other.AddComponent<engine::Animator>();
        // AddSea has to come first, because it gives the old animator its controller. Sharing that
        // controller keeps the throw event in place, which leaves the relay as the only fault. The
        // Character still exists on the old node, so the check must look at the animator's own
        // node.
        animator.SetController(manager->characterAnimator->Controller());
        manager->characterAnimator = animator;
        for (CollectableObject* find : scene.FindAll<CollectableObject>(true)) {
            // SeaSetup and its trading stage are not used here, so the finds get their messages by
            // hand; the list below leaves no room for a fault about them.
            find->customerMessages = {"a", "b", "c", "d", "e"};
        }
    };
    GameFixture game(setup);
    game.Step();
    EXPECT_THAT(game.GetManager().SceneFaults(),
                ElementsAreArray({std::string("scene check: Manager.characterAnimator on "
                                              "'Stand-in' has no Character on its node to relay "
                                              "the throw")}));
}

}  // namespace
}  // namespace game::test
