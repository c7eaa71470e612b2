#pragma once

#include <memory>

#include "engine/graphics/Mesh.h"
#include "engine/physics/Collider.h"

namespace engine {

class MeshShape;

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
//
// The mesh's triangle tree is built when the collider is created (or given another
// mesh), enabled or not, and kept while the collider lives: a collider that is switched
// on in the middle of play (a find's mud when the chisel comes) costs no tree building
// in that frame.
class MeshCollider final : public Collider {
public:
    explicit MeshCollider(MeshPtr mesh = nullptr)
        : Collider(ColliderShape::Mesh), mesh_(std::move(mesh)) {}

    const MeshPtr& GetMesh() const { return mesh_; }
    void SetMesh(MeshPtr mesh);

    void OnCreate() override;

private:
    friend class PhysicsBodies;
    friend class WorldProbe;

    void Prepare();

    MeshPtr mesh_;
    std::shared_ptr<MeshShape> prepared_;  // the collision forms of mesh_, built ahead
    bool created_ = false;                 // in a scene: the world can be asked
};

}  // namespace engine
