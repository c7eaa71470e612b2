#pragma once

#include <optional>
#include <span>

#include "engine/core/Math.h"
#include "engine/graphics/Mesh.h"

namespace content {

// Distance along `direction` (need not be unit length; the result is in its units)
// from `origin` to triangle a, b, c, or none when the ray misses it or runs parallel
// to it. Both faces count; hits behind the origin do not.
std::optional<float> RayTriangle(engine::Vec3 origin, engine::Vec3 direction, engine::Vec3 a,
                                 engine::Vec3 b, engine::Vec3 c);

// The nearest hit of a ray on the triangles `triangles` (indices of triangles in `mesh`),
// as a distance and the triangle hit.
struct MeshHit {
    float distance = 0.0f;
    std::size_t triangle = 0;
};
std::optional<MeshHit> RayMesh(engine::Vec3 origin, engine::Vec3 direction,
                               const engine::Mesh& mesh, std::span<const std::size_t> triangles);

// Appends triangle a, b, c with three vertices of its own, its face normal and the given
// texture coordinates, wound so that its front faces `outward`.
void AddFacet(engine::Mesh& mesh, engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Vec2 uvA,
              engine::Vec2 uvB, engine::Vec2 uvC, engine::Vec3 outward);

}  // namespace content
