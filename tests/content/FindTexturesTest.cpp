/*
 * Rasterises a box with a small sphere buried at its centre, builds dirt over it at full coverage,
 * and checks texel by texel that the dirt lands only on exposed surface.
 */
#include "content/FindTextures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/SurfaceRaster.h"

#include "LookFixture.h"

namespace content {
namespace {

using test::Atlas;
using test::Box;
using test::Sphere;

using engine::Vec3;

TEST(FindTextures, PutNoDirtOnBuriedOrDownwardFacingSpots) {
    Look look;
    // At radius 0.05 the sphere lies wholly inside the box, so part 1 has no exposed spot.
    look.parts = {Box(Vec3(0.2f)), Sphere(0.05f, Vec3(0.0f))};
    const AtlasMesh atlas = Atlas(look);
    const SurfaceRaster raster = RasteriseSurface(atlas, 256);
    DirtRecipe recipe;
    recipe.coverage = 1.0f;
    const engine::TexturePtr dirt = BuildDirtTexture(raster, recipe, atlas.mesh->bounds, "Dirt");
    int covered = 0;
    int dirty = 0;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const SurfaceTexel& texel = raster.At(x, y);
            const bool hasDirt = dirt->GetPixel(x, y).a > 0.0f;
            if (texel.part < 0) {
                ASSERT_FALSE(hasDirt) << "dirt off the surface at " << x << ", " << y;
                continue;
            }
            ++covered;
            dirty += hasDirt ? 1 : 0;
            if (texel.part == 1) {
                ASSERT_FALSE(hasDirt) << "dirt on the buried sphere";
            }
            if (texel.normal.y < -0.9f) {
                ASSERT_FALSE(hasDirt) << "dirt on the box's bottom";
            }
            // Box normals with y from -0.9 to -0.5 are left unjudged; the upright sides, at y = 0,
            // must be dirty.
            if (texel.part == 0 && texel.normal.y > -0.5f) {
                ASSERT_TRUE(hasDirt) << x << ", " << y;
            }
        }
    }
    // More than 16384 of the 65536 texels must be covered, or the loop proved little.
    EXPECT_GT(covered, 256 * 256 / 4);
    EXPECT_GT(dirty, covered / 2);
}

}  // namespace
}  // namespace content
