/*
 * Builds harbours from the shipped catalogue and checks which starts are accepted, what state each
 * stage opens in and how a build is finished. The tests that play make a new Harbour for each
 * start inside the loop, so nothing carries over from one start to the next, then step it and read
 * the manager, stages and finds back. Starts come either from EveryStart, which tries every pair,
 * or from FirstFindThrough, which gives one find for a stage. The last test sets up an engine by
 * hand, because it passes its own finishing step to StartHarbour.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HarbourFixture.h"
#include "content/HarbourScene.h"
#include "engine/animation/Animator.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/PropertyId.h"
#include "engine/physics/BoxCollider.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/services/Analytics.h"
#include "engine/services/Log.h"
#include "engine/services/SettingsStore.h"
#include "game/flow/CollectableObject.h"
#include "game/flow/Manager.h"
#include "game/flow/Progress.h"
#include "game/flow/SceneCheck.h"
#include "game/sea/Magnet.h"
#include "game/sea/Throwing.h"
#include "game/stages/Mud.h"
#include "game/stages/OuterScrapes.h"

namespace content::test {
namespace {

// Every stage play can open at, with every find that goes through it.
std::vector<HarbourStart> EveryStart() {
    std::vector<HarbourStart> starts;
    const std::vector<FindDefinition>& finds = ShippedCatalogue().finds;
    for (int stage = 0; stage < kHarbourStageCount; ++stage) {
        for (int find = 0; find < static_cast<int>(finds.size()); ++find) {
            const HarbourStart start{stage, find};
            // CheckHarbourStart answers with the reason for a refusal, so an empty string means
            // the pair can be played. Finds that skip the stage drop out here.
            if (CheckHarbourStart(ShippedCatalogue(), start).empty()) starts.push_back(start);
        }
    }
    return starts;
}

TEST(HarbourScene, ShippedCataloguePassesTheSceneCheckAtEveryStart) {
    const std::vector<HarbourStart> starts = EveryStart();
    // Without a lower bound, an empty or very short list would let the loop below pass having
    // checked next to nothing.
    ASSERT_GT(starts.size(), 30u);
    for (const HarbourStart& start : starts) {
        SCOPED_TRACE("stage " + std::to_string(start.stageIndex) + ", find " +
                     std::to_string(start.findIndex));
        Harbour harbour(start);
        // Checked before the first step, so it judges the scene as built, not as play has changed
        // it. Comparing with an empty list makes a failure print the problems found.
        EXPECT_EQ(game::CheckScene(harbour.engine), std::vector<std::string>{});
        harbour.Step();
        EXPECT_TRUE(harbour.GetManager().PlayStarted());
    }
}

// Left alone, the game sits in one stage: the one it opened with.
TEST(HarbourScene, SixHundredFramesHoldExactlyOneRunningStage) {
    for (int stage = 0; stage < kHarbourStageCount; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        // A fixed find would not do for every stage, since a find that skips the stage is refused
        // as a start.
        const HarbourStart start{stage, FirstFindThrough(ShippedCatalogue(), stage)};
        Harbour harbour(start);
        for (int frame = 0; frame < 600; ++frame) {
            harbour.Step();
            // Comparing the whole list catches both no stage running and two at once: for stage 0,
            // {} and {0, 1} fail alike. The ASSERT stops at the first bad frame instead of
            // repeating the failure up to 600 times.
            ASSERT_EQ(harbour.RunningStages(), std::vector<int>{stage}) << "frame " << frame;
        }
        EXPECT_EQ(harbour.Errors(), std::vector<std::string>{});
        // One camera draws the stage: the stage's own, or the throw camera at the sea.
        const engine::Camera* camera = engine::Camera::Main(harbour.engine.GetScene());
        ASSERT_NE(camera, nullptr);
        const engine::Node* content = harbour.Stage(stage).sceneParent.Get();
        if (stage == 0) {
            // The throw camera: the one the camera animator moves.
            const engine::Animator* rig = harbour.GetManager().cameraAnimator.Get();
            ASSERT_NE(rig, nullptr);
            EXPECT_TRUE(camera->GetTransform().IsChildOf(rig->GetTransform()));
        } else {
            ASSERT_NE(content, nullptr);
            EXPECT_TRUE(camera->GetTransform().IsChildOf(content->GetTransform()));
        }
    }
}

TEST(HarbourScene, StartsCheckTheStageAndTheFind) {
    const FindsCatalogue& catalogue = ShippedCatalogue();
    const int count = static_cast<int>(catalogue.finds.size());
    EXPECT_EQ(CheckHarbourStart(catalogue, {0, 0}), "");
    // The last find has index count - 1; count itself is one past the end and is refused below, as
    // stage 6 is when stages run from 0 to 5.
    EXPECT_EQ(CheckHarbourStart(catalogue, {4, count - 1}), "");
    EXPECT_NE(CheckHarbourStart(catalogue, {-1, 0}).find("--start-stage must be from 0 to 5"),
              std::string::npos);
    EXPECT_NE(CheckHarbourStart(catalogue, {6, 0}).find("--start-stage"), std::string::npos);
    EXPECT_NE(CheckHarbourStart(catalogue, {0, count}).find("--start-find must be from 0 to"),
              std::string::npos);
    EXPECT_NE(CheckHarbourStart(catalogue, {0, -1}).find("--start-find"), std::string::npos);
    // A find that skips the stage cannot open it; the message names one that can.
    for (int stage = 1; stage < kHarbourStageCount; ++stage) {
        const int through = FirstFindThrough(catalogue, stage);
        EXPECT_EQ(CheckHarbourStart(catalogue, {stage, through}), "") << stage;
        for (int find = 0; find < count; ++find) {
            const std::string why = CheckHarbourStart(catalogue, {stage, find});
            // No message means this find does go through the stage, so there is no refusal to
            // inspect.
            if (why.empty()) continue;
            EXPECT_NE(why.find("skips"), std::string::npos) << why;
            EXPECT_NE(why.find("find " + std::to_string(through)), std::string::npos) << why;
        }
    }
}

// A stage opened directly gets its find as the stages before would have left it.
TEST(HarbourScene, AStageOpenedDirectlyGetsTheFindAsTheRoadLeftIt) {
    for (int stage = 1; stage < kHarbourStageCount; ++stage) {
        const HarbourStart start{stage, FirstFindThrough(ShippedCatalogue(), stage)};
        SCOPED_TRACE("stage " + std::to_string(stage));
        Harbour harbour(start);
        harbour.Step();
        game::CollectableObject& find = *harbour.Find(start.findIndex);
        ASSERT_FALSE(find.stages.empty());
        // The opened stage must be at the front of the find's list, with the stages before it
        // gone. The ASSERT above guards this index.
        EXPECT_EQ(find.stages[0].stageIndex, stage);
        EXPECT_TRUE(find.stages[0].stageEnabled);
        EXPECT_FALSE(find.boxCollider->Enabled()) << "it is not lying in the sea";
        EXPECT_EQ(harbour.GetManager().startStageIndex, stage);
        EXPECT_EQ(harbour.GetManager().objects.at(static_cast<std::size_t>(start.findIndex)).Get(),
                  &find);

        // The place of the stage in the order of kStages, looked up because the checks below ask
        // what has already been done to the find, which depends on that order and not on the
        // stage's index.
        const std::size_t position = [&] {
            for (std::size_t k = 0; k < kStages.size(); ++k) {
                if (kStages[k].index == stage) return k;
            }
            return kStages.size();
        }();
        auto* renderer = find.GetNode().GetComponent<engine::MeshRenderer>();
        const engine::Color dirt = renderer->Materials()[1]->GetColor(engine::properties::kColor);
        const engine::Color coat = renderer->Materials()[0]->GetColor(engine::properties::kColor);
        // Each of these four checks compares two truths, so it fails both when something is gone
        // too early and when it stays too long. At position 2 the mud must be null and the crust
        // still there, while the alphas of dirt and coat must both be other than zero.
        EXPECT_EQ(find.mud != nullptr, position <= 1) << "mud is gone after chiselling";
        EXPECT_EQ(dirt.a == 0.0f, position > 2) << "dirt is gone after washing";
        EXPECT_EQ(coat.a == 0.0f, position > 3) << "corrosion is gone after the bath";
        EXPECT_EQ(find.outerScrapes != nullptr, position <= 4) << "crust is gone after scraping";
        if (kStages[position].stage == Stage::Scraping) {
            // Where the bath leaves it: on the bench spot, the scraping stage's holder.
            const engine::Vec3 at = find.GetTransform().Position();
            const engine::Vec3 spot = harbour.Stage(stage).objectParent->Position();
            EXPECT_LT(glm::distance(at, spot), 1e-4f);
        }
    }
}

// Every build of the harbour, the first and each later one, ends with the finishing step
// (the app's tuning overrides): it finds the stages wired, and what it sets is played.
TEST(HarbourScene, EveryBuildEndsWithTheFinishingStep) {
    // The engine takes over the settings, analytics and log sink through unique_ptr, and has them
    // before StartHarbour is called.
    engine::Engine engine(7);
    engine.SetScreenSize(720, 1280);
    engine.SetSettings(std::make_unique<engine::MemorySettingsStore>());
    engine.SetAnalytics(std::make_unique<engine::RecordingAnalytics>());
    engine.Log().SetSink(std::make_unique<engine::RecordingLogSink>());
    auto content = std::make_shared<HarbourContent>();
    content->finds = ShippedBlueprints();
    int builds = 0;
    bool wired = false;
    // The callback holds builds and wired by reference and runs again for the second build, so
    // both must live until the last Step.
    StartHarbour(engine, content, [&](engine::Scene& scene) {
        ++builds;
        engine::Node* node = scene.FindNode("Throwing");
        auto* throwing = node != nullptr ? node->GetComponent<game::Throwing>() : nullptr;
        // The build is already counted by now. Returning early leaves wired false, so a missing
        // node or component shows up as a failed expectation below, not as a null access here.
        if (throwing == nullptr) return;
        // Noted inside the callback because the order is what matters: looking at the magnet after
        // the step could not tell whether it was wired before or after the finishing step.
        wired = throwing->magnet.Get() != nullptr;
        throwing->forceMultiplier = {2.5f, 2.0f};
    });
    engine.Step(kFrame);
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(wired) << "the harbour is wired before it is finished";
    engine::Node* node = engine.GetScene().FindNode("Throwing");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetComponent<game::Throwing>()->forceMultiplier, engine::Vec2(2.5f, 2.0f));
    EXPECT_EQ(game::CheckScene(engine), std::vector<std::string>{});

    engine.LoadScene(0);
    engine.Step(kFrame);
    // Counted only after the step, so it makes no difference whether LoadScene builds at once or
    // leaves it to the next frame.
    EXPECT_EQ(builds, 2);
}

}  // namespace
}  // namespace content::test
