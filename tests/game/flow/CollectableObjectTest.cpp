/*
 * Builds small headless scenes and checks what a find settles when it is created, namely its
 * materials and its colliders, and how it then picks its current parent. Each test shapes the
 * scene through a SceneSetup, whose extra hook runs after the fixture's content exists but before
 * the creation hooks, so changes made there are what the finds see. Constructing GameFixture loads
 * the scene and runs those hooks, so the checks follow without a single Step.
 */
#include "game/flow/CollectableObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"
#include "game/GameFixture.h"
#include "game/flow/Manager.h"

namespace game::test {
namespace {

using engine::Color;
namespace props = engine::properties;

// The tests expect untouched material slots to hold these two colours, so they must change
// together with the colours the fixture assigns.
const Color kPatina{0.4f, 0.5f, 0.3f, 1.0f};  // the fixture's first material
const Color kDirt{0.3f, 0.2f, 0.1f, 1.0f};    // the fixture's second material

// The entry and slot numbers cross over: a disabled entry 2 clears material 1, and a disabled
// entry 3 clears material 0. With flags {true, true, false, true}, the first material stays
// kPatina and the second becomes clear.
TEST(CollectableObject, DisabledEntriesTwoAndThreeClearTheirMaterialOnCreation) {
    struct Case {
        std::vector<bool> enabled;
        Color first;
        Color second;
        bool ownCopies;
    };
    // ownCopies is true exactly where a colour is cleared, so a find with nothing to clear must go
    // on using the shared materials.
    const Case cases[] = {
        {{true, true, true, true}, kPatina, kDirt, false},
        {{true, true, false, true}, kPatina, Color::Clear(), true},
        {{true, true, true, false}, Color::Clear(), kDirt, true},
        {{true, true, false, false}, Color::Clear(), Color::Clear(), true},
        // Entry 1 is the mud's (its rule is the workshop's); entry 0 plays no part.
        {{false, false, true, true}, kPatina, kDirt, false},
    };
    for (const Case& c : cases) {
        SceneSetup setup;
        setup.finds = {FindSetup{"Amphora", {0, 2, 1, 3, 5, 4}, c.enabled}};
        // A second find with the same shared materials keeps its look.
        setup.extra = [](engine::Scene& scene, Manager*) {
            auto& first = *scene.FindNode("Amphora")->GetComponent<engine::MeshRenderer>();
            engine::Node& twin = scene.CreateNode("Twin");
            // The twin takes the same material pointers before the find's creation hook runs.
            // Clearing a shared material in place, rather than a copy, would therefore change the
            // twin's colours too and fail the checks below.
            twin.AddComponent<engine::MeshRenderer>().SetSharedMaterials(first.SharedMaterials());
        };
        GameFixture game(setup);  // creation hooks ran: the look is set before any frame
        CollectableObject& find = *game.Find("Amphora");
        auto& renderer = *find.GetNode().GetComponent<engine::MeshRenderer>();
        EXPECT_EQ(renderer.HasOwnMaterials(), c.ownCopies);
        EXPECT_EQ(renderer.SharedMaterials()[0]->GetColor(props::kColor), c.first);
        EXPECT_EQ(renderer.SharedMaterials()[1]->GetColor(props::kColor), c.second);
        auto& twin = *game.engine.GetScene().FindNode("Twin")->GetComponent<engine::MeshRenderer>();
        EXPECT_FALSE(twin.HasOwnMaterials());
        EXPECT_EQ(twin.SharedMaterials()[0]->GetColor(props::kColor), kPatina);
        EXPECT_EQ(twin.SharedMaterials()[1]->GetColor(props::kColor), kDirt);
        EXPECT_FALSE(game.Log().Contains("find 'Amphora'"));
    }
}

TEST(CollectableObject, MissingRendererOrMaterialIsReportedAndLeftAlone) {
    SceneSetup setup;
    // Amphora disables both entries 2 and 3, while Anchor disables only entry 2, the one that
    // needs material 1.
    setup.finds = {FindSetup{"Amphora", {0, 2, 1, 3}, {true, true, false, false}},
                   FindSetup{"Anchor", {0, 2, 1, 3}, {true, true, false, true}}};
    setup.extra = [](engine::Scene& scene, Manager*) {
        // Amphora: one material only. Anchor: a null second slot.
        auto& amphora = *scene.FindNode("Amphora")->GetComponent<engine::MeshRenderer>();
        // Slot 0 survives, so entry 3 can still clear it while entry 2 finds no slot 1. The later
        // colour check shows that one missing material does not stop the other from being cleared.
        amphora.SetSharedMaterials({amphora.SharedMaterials()[0]});
        auto& anchor = *scene.FindNode("Anchor")->GetComponent<engine::MeshRenderer>();
        anchor.SetSharedMaterials({anchor.SharedMaterials()[0], nullptr});
        engine::Node& bare = scene.CreateNode("Bare");
        auto& find = bare.AddComponent<CollectableObject>();
        // Only entry 3 is disabled, which gives this find a look to clear although its node has no
        // renderer.
        for (int i = 0; i < 4; ++i) find.stages.push_back({"", i != 3, nullptr, 0});
    };
    GameFixture game(setup);
    auto& amphora = *game.Find("Amphora")->GetNode().GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(amphora.SharedMaterials()[0]->GetColor(props::kColor), Color::Clear());
    EXPECT_TRUE(game.Log().Contains(
        "find 'Amphora': MeshRenderer has no material 1 to clear for its disabled washing stage "
        "(stages[2])"));
    EXPECT_TRUE(game.Log().Contains(
        "find 'Anchor': MeshRenderer has no material 1 to clear for its disabled washing stage"));
    EXPECT_TRUE(game.Log().Contains(
        "find 'Bare': no MeshRenderer on its node, so the look of its disabled stages is left "
        "as authored"));
}

TEST(CollectableObject, TakesTheCollidersOfItsOwnNodeOnCreation) {
    SceneSetup setup;
    setup.extra = [](engine::Scene& scene, Manager*) {
        // A find without colliders of its own, below a node that has both.
        engine::Node& holder = scene.CreateNode("Holder");
        holder.AddComponent<engine::BoxCollider>();
        holder.AddComponent<engine::MeshCollider>();
        // The parent's colliders are a decoy: a lookup that also searched up the hierarchy would
        // find them, and the null checks on Bare would fail.
        scene.CreateNode("Bare", &holder.GetTransform()).AddComponent<CollectableObject>();
    };
    GameFixture game(setup);
    CollectableObject& amphora = *game.Find("Amphora");
    EXPECT_EQ(amphora.boxCollider, amphora.GetNode().GetComponent<engine::BoxCollider>());
    EXPECT_EQ(amphora.meshCollider, amphora.GetNode().GetComponent<engine::MeshCollider>());
    ASSERT_TRUE(amphora.boxCollider);
    ASSERT_TRUE(amphora.meshCollider);
    EXPECT_TRUE(amphora.boxCollider->IsTrigger());

    CollectableObject& bare = *game.Find("Bare");
    EXPECT_FALSE(bare.boxCollider);
    EXPECT_FALSE(bare.meshCollider);
}

TEST(CollectableObject, CurrentParentIsTheHolderAtTheStartStageIndex) {
    GameFixture game;
    CollectableObject& find = *game.Find("Amphora");
    EXPECT_EQ(find.CurrentParent(), find.stages[0].stageParentTransform);
    game.GetManager().startStageIndex = 3;
    EXPECT_EQ(find.CurrentParent(), find.stages[3].stageParentTransform);
    // No such entry (the list shrinks from the front as stages end): none.
    game.GetManager().startStageIndex = 6;
    // The default list has six entries, so 6 is the first index past its end; -1 covers the other
    // side of the range.
    EXPECT_EQ(find.CurrentParent(), nullptr);
    game.GetManager().startStageIndex = -1;
    EXPECT_EQ(find.CurrentParent(), nullptr);
}

TEST(CollectableObject, CurrentParentWithoutAManagerUsesTheFirstEntry) {
    SceneSetup setup;
    setup.withManager = false;
    GameFixture game(setup);
    CollectableObject& find = *game.Find("Anchor");
    EXPECT_EQ(find.CurrentParent(), find.stages[0].stageParentTransform);
    // With no manager to supply an index the first entry is used, so an empty list must give null
    // instead of reading stages[0].
    find.stages.clear();
    EXPECT_EQ(find.CurrentParent(), nullptr);
}

}  // namespace
}  // namespace game::test
