#include "engine/physics/MeshCollider.h"

namespace engine {

void MeshCollider::SetMesh(MeshPtr mesh) {
    if (mesh == mesh_) return;
    mesh_ = std::move(mesh);
    GeometryChanged();
}

}  // namespace engine
