/*
 * Lays out one box's atlas through the fixture and compares each triangle's area in texture space
 * with its area in metres. The ratio must be the same for all twelve triangles and agree with the
 * texel density the atlas reports. A last pass adds up the texture areas to see how tightly the
 * faces are packed.
 */
#include "content/TextureAtlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "LookFixture.h"

namespace content {
namespace {

using test::Atlas;
using test::Box;

using engine::Vec3;

// Texels cover the same area everywhere: each face of a box gets texture area in
// proportion to its size.
TEST(TextureAtlas, GivesEveryFaceTexelsInProportionToItsArea) {
    Look look;
    // Three different sides give faces of 0.02, 0.01 and 0.005 square metres, so equal patches for
    // all faces would fail.
    look.parts = {Box(Vec3(0.1f, 0.2f, 0.05f))};
    const AtlasMesh atlas = Atlas(look);
    const engine::Mesh& mesh = *atlas.mesh;
    ASSERT_EQ(mesh.TriangleCount(), 12u);
    std::vector<float> ratios;
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
        const engine::Vec2 a = mesh.uvs[mesh.indices[3 * t]];
        const engine::Vec2 b = mesh.uvs[mesh.indices[3 * t + 1]];
        const engine::Vec2 c = mesh.uvs[mesh.indices[3 * t + 2]];
        const float uvArea = std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        const float area =
            0.5f * glm::length(engine::FrontNormal(mesh.positions[mesh.indices[3 * t]],
                                                   mesh.positions[mesh.indices[3 * t + 1]],
                                                   mesh.positions[mesh.indices[3 * t + 2]]));
        ratios.push_back(uvArea / area);
    }
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    EXPECT_NEAR(*low / *high, 1.0f, 1e-3f);
    const float texelSide = 1.0f / atlas.texelsPerMetre;  // metres
    // The root of an area ratio is texture lengths per metre; times 256 it is texels per metre,
    // and times one texel's side it comes to 1.
    EXPECT_NEAR(std::sqrt(*high) * 256.0f * texelSide, 1.0f, 1e-3f);
    // The faces, packed, fill a fair share of the texture.
    float used = 0.0f;
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
        const engine::Vec2 a = mesh.uvs[mesh.indices[3 * t]];
        const engine::Vec2 b = mesh.uvs[mesh.indices[3 * t + 1]];
        const engine::Vec2 c = mesh.uvs[mesh.indices[3 * t + 2]];
        used += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    EXPECT_GT(used, 0.4f) << "share of the atlas in use";
}

}  // namespace
}  // namespace content
