/*
 * Intersects rays with mesh triangles and appends flat-shaded triangles. RayMesh keeps the nearest
 * of RayTriangle's hits; AddFacet works alone and needs positions, normals and uvs equally long,
 * since one index addresses all three.
 */
#include "content/Geometry.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace content {

using engine::Vec3;

std::optional<float> RayTriangle(Vec3 origin, Vec3 direction, Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 edge1 = b - a;
    const Vec3 edge2 = c - a;
    const Vec3 p = glm::cross(direction, edge2);
    const float det = glm::dot(edge1, p);
    const float scale = glm::length(edge1) * glm::length(edge2) * glm::length(direction);
    // The bound scales with the edge and direction lengths, so triangle size does not sway the
    // parallel test; the negated comparison also rejects zero-area triangles and NaN.
    if (!(std::abs(det) > 1e-9f * scale)) return std::nullopt;
    const float inverse = 1.0f / det;
    const Vec3 s = origin - a;
    const float u = glm::dot(s, p) * inverse;
    if (u < 0.0f || u > 1.0f) return std::nullopt;
    const Vec3 q = glm::cross(s, edge1);
    const float v = glm::dot(direction, q) * inverse;
    // The weights of b and c: 0.7 and 0.5 sum to 1.2, past edge bc.
    if (v < 0.0f || u + v > 1.0f) return std::nullopt;
    const float t = glm::dot(edge2, q) * inverse;
    if (!(t > 0.0f)) return std::nullopt;
    return t;
}

std::optional<MeshHit> RayMesh(Vec3 origin, Vec3 direction, const engine::Mesh& mesh,
                               std::span<const std::size_t> triangles) {
    std::optional<MeshHit> nearest;
    for (const std::size_t t : triangles) {
        const Vec3& a = mesh.positions[mesh.indices[3 * t]];
        const Vec3& b = mesh.positions[mesh.indices[3 * t + 1]];
        const Vec3& c = mesh.positions[mesh.indices[3 * t + 2]];
        const std::optional<float> hit = RayTriangle(origin, direction, a, b, c);
        // On equal distances the triangle listed first stays.
        if (hit && (!nearest || *hit < nearest->distance)) nearest = MeshHit{*hit, t};
    }
    return nearest;
}

void AddFacet(engine::Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, engine::Vec2 uvA, engine::Vec2 uvB,
              engine::Vec2 uvC, Vec3 outward) {
    Vec3 front = engine::FrontNormal(a, b, c);
    if (glm::dot(front, outward) < 0.0f) {
        // Swapping two corners reverses the winding; their texture coordinates must move along.
        std::swap(b, c);
        std::swap(uvB, uvC);
        front = -front;
    }
    const float length = glm::length(front);
    // A zero-area facet gets +y, avoiding division by zero.
    const Vec3 normal = length > 0.0f ? front / length : Vec3(0, 1, 0);
    // Read before the insert: with 6 vertices present, the indices become 6, 7, 8.
    const auto first = static_cast<std::uint32_t>(mesh.positions.size());
    mesh.positions.insert(mesh.positions.end(), {a, b, c});
    mesh.normals.insert(mesh.normals.end(), {normal, normal, normal});
    mesh.uvs.insert(mesh.uvs.end(), {uvA, uvB, uvC});
    mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 2});
}

}  // namespace content
