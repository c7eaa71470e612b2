/*
 * Checks the faults that the manager reports about a badly wired workshop before play starts. Each
 * case takes a sound workshop, breaks it through a `spoil` callback or a changed stage order, runs
 * the game for one step and compares the full fault texts. The callback runs last in the scene
 * hook, so it can undo anything the builders set up. The lists are compared in order and in full,
 * so an extra fault fails a case just as a missing one does.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/MeshBuilder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/GameFixture.h"
#include "game/flow/CollectableObject.h"
#include "game/flow/Manager.h"
#include "game/flow/SceneCheck.h"
#include "game/stages/Chiseling.h"
#include "game/stages/Mud.h"
#include "game/stages/MudPieces.h"
#include "game/stages/OuterScrapes.h"
#include "game/stages/Scraping.h"
#include "game/stages/Spatula.h"
#include "game/stages/WorkshopScene.h"

namespace game::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Spoil = std::function<void(engine::Scene&, Manager&)>;

// The faults the manager found when play was to start.
std::vector<std::string> FaultsOf(SceneSetup setup) {
    GameFixture game(std::move(setup));
    game.Step();
    const Manager& manager = game.GetManager();
    // Checked for every workshop built here: play starts exactly when the fault list is empty, so
    // a fault that is only reported but does not hold play back fails too.
    EXPECT_EQ(manager.PlayStarted(), manager.SceneFaults().empty());
    // Returned by value, because the game and its manager are destroyed when this function ends.
    return manager.SceneFaults();
}

// A workshop: chiselling at 2 and scraping at 1. Amphora goes throwing, chiselling,
// scraping, another stage, trading; Anchor throwing, scraping, another stage, trading.
// Both carry a mud shell of three pieces and a crust of four; Anchor lies at the origin,
// Amphora too. Sound as it stands; `spoil` breaks it.
SceneSetup Workshop(Spoil spoil = {}, std::vector<int> amphora = {0, 2, 1, 3, 4},
                    std::vector<bool> amphoraEnabled = {}) {
    SceneSetup setup;
    // The enabled flags go by position in the order, not by stage number: with order {0, 3, 2, 1,
    // 4} and flags {true, false, true, true, true}, it is stage 3 that is skipped. Anchor gets no
    // flags and never visits stage 2, so chiselling faults concern Amphora alone.
    setup.finds = {FindSetup{"Amphora", std::move(amphora), std::move(amphoraEnabled)},
                   FindSetup{"Anchor", {0, 1, 3, 4}}};
    // Captures by value, since the fixture runs the hook after this function has returned and its
    // `spoil` parameter is gone.
    setup.extra = [=](engine::Scene& scene, Manager* manager) {
        for (const char* name : {"Amphora", "Anchor"}) {
            AddMud(scene, *scene.FindNode(name), 3);
            AddCrust(scene, *scene.FindNode(name), 4);
        }
        // Has to follow the finds' placement and comes before `spoil`, so a find that `spoil`
        // moves leaves its holders where they were.
        HoldersAtTheirFinds(scene);
        Chiseling& chisel = AddChiseling(scene, *manager, 2);
        // The chisel's table stands outside its content, so a find it leaves there stays
        // in view for scraping.
        chisel.objectParent->SetParent(nullptr);
        AddScraping(scene, *manager);
        // Last, so that it sees the finished workshop and nothing afterwards overwrites what it
        // breaks.
        if (spoil) spoil(scene, *manager);
    };
    return setup;
}

// Relies on Workshop having put the chiselling stage at 2. If the slot held another kind of stage,
// the reference cast would throw std::bad_cast and the test would fail there.
Chiseling& ChiselOf(Manager& manager) {
    return dynamic_cast<Chiseling&>(*manager.progresses[2]);
}
// The same for slot 1, which AddScraping fills.
Scraping& ScrapeOf(Manager& manager) {
    return dynamic_cast<Scraping&>(*manager.progresses[1]);
}

// A stage that says nothing about where it leaves a find.
class BareStage final : public Progress {};

TEST(WorkshopSceneCheck, SoundWorkshopHasNoFaults) {
    EXPECT_THAT(FaultsOf(Workshop()), IsEmpty());
    // A find that skips chiselling needs no mud; one that skips scraping needs no crust.
    EXPECT_THAT(FaultsOf(Workshop(
                    [](engine::Scene& scene, Manager&) {
                        // In this order entry 1 is stage 2 and entry 3 is stage 1, and both are
                        // disabled, so Amphora reaches neither chiselling nor scraping. Clearing
                        // its mud and crust must therefore raise no fault, although both stages
                        // still stand in the manager.
                        CollectableObject& amphora =
                            *scene.FindNode("Amphora")->GetComponent<CollectableObject>();
                        amphora.mud = nullptr;
                        amphora.outerScrapes = nullptr;
                    },
                    {0, 2, 3, 1, 4}, {true, false, true, false, true})),
                IsEmpty());
}

TEST(WorkshopSceneCheck, ChiselledFindWithoutMudPieces) {
    EXPECT_THAT(FaultsOf(Workshop([](engine::Scene& scene, Manager&) {
                    // Only the reference is cleared; the shell and its pieces stay under the find.
                    // The check has to go by the field and not search the children.
                    scene.FindNode("Amphora")->GetComponent<CollectableObject>()->mud = nullptr;
                })),
                ElementsAre("scene check: Chiseling 'Chiseling': find 'Amphora' reaches this "
                            "stage but its mud is not set"));
    // Every piece hidden: the shell lists none.
    EXPECT_THAT(FaultsOf(Workshop([](engine::Scene& scene, Manager&) {
                    // Covers all three pieces that Workshop asks AddMud for; one piece left
                    // visible would give the shell something to list.
                    for (int i = 0; i < 3; ++i) {
                        scene.FindNode("Amphora mud " + std::to_string(i))->SetActive(false);
                    }
                })),
                ElementsAre("scene check: Chiseling 'Chiseling': find 'Amphora' reaches this "
                            "stage but its mud 'Amphora mud' lists no piece (hidden pieces are "
                            "not listed)"));
    // Chiselling reached by a later entry while the disabled entry 1 hid the mud.
    EXPECT_THAT(FaultsOf(Workshop({}, {0, 3, 2, 1, 4}, {true, false, true, true, true})),
                ElementsAre("scene check: Chiseling 'Chiseling': find 'Amphora' reaches this "
                            "stage but its mud 'Amphora mud' lists no piece (hidden pieces are "
                            "not listed)"));
}

TEST(WorkshopSceneCheck, MudPiecesTheChiselCouldNeverBreak) {
    EXPECT_THAT(FaultsOf(Workshop([](engine::Scene& scene, Manager&) {
                    // The extra pieces go under Amphora's own shell, after the three built ones.
                    // The expected faults follow that order of pieces and not the order of the
                    // edits: 'Amphora mud 2' comes first although its layer is changed last.
                    engine::Transform& shell = scene.FindNode("Amphora mud")->GetTransform();
                    engine::Node& bare = scene.CreateNode("Bare piece", &shell);
                    bare.SetLayer(kMudLayer);
                    // This piece has the layer, the body and MudPieces, so the collider is the one
                    // thing it lacks.
                    bare.AddComponent<engine::Rigidbody>().SetKinematic(true);
                    bare.AddComponent<MudPieces>();
                    engine::Node& loose = scene.CreateNode("Loose piece", &shell);
                    loose.SetLayer(kMudLayer);
                    // The reverse case: a collider but no Rigidbody. Each spoiled piece has a
                    // single flaw, so each gives a single fault.
                    loose.AddComponent<engine::MeshCollider>(engine::MeshBuilder::Box());
                    loose.AddComponent<MudPieces>();
                    // Layer 3 is bit 8 in a mask, while mudMask holds only bit 256 for kMudLayer,
                    // so the two share nothing.
                    scene.FindNode("Amphora mud 2")->SetLayer(3);
                })),
                ElementsAre("scene check: Chiseling 'Chiseling': find 'Amphora' mud piece "
                            "'Amphora mud 2' is on layer 3, which mudMask leaves out",
                            "scene check: Chiseling 'Chiseling': find 'Amphora' mud piece "
                            "'Bare piece' has no MeshCollider",
                            "scene check: Chiseling 'Chiseling': find 'Amphora' mud piece "
                            "'Loose piece' has no Rigidbody"));
}

TEST(WorkshopSceneCheck, ChiselFieldsWithWhichNoFindCouldComplete) {
    EXPECT_THAT(FaultsOf(Workshop([](engine::Scene&, Manager& manager) {
                    // Four separate mistakes in one run: the check must go on after the first
                    // fault and report the rest as well.
                    Chiseling& chisel = ChiselOf(manager);
                    chisel.mudMask = 0;
                    // The fault text speaks of more than that share, so a threshold of 1.0 would
                    // ask for more than all of the mud. The limit itself is already a fault.
                    chisel.completeThreshold = 1.0f;
                    chisel.chiselAnimator = nullptr;
                    // Two hints leave the indices 0 and 1, so this one line takes away both the
                    // chisel hint at 2 and the scrape hint at 3. The scraping fault is expected
                    // first, as its stage stands at 1, ahead of chiselling at 2.
                    manager.tutorials.resize(2);
                })),
                ElementsAre("scene check: Scraping 'Scraping': Manager.tutorials[3] (the scrape "
                            "hint) is not set; 2 hints are listed",
                            "scene check: Chiseling 'Chiseling': chiselAnimator is not set",
                            "scene check: Chiseling 'Chiseling': Manager.tutorials[2] (the chisel "
                            "hint) is not set; 2 hints are listed",
                            "scene check: Chiseling 'Chiseling': mudMask holds no layer, so no "
                            "strike can meet the mud",
                            "scene check: Chiseling 'Chiseling': completeThreshold is 1.000000; "
                            "more than that share of the mud can never be removed"));
}

TEST(WorkshopSceneCheck, ScrapedFindWithAnEmptyCrust) {
    EXPECT_THAT(FaultsOf(Workshop([](engine::Scene& scene, Manager&) {
                    // Empties the list but leaves the crust nodes and their Scrape components in
                    // the scene; what counts is what `scrapes` lists. Anchor is spoiled first, yet
                    // Amphora's fault is expected first.
                    scene.FindNode("Anchor")
                        ->GetComponent<CollectableObject>()
                        ->outerScrapes->scrapes.clear();
                    scene.FindNode("Amphora")->GetComponent<CollectableObject>()->outerScrapes =
                        nullptr;
                })),
                ElementsAre("scene check: Scraping 'Scraping': find 'Amphora' reaches this stage "
                            "but its outerScrapes is not set",
                            "scene check: Scraping 'Scraping': find 'Anchor' reaches this stage "
                            "but its crust 'Anchor crust' lists no piece in scrapes"));
}

TEST(WorkshopSceneCheck, FindThatReachesScrapingHidden) {
    // The chisel's table back inside its content: the chiselling stage hides the find with
    // it at its end, and the scraping stage does not move it.
    EXPECT_THAT(FaultsOf(Workshop([](engine::Scene&, Manager& manager) {
                    Chiseling& chisel = ChiselOf(manager);
                    // Undoes the SetParent(nullptr) that Workshop does, which is what otherwise
                    // keeps a chiselled find in view after the content is hidden.
                    chisel.objectParent->SetParent(&chisel.sceneParent->GetTransform());
                })),
                ElementsAre("scene check: Scraping 'Scraping': find 'Amphora' reaches this stage "
                            "hidden: 'Chiseling' leaves it under 'Chisel table' and its content "
                            "'Chisel content', which it hides at its end, holds it"));
    // With chiselling skipped, the find comes from where the throwing stage leaves it;
    // that is fine, and a hidden node above it is not.
    EXPECT_THAT(FaultsOf(Workshop(
                    [](engine::Scene&, Manager& manager) {
                        Chiseling& chisel = ChiselOf(manager);
                        // The same change as above, but entry 1, the chiselling stage, is disabled
                        // for Amphora. No enabled stage leaves a find on that table any more, so
                        // its place no longer matters.
                        chisel.objectParent->SetParent(&chisel.sceneParent->GetTransform());
                    },
                    {0, 2, 1, 3, 4}, {true, false, true, true, true})),
                IsEmpty());
    EXPECT_THAT(FaultsOf(Workshop(
                    [](engine::Scene& scene, Manager& manager) {
                        engine::Node& box = scene.CreateNode("Closed box");
                        // The shelf made below stays active itself; it is out of view only through
                        // this parent. The check therefore has to look up the whole chain above
                        // objectParent, and it names the box as the hidden node.
                        box.SetActive(false);
                        auto& bare = scene.CreateNode("Bare").AddComponent<BareStage>();
                        bare.objectParent =
                            scene.CreateNode("Shelf", &box.GetTransform()).GetTransform();
                        // Amphora's order {0, 3, 1, 4} comes to slot 3 just before scraping.
                        // Anchor comes to it only after scraping, so the swap gives no fault for
                        // Anchor.
                        manager.progresses[3] = bare;
                    },
                    {0, 3, 1, 4})),
                ElementsAre("scene check: Scraping 'Scraping': find 'Amphora' reaches this "
                            "stage hidden: 'Bare' leaves it under 'Shelf' and 'Closed box' is "
                            "hidden"));
}

TEST(WorkshopSceneCheck, FindThatReachesScrapingOutOfTheSpatulasReach) {
    const std::vector<std::string> faults = FaultsOf(Workshop([](engine::Scene& scene, Manager&) {
        // The crust hangs under the find and moves with it, 30 m along z, while the carrier moves
        // only in x and y.
        scene.FindNode("Anchor")->GetTransform().SetPosition(engine::Vec3(0.0f, 0.0f, 30.0f));
    }));
    // Stops the test here if the count is wrong, since the next check reads faults[0].
    ASSERT_EQ(faults.size(), 1u);
    // Compares only the start of the text, up to the whole metres, so the test does not hang on
    // the decimals of a computed distance.
    EXPECT_THAT(faults[0], ::testing::StartsWith(
                               "scene check: Scraping 'Scraping': find 'Anchor' reaches this "
                               "stage where 'Stage 0' leaves it, out of the spatula's reach (its "
                               "crust stays 28."));
    // Just inside the spatula's range (at its far end, a little above) it reaches.
    EXPECT_THAT(
        FaultsOf(Workshop([](engine::Scene& scene, Manager& manager) {
            // With the find here, crust piece 0 sits at (4, 1.4, 0): level with the far end of the
            // carrier's x range and 0.4 m above its highest point, which is 0.5 + 0.5 = 1.0. That
            // much must still pass as within reach.
            scene.FindNode("Anchor")->GetTransform().SetPosition(engine::Vec3(4.0f, 0.9f, 0.0f));
            // Pins the range in the test, so x = 4 stays its far end whatever range the builder
            // uses.
            ScrapeOf(manager).equipmentHorizontalMovement = {-1.0f, 4.0f};
        })),
        IsEmpty());
    // A stage before scraping that tells nowhere where it leaves the find.
    EXPECT_THAT(FaultsOf(Workshop(
                    [](engine::Scene& scene, Manager& manager) {
                        // Unlike the stage on the shelf in the test above, this one has no
                        // objectParent. The check cannot work out a position then, and it must
                        // report that instead of letting the find pass.
                        manager.progresses[3] = scene.CreateNode("Bare").AddComponent<BareStage>();
                    },
                    {0, 3, 1, 4})),
                ElementsAre("scene check: Scraping 'Scraping': find 'Amphora' comes to this "
                            "stage from 'Bare', which tells nowhere where it leaves the find (no "
                            "objectParent), so the find cannot be shown to be within the "
                            "spatula's reach"));
}

TEST(WorkshopSceneCheck, SpatulaThatCannotReportContacts) {
    EXPECT_THAT(FaultsOf(Workshop([](engine::Scene& scene, Manager& manager) {
                    // A plain box on the carrier in place of the spatula.
                    engine::Node& plain = scene.CreateNode(
                        "Plain box", &scene.FindNode("Scrape rig")->GetTransform());
                    // One swapped field gives three faults. The new box is no trigger, its node
                    // has no Spatula, and it hangs under the rig, where neither it nor a node
                    // above it has a Rigidbody; the body that AddScraping made is on the spatula's
                    // own node, in another branch.
                    ScrapeOf(manager).spatulaCollider = plain.AddComponent<engine::BoxCollider>();
                })),
                ElementsAre("scene check: Scraping 'Scraping': spatulaCollider on 'Plain box' is "
                            "not a trigger",
                            "scene check: Scraping 'Scraping': spatulaCollider's node 'Plain box' "
                            "has no Spatula to report its contacts",
                            "scene check: Scraping 'Scraping': spatulaCollider's node 'Plain box' "
                            "has no Rigidbody at or above it (the crust has none, and a trigger "
                            "contact needs one on a side)"));
    // A second scraping controller elsewhere would never hear of its contacts.
    EXPECT_THAT(FaultsOf(Workshop([](engine::Scene& scene, Manager& manager) {
                    // Borrows the content, carrier and spatula of the stage in use, so the spare
                    // has what it needs and its place in the manager is the only thing left to
                    // report.
                    Scraping& spare = scene.CreateNode("Spare").AddComponent<Scraping>();
                    Scraping& used = ScrapeOf(manager);
                    spare.sceneParent = used.sceneParent;
                    spare.equipmentParent = used.equipmentParent;
                    spare.spatulaCollider = used.spatulaCollider;
                    // Slot 1 keeps the original stage, so the finds' own path through scraping
                    // stays sound and adds no fault.
                    manager.progresses[5] = spare;
                })),
                ElementsAre("scene check: Scraping 'Spare': is not at Manager.progresses[1]; "
                            "the spatula and the crust reach only the controller there"));
}

}  // namespace
}  // namespace game::test
