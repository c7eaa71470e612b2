#include "app/HeadlessLoop.h"

#include <gtest/gtest.h>

#include "engine/runtime/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace app {
namespace {

// Notes the screen size and the frame length each frame.
class Probe final : public engine::Component {
public:
    void OnUpdate() override {
        ++updates;
        width = GetEngine().ScreenWidth();
        height = GetEngine().ScreenHeight();
        lastDelta = GetTime().deltaTime;
    }
    int updates = 0;
    int width = 0;
    int height = 0;
    float lastDelta = 0.0f;
};

TEST(HeadlessLoop, StepsTheAskedNumberOfSixtiethsOnTheGivenScreen) {
    engine::Engine engine;
    engine::Ref<Probe> probe;
    engine.BuildScene(
        [&](engine::Scene& scene) { probe = scene.CreateNode("probe").AddComponent<Probe>(); });
    EXPECT_EQ(RunHeadless(engine, 90, 360, 640), 0);
    EXPECT_EQ(engine.GetTime().frameCount, 90u);
    EXPECT_NEAR(engine.GetTime().time, 1.5, 1e-4);
    EXPECT_EQ(engine.GetTime().fixedStepCount, 75u);  // 1.5 s of 0.02 s physics steps
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->updates, 90);
    EXPECT_EQ(probe->width, 360);
    EXPECT_EQ(probe->height, 640);
    EXPECT_FLOAT_EQ(probe->lastDelta, kFixedFrameSeconds);
}

}  // namespace
}  // namespace app
