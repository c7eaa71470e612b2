/*
 * Checks how a find's shell of mud lists its pieces, opens their colliders and lets them break
 * off. The tests describe their finds in a SceneSetup, whose extra callback adds the mud while the
 * scene is being built, and hand it to a GameFixture, which runs the game frame by frame. The Mud
 * tests look at the state without stepping a frame, while the MudPieces tests step on until
 * physics and the delayed removal have run. Forces are not read directly but worked back from the
 * velocity a piece has after one physics step.
 */
#include "game/stages/Mud.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/GameFixture.h"
#include "game/flow/CollectableObject.h"
#include "game/stages/MudPieces.h"
#include "game/stages/WorkshopScene.h"

namespace game::test {
namespace {

std::vector<std::string> Names(const Mud& mud) {
    std::vector<std::string> names;
    for (const auto& piece : mud.mudPieces) names.push_back(piece->GetNode().Name());
    return names;
}

// Amphora with a shell of four pieces, the second hidden, and a fifth piece below a
// hidden node of the shell; Anchor with a shell that is hidden in the scene.
SceneSetup ShellSetup() {
    SceneSetup setup;
    // Two kinds of piece must stay off the list: piece 1 is hidden itself, while the folded piece
    // only sits below a hidden node, so a look at a piece's own flag alone would let it through.
    setup.extra = [](engine::Scene& scene, Manager*) {
        engine::Node& amphora = *scene.FindNode("Amphora");
        Mud& mud = AddMud(scene, amphora, 4, {true, false, true, true});
        engine::Node& folded = scene.CreateNode("Amphora fold", &mud.GetTransform());
        folded.SetActive(false);
        scene.CreateNode("Amphora folded piece", &folded.GetTransform()).AddComponent<MudPieces>();

        Mud& hidden = AddMud(scene, *scene.FindNode("Anchor"), 2);
        hidden.GetNode().SetActive(false);
    };
    return setup;
}

TEST(Mud, ListsTheShownPiecesInHierarchyOrderAsSoonAsTheSceneIsBuilt) {
    GameFixture game(ShellSetup());
    // No frame has run: the list is filled on creation, before any stage can start.
    const Mud& mud = *game.Find("Amphora")->mud;
    EXPECT_EQ(Names(mud),
              (std::vector<std::string>{"Amphora mud 0", "Amphora mud 2", "Amphora mud 3"}));

    // A shell hidden in the scene lists nothing until it is first shown.
    Mud& hidden = *game.Find("Anchor")->mud;
    EXPECT_TRUE(hidden.mudPieces.empty());
    hidden.GetNode().SetActive(true);
    EXPECT_EQ(Names(hidden), (std::vector<std::string>{"Anchor mud 0", "Anchor mud 1"}));
}

TEST(Mud, OpenCollidersEnablesTheListedPiecesOnly) {
    GameFixture game(ShellSetup());
    Mud& mud = *game.Find("Amphora")->mud;
    mud.OpenColliders();
    for (int i = 0; i < 4; ++i) {
        // Looked up by name rather than through mudPieces, because piece 1 is not in that list and
        // its collider must be seen to stay off.
        const engine::Node& piece =
            *game.engine.GetScene().FindNode("Amphora mud " + std::to_string(i));
        EXPECT_EQ(piece.GetComponent<engine::MeshCollider>()->Enabled(), i != 1) << i;
    }
}

TEST(Mud, DisabledSecondEntryOfTheFindHidesItsMud) {
    struct Case {
        std::vector<bool> enabled;
        bool mudShown;
    };
    // Flag 1 has the same index as stage 2 in {0, 2, 3, 4}. The third case switches off the
    // entries for stages 3 and 4 and the mud stays shown; the fourth does the same with the entry
    // for stage 0.
    const Case cases[] = {
        {{true, true, true, true}, true},
        {{true, false, true, true}, false},
        {{true, true, false, false}, true},  // only entry 1 decides the mud
        {{false, true, true, true}, true},
    };
    for (const Case& c : cases) {
        SceneSetup setup;
        setup.finds = {FindSetup{"Amphora", {0, 2, 3, 4}, c.enabled}};
        setup.extra = [](engine::Scene& scene, Manager*) {
            AddMud(scene, *scene.FindNode("Amphora"), 3);
        };
        GameFixture game(setup);
        const Mud& mud = *game.Find("Amphora")->mud;
        EXPECT_EQ(mud.GetNode().ActiveSelf(), c.mudShown);
        // Switching an entry off is a valid setup, so it must not lead to a logged message about
        // the find.
        EXPECT_FALSE(game.Log().Contains("find 'Amphora'"));
    }
}

struct Broken {
    engine::Ref<engine::Node> node;
    engine::Vec3 velocity;
};

TEST(MudPieces, BreakOffFlyUpAndAwayAndAreGoneOneSecondLater) {
    SceneSetup setup;
    // Forty pieces keep the range checks below from failing by chance: if x is spread evenly over
    // -1000 to 1000, all forty miss the part above 300 with a probability of 0.65 to the power 40,
    // about 3 in 100 million.
    constexpr int kPieces = 40;
    setup.extra = [](engine::Scene& scene, Manager*) {
        AddMud(scene, *scene.FindNode("Amphora"), kPieces);
    };
    GameFixture game(setup);
    game.Step();
    Mud& mud = *game.Find("Amphora")->mud;
    mud.OpenColliders();
    // The copied references outlive any change to the list and turn false once their piece is
    // destroyed, which the last checks of this test rely on.
    std::vector<engine::Ref<MudPieces>> pieces = mud.mudPieces;
    for (const auto& piece : pieces) piece->Explode();
    EXPECT_EQ(mud.mudPieces.size(), static_cast<std::size_t>(kPieces))
        << "the caller takes the piece off the list";

    for (const auto& piece : pieces) {
        EXPECT_EQ(piece->GetTransform().Parent(), nullptr) << "no longer turns with the find";
        EXPECT_FALSE(piece->GetNode().GetComponent<engine::MeshCollider>()->Enabled());
        EXPECT_FALSE(piece->GetNode().GetComponent<engine::Rigidbody>()->IsKinematic());
    }

    // One physics step later each velocity is (force / mass + gravity) × step.
    const std::uint64_t steps = game.engine.GetTime().fixedStepCount;
    while (game.engine.GetTime().fixedStepCount == steps) game.Step();
    const float step = game.engine.GetTime().fixedDeltaTime;
    engine::Vec3 low(1e9f);
    engine::Vec3 high(-1e9f);
    for (const auto& piece : pieces) {
        const engine::Rigidbody& body = *piece->GetNode().GetComponent<engine::Rigidbody>();
        // This solves velocity = (force / mass + gravity) × step for the force. With a mass of 1
        // and a step of 0.02, an x velocity of 20 gives 1000 N, and a y velocity of -0.1962, which
        // is gravity alone, gives 0 N.
        const engine::Vec3 force =
            (body.Velocity() - engine::Vec3(0.0f, -9.81f, 0.0f) * step) * body.Mass() / step;
        low = glm::min(low, force);
        high = glm::max(high, force);
    }
    constexpr float kSlack = 0.5f;  // newtons, for the integration's rounding
    EXPECT_GE(low.x, -1000.0f - kSlack);
    EXPECT_LE(high.x, 1000.0f + kSlack);
    EXPECT_GE(low.y, -kSlack) << "never downwards";
    EXPECT_LE(high.y, 1000.0f + kSlack);
    EXPECT_GE(low.z, -kSlack) << "never towards negative z";
    EXPECT_LE(high.z, 100.0f + kSlack);
    // Both sides, and the whole of each range, are drawn from.
    EXPECT_LT(low.x, -300.0f);
    EXPECT_GT(high.x, 300.0f);
    EXPECT_GT(high.y, 600.0f);
    EXPECT_GT(high.z, 60.0f);

    // Gone 1 s after the break (60 frames at 60 fps), not before.
    const std::uint64_t broke = game.engine.GetTime().frameCount - 1;
    while (game.engine.GetTime().frameCount < broke + 59) game.Step();
    // The count held in `broke` allows one frame for the wait on the physics step. With the break
    // at frame 1, the loop stops at frame 60 and the single step below reaches 61, sixty frames
    // after the break.
    for (const auto& piece : pieces) EXPECT_TRUE(piece) << "gone too early";
    game.Step();
    for (const auto& piece : pieces) EXPECT_FALSE(piece) << "still there 1 s after";
}

TEST(MudPieces, BreakOffOnce) {
    SceneSetup setup;
    setup.extra = [](engine::Scene& scene, Manager*) {
        AddMud(scene, *scene.FindNode("Amphora"), 1);
    };
    GameFixture game(setup);
    game.Step();
    MudPieces& piece = *game.Find("Amphora")->mud->mudPieces.front();
    piece.Explode();
    // Copies the generator's state, so that both can draw once at the end; the two numbers agree
    // only if nothing was drawn in between.
    const engine::Random drawsAfterFirst = game.engine.Rng();
    // The first break already left the piece without a parent, so a second detach would not show.
    // Giving it a new parent makes one visible.
    engine::Transform& elsewhere = game.engine.GetScene().CreateNode("Elsewhere").GetTransform();
    piece.GetTransform().SetParent(&elsewhere);
    piece.Explode();
    EXPECT_TRUE(piece.Exploded());
    EXPECT_EQ(piece.GetTransform().Parent(), &elsewhere) << "a second break changed the piece";
    engine::Random copy = drawsAfterFirst;
    EXPECT_EQ(copy.NextU32(), game.engine.Rng().NextU32()) << "a second break drew a force";
    // Its one removal still comes 1 s after the first break.
    game.StepSeconds(1.0f);
    EXPECT_EQ(game.engine.GetScene().FindNode("Amphora mud 0"), nullptr);
}

}  // namespace
}  // namespace game::test
