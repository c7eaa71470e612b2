#include "content/LookMesh.h"

#include <gtest/gtest.h>

#include <optional>

namespace content {
namespace {

using engine::Vec3;

// The bent bar is a closed solid facing out, of the volume of its annular sector.
TEST(LookMesh, ArcIsAClosedBarOfTheRightVolume) {
    const float radius = 0.06f;
    const float width = 0.02f;
    const float depth = 0.01f;
    const engine::MeshPtr arc = BuildArcMesh(radius, width, depth, 180.0f, 64);
    ASSERT_EQ(arc->FindProblem(), std::nullopt);
    float volume = 0.0f;
    for (std::size_t t = 0; t < arc->TriangleCount(); ++t) {
        const Vec3& a = arc->positions[arc->indices[3 * t]];
        const Vec3& b = arc->positions[arc->indices[3 * t + 1]];
        const Vec3& c = arc->positions[arc->indices[3 * t + 2]];
        volume -= glm::dot(a, glm::cross(b, c)) / 6.0f;  // positive when faces face out
    }
    const float outer = radius + width * 0.5f;
    const float inner = radius - width * 0.5f;
    const float expected = 0.5f * 3.14159265f * (outer * outer - inner * inner) * depth;
    EXPECT_NEAR(volume / expected, 1.0f, 0.01f);
    // Centred on +y: the bend's top is at the radius, its ends level with the middle.
    EXPECT_NEAR(arc->bounds.max.y, outer, 1e-5f);
    EXPECT_NEAR(arc->bounds.min.y, 0.0f, 1e-5f);
    EXPECT_NEAR(arc->bounds.max.x, outer, 1e-5f);
}

}  // namespace
}  // namespace content
