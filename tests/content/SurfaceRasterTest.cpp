#include "content/SurfaceRaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "LookFixture.h"

namespace content {
namespace {

using test::Atlas;
using test::Box;
using test::Sphere;

using engine::Vec3;

// A spot inside another part can never be sprayed: it must take no dirt, or the washing
// stage could never reach its share of the dirt.
TEST(SurfaceRaster, TellsWhichSpotsLieInsideAnotherPart) {
    Look look;
    look.parts = {Box(Vec3(0.2f)), Sphere(0.05f, Vec3(0.0f)), Sphere(0.05f, Vec3(0.1f, 0, 0))};
    const SurfaceRaster raster = RasteriseSurface(Atlas(look), 256);
    int texels[3] = {};
    int buried[3] = {};
    for (const SurfaceTexel& texel : raster.texels) {
        if (texel.part < 0) continue;
        const auto part = static_cast<std::size_t>(texel.part);
        ++texels[part];
        buried[part] += texel.buried ? 1 : 0;
        if (part == 0) {
            // The box is buried only where the second sphere covers its +x face; the
            // sphere being a polyhedron, its rim lies between 0.045 and 0.05 of its middle.
            const float fromMiddle = glm::length(texel.position - Vec3(0.1f, 0, 0));
            if (fromMiddle > 0.045f && fromMiddle < 0.05f) continue;
            const bool underSphere = texel.position.x > 0.099f && fromMiddle < 0.05f;
            EXPECT_EQ(texel.buried, underSphere)
                << texel.position.x << ", " << texel.position.y << ", " << texel.position.z;
        }
    }
    ASSERT_GT(texels[1], 0);
    EXPECT_EQ(buried[1], texels[1]);
    // The second sphere sticks out of the box's face by half.
    EXPECT_GT(buried[2], texels[2] / 3);
    EXPECT_LT(buried[2], 2 * texels[2] / 3);
}

}  // namespace
}  // namespace content
