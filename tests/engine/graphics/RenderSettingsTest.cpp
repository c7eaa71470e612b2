/*
 * Checks the colours of a sky gradient, the share of distance fog, and how a scene's render
 * settings are found. Gradient and fog are plain values tested without an engine; the settings are
 * a component, so their test adds one to a node of a real scene. Gradient colours are compared
 * through Close, which allows for float rounding.
 */
#include "engine/graphics/RenderSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

::testing::AssertionResult Close(Color a, Color b) {
    // The largest of the four channel differences decides, so one channel that is off fails the
    // whole colour.
    const float d = std::max(
        {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
    if (d < 1e-5f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") vs (" << b.r << ", "
           << b.g << ", " << b.b << ", " << b.a << ")";
}

TEST(SkyGradient, RunsFromBottomThroughTheHorizonToTheTop) {
    SkyGradient sky;
    sky.top = {0.0f, 0.0f, 1.0f, 1.0f};
    sky.horizon = {1.0f, 1.0f, 1.0f, 1.0f};
    sky.bottom = {0.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_TRUE(Close(sky.At({0, 1, 0}), sky.top));
    EXPECT_TRUE(Close(sky.At({0, 5, 0}), sky.top)) << "any length";
    EXPECT_TRUE(Close(sky.At({1, 0, 0}), sky.horizon));
    EXPECT_TRUE(Close(sky.At({0, -1, 0}), sky.bottom));
    EXPECT_TRUE(Close(sky.At({0, 0, 0}), sky.horizon)) << "no direction";
    // 30 degrees up: s = 0.5, t = 1 - 0.5^3 = 0.875 of the way to the top.
    const Color up30 = sky.At({std::sqrt(3.0f), 1.0f, 0.0f});
    EXPECT_TRUE(Close(up30, {0.125f, 0.125f, 1.0f, 1.0f}));
    // 30 degrees down: the same share towards the bottom.
    EXPECT_TRUE(Close(sky.At({0.0f, -1.0f, std::sqrt(3.0f)}), {0.125f, 0.125f, 0.125f, 1.0f}));
}

TEST(DistanceFog, ShareRisesLinearlyFromStartToEndUpToTheMaximum) {
    DistanceFog fog;
    fog.startDistance = 10.0f;
    fog.endDistance = 30.0f;
    EXPECT_EQ(fog.Share(0.0f), 0.0f);
    EXPECT_EQ(fog.Share(10.0f), 0.0f);
    EXPECT_FLOAT_EQ(fog.Share(15.0f), 0.25f);
    EXPECT_EQ(fog.Share(30.0f), 1.0f);
    EXPECT_EQ(fog.Share(1000.0f), 1.0f);
    fog.maximum = 0.6f;
    // The maximum scales the share instead of cutting it off: halfway gives 0.5 * 0.6 = 0.3, where
    // a cap would leave 0.5.
    EXPECT_FLOAT_EQ(fog.Share(20.0f), 0.3f);
    EXPECT_FLOAT_EQ(fog.Share(90.0f), 0.6f);
    fog.maximum = 4.0f;
    EXPECT_EQ(fog.Share(90.0f), 1.0f) << "the maximum is held to 1";
    // An end at or before the start: a sharp edge at the start, never a division by 0.
    fog.maximum = 1.0f;
    fog.endDistance = 10.0f;
    EXPECT_EQ(fog.Share(9.9f), 0.0f);
    EXPECT_EQ(fog.Share(10.0f), 1.0f);
    // Start and end are both still 10 here, so this covers an infinite distance on the sharp edge.
    EXPECT_FALSE(std::isnan(fog.Share(std::numeric_limits<float>::infinity())));
}

TEST(RenderSettings, SkyAndFogAreOffUntilSwitchedOn) {
    Engine engine;
    EXPECT_EQ(RenderSettings::Find(engine.GetScene()), nullptr);
    EXPECT_EQ(RenderSettings::Ambient(engine.GetScene()), RenderSettings::kDefaultAmbient);
    auto& settings = engine.GetScene().CreateNode("Look").AddComponent<RenderSettings>();
    EXPECT_FALSE(settings.SkyEnabled());
    EXPECT_FALSE(settings.FogEnabled());
    EXPECT_EQ(RenderSettings::Find(engine.GetScene()), &settings);
    // The component stays on its node, yet Find passes over it.
    settings.SetEnabled(false);
    EXPECT_EQ(RenderSettings::Find(engine.GetScene()), nullptr) << "disabled settings count not";
}

}  // namespace
}  // namespace engine
