/*
 * Keeps the prepared collision forms in step with the mesh: one given before creation is only
 * stored, and OnCreate prepares it.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Engine.h"

namespace engine {

void MeshCollider::SetMesh(MeshPtr mesh) {
    if (mesh == mesh_) return;
    mesh_ = std::move(mesh);
    // Comes before GeometryChanged, so prepared_ already matches mesh_ when the rebuild is asked
    // for.
    Prepare();
    GeometryChanged();
}

void MeshCollider::OnCreate() {
    created_ = true;
    Prepare();
}

void MeshCollider::Prepare() {
    prepared_.reset();
    if (mesh_ == nullptr || !created_) return;
    prepared_ = PhysicsWorld::Of(GetEngine()).PrepareMesh(mesh_);
}

}  // namespace engine
