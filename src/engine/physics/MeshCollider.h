#pragma once

#include "engine/graphics/Mesh.h"
#include "engine/physics/Collider.h"

namespace engine {

// A triangle mesh in its node's local space (positions and indices of the shared mesh;
// texture coordinates for ray hits).
//
// Static (no body) or on a kinematic body, it keeps its triangles: ray casts report
// the texture coordinate of the hit point, interpolated across the hit triangle, and
// both faces of a triangle are hit. On a dynamic body, or as a trigger, it acts as the
// convex hull of its vertices (dynamic bodies and trigger tests need convex shapes).
//
// A collider without a mesh, or whose mesh has no usable triangle, takes no part.
// Triangles naming a vertex that does not exist, or a vertex that is not finite, are
// reported once per mesh and left out.
class MeshCollider final : public Collider {
public:
    explicit MeshCollider(MeshPtr mesh = nullptr)
        : Collider(ColliderShape::Mesh), mesh_(std::move(mesh)) {}

    const MeshPtr& GetMesh() const { return mesh_; }
    void SetMesh(MeshPtr mesh);

private:
    MeshPtr mesh_;
};

}  // namespace engine
