#include "game/scenery/TurnClouds.h"

#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/GameFixture.h"
#include "game/flow/Manager.h"

namespace game::test {
namespace {

// The turn after `frames` frames from `start`, summed in single precision as the
// clouds do.
float TurnAfter(float start, int frames) {
    for (int i = 0; i < frames; ++i) start += TurnClouds::kStepDegrees;
    return start;
}

TEST(TurnClouds, TurnsByOneStepEveryFrameWhateverTheFrameLength) {
    SceneSetup setup;
    setup.extra = [](engine::Scene& scene, Manager*) {
        scene.CreateNode("Clouds").AddComponent<TurnClouds>();
        auto& tilted = scene.CreateNode("High clouds").AddComponent<TurnClouds>();
        tilted.turnValue = 359.995f;  // the scene may start it anywhere; it never wraps
        tilted.GetTransform().SetLocalEulerAngles({20.0f, 0.0f, 0.0f});
    };
    GameFixture game(setup);
    auto& clouds = *game.engine.GetScene().FindNode("Clouds")->GetComponent<TurnClouds>();
    auto& high = *game.engine.GetScene().FindNode("High clouds")->GetComponent<TurnClouds>();

    game.Step(60);  // one second at 60 frames per second: 0.6 degrees
    EXPECT_EQ(clouds.turnValue, TurnAfter(0.0f, 60));
    EXPECT_NEAR(clouds.turnValue, 0.6f, 1e-5f);
    EXPECT_NEAR(clouds.GetTransform().LocalEulerAngles().y, clouds.turnValue, 1e-4f);
    EXPECT_NEAR(clouds.GetTransform().LocalEulerAngles().x, 0.0f, 1e-4f);

    // The angles are (0, turn, 0): any tilt the scene gave is replaced.
    EXPECT_EQ(high.turnValue, TurnAfter(359.995f, 60));
    EXPECT_GT(high.turnValue, 360.0f);
    const engine::Vec3 highAngles = high.GetTransform().LocalEulerAngles();
    EXPECT_NEAR(highAngles.x, 0.0f, 1e-3f);
    EXPECT_NEAR(highAngles.y, engine::WrapDegrees(high.turnValue), 1e-3f);

    // A second at 30 frames per second turns half as far.
    const float before = clouds.turnValue;
    for (int i = 0; i < 30; ++i) game.engine.Step(1.0f / 30.0f);
    EXPECT_EQ(clouds.turnValue, TurnAfter(before, 30));
    EXPECT_NEAR(clouds.turnValue - before, 0.3f, 1e-5f);
}

}  // namespace
}  // namespace game::test
