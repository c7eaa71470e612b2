/*
 * Checks the drift of a water texture over several seconds of game time. The scene has two
 * surfaces that start from one shared material, and each must move only a copy of its own towards
 * a random target and back. The tests read the texture offset at the turning points, then check
 * that the shared material stays as it was and that destroying one surface stops its tween and
 * leaves the other running.
 */
#include "game/scenery/WaveCreator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Material.h"
#include "engine/graphics/MeshBuilder.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/PropertyId.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/GameFixture.h"
#include "game/flow/Manager.h"

namespace game::test {
namespace {

constexpr engine::PropertyId kMainTex = engine::properties::kMainTex;

// Two water surfaces drawing one shared material asset.
SceneSetup WithWater(std::shared_ptr<engine::MaterialPtr> shared) {
    SceneSetup setup;
    // The hook runs later, inside the fixture, so the test hands in a pointer to a pointer: the
    // hook fills the inner one and the test can then read the material through the outer one.
    setup.extra = [shared](engine::Scene& scene, Manager*) {
        *shared = std::make_shared<engine::Material>("Sea", engine::ShadingKind::Water);
        (*shared)->SetTextureOffset(kMainTex, {0.05f, 0.0f});
        for (const char* name : {"Bay", "Harbour"}) {
            engine::Node& node = scene.CreateNode(name);
            auto& renderer = node.AddComponent<engine::MeshRenderer>();
            renderer.SetMesh(engine::MeshBuilder::Plane());
            renderer.SetSharedMaterial(*shared);
            node.AddComponent<WaveCreator>();
        }
    };
    return setup;
}

// Returns the component by node name without a null check, so the name must be one the scene has
// created.
WaveCreator& Water(GameFixture& game, const char* name) {
    return *game.engine.GetScene().FindNode(name)->GetComponent<WaveCreator>();
}

TEST(WaveCreator, EachSurfaceDriftsItsOwnCopyToItsOwnTargetAndBack) {
    auto shared = std::make_shared<engine::MaterialPtr>();
    GameFixture game(WithWater(shared));
    // The first frame lets the surfaces take their copies and choose their targets, which are read
    // below.
    game.Step();
    WaveCreator& bay = Water(game, "Bay");
    WaveCreator& harbour = Water(game, "Harbour");

    // Each takes its renderer's own copy; the shared asset never moves.
    ASSERT_NE(bay.waterMaterial, nullptr);
    ASSERT_NE(harbour.waterMaterial, nullptr);
    EXPECT_NE(bay.waterMaterial, *shared);
    EXPECT_NE(bay.waterMaterial, harbour.waterMaterial);
    EXPECT_EQ(bay.waterMaterial, bay.GetNode().GetComponent<engine::MeshRenderer>()->Material());

    // Targets of their own, drawn from the engine's generator, within 0.1 either way.
    const engine::Vec2 bayTarget = bay.DriftTarget();
    const engine::Vec2 harbourTarget = harbour.DriftTarget();
    EXPECT_NE(bayTarget, harbourTarget);
    for (const engine::Vec2 target : {bayTarget, harbourTarget}) {
        EXPECT_LE(std::abs(target.x), WaveCreator::kDriftRange);
        EXPECT_LE(std::abs(target.y), WaveCreator::kDriftRange);
    }

    // 3 s out (in-out sine: flat at the turn), 3 s back to where each copy began.
    game.StepSeconds(3.0f);
    for (WaveCreator* water : {&bay, &harbour}) {
        const engine::Vec2 offset = water->waterMaterial->GetTextureOffset(kMainTex);
        // Being one frame of 1/60 s away from the turn hardly matters. The longest travel on an
        // axis is 0.15, from 0.05 to -0.1, and the sine curve is then only about 0.00001 short of
        // its end.
        EXPECT_NEAR(offset.x, water->DriftTarget().x, 1e-4f);
        EXPECT_NEAR(offset.y, water->DriftTarget().y, 1e-4f);
    }
    game.StepSeconds(3.0f);
    for (WaveCreator* water : {&bay, &harbour}) {
        const engine::Vec2 offset = water->waterMaterial->GetTextureOffset(kMainTex);
        // The material began at 0.05 and not at zero, so this tells a return to the starting
        // offset from a reset to zero.
        EXPECT_NEAR(offset.x, 0.05f, 1e-4f);
        EXPECT_NEAR(offset.y, 0.0f, 1e-4f);
    }
    game.StepSeconds(1.5f);  // and on, forever
    // The y offset is used because it began at 0, so any clear value there means that the second
    // round is under way.
    EXPECT_GT(std::abs(bay.waterMaterial->GetTextureOffset(kMainTex).y), 1e-4f);
    EXPECT_EQ((*shared)->GetTextureOffset(kMainTex), engine::Vec2(0.05f, 0.0f));

    // The same seed draws the same targets.
    auto again = std::make_shared<engine::MaterialPtr>();
    GameFixture replay(WithWater(again));
    replay.Step();
    // Each fixture has an engine of its own, and the surfaces are created in the same order in
    // both, so the random draws fall to the same names.
    EXPECT_EQ(Water(replay, "Bay").DriftTarget(), bayTarget);
    EXPECT_EQ(Water(replay, "Harbour").DriftTarget(), harbourTarget);
}

TEST(WaveCreator, TheEndlessDriftEndsWithItsComponent) {
    auto shared = std::make_shared<engine::MaterialPtr>();
    GameFixture game(WithWater(shared));
    game.Step(10);
    WaveCreator& bay = Water(game, "Bay");
    // Holding a pointer of its own keeps the material alive after the node is gone, so its offset
    // can still be read.
    const engine::MaterialPtr copy = bay.waterMaterial;
    const std::size_t running = game.engine.Tweens().ActiveCount();
    EXPECT_TRUE(game.engine.Tweens().IsTweening(bay));

    bay.GetNode().Destroy();
    game.Step();
    // The count is compared with the earlier one rather than with a fixed number, so other tweens
    // in the scene do not matter.
    EXPECT_EQ(game.engine.Tweens().ActiveCount(), running - 1);
    const engine::Vec2 left = copy->GetTextureOffset(kMainTex);
    const engine::MaterialPtr harbour = Water(game, "Harbour").waterMaterial;
    const engine::Vec2 harbourBefore = harbour->GetTextureOffset(kMainTex);
    game.Step(30);
    EXPECT_EQ(copy->GetTextureOffset(kMainTex), left);
    // The other surface must still be moving, which shows that only the destroyed one lost its
    // tween.
    EXPECT_NE(harbour->GetTextureOffset(kMainTex), harbourBefore);
}

TEST(WaveCreator, ASurfaceWithoutAMaterialIsASceneFault) {
    SceneSetup setup;
    setup.extra = [](engine::Scene& scene, Manager*) {
        scene.CreateNode("Puddle").AddComponent<WaveCreator>();
    };
    GameFixture game(setup);
    game.Step();
    EXPECT_EQ(game.GetManager().SceneFaults(),
              std::vector<std::string>{"scene check: WaveCreator 'Puddle': no MeshRenderer with "
                                       "a material on its node to drift"});
    // The component must also cope with the missing renderer in the frame that was run, leaving
    // its material null.
    EXPECT_EQ(Water(game, "Puddle").waterMaterial, nullptr);
}

}  // namespace
}  // namespace game::test
