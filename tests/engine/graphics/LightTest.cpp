/*
 * Checks how a light turns a requested shadow resolution into a usable one, and that its shadow
 * area is optional: absent at first, then a point with a radius, and absent again once cleared.
 */
#include "engine/graphics/Light.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

TEST(Light, ShadowResolutionIsAPowerOfTwoInItsRange) {
    Engine engine;
    auto& sun = engine.GetScene().CreateNode("Sun").AddComponent<Light>();
    EXPECT_FALSE(sun.CastsShadows());
    EXPECT_FALSE(sun.Area().has_value()) << "fitted to the view unless an area is set";
    // Requests round up, not to the nearest: 1025 becomes 2048. The result is then held between
    // 256 and 4096, so zero and negative requests give 256 and 9000 gives 4096.
    const std::pair<int, int> cases[] = {{2048, 2048}, {1000, 1024}, {1025, 2048}, {0, 256},
                                         {-7, 256},    {257, 512},   {9000, 4096}, {4096, 4096}};
    for (const auto& [asked, got] : cases) {
        sun.SetShadowResolution(asked);
        EXPECT_EQ(sun.ClampedShadowResolution(), got) << asked;
    }
    sun.SetShadowArea({{1, 2, 3}, 7.0f});
    ASSERT_TRUE(sun.Area().has_value());
    EXPECT_EQ(sun.Area()->radius, 7.0f);
    sun.ClearShadowArea();
    EXPECT_FALSE(sun.Area().has_value());
}

}  // namespace
}  // namespace engine
