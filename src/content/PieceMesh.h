#pragma once

#include "engine/core/Math.h"
#include "engine/graphics/Mesh.h"

namespace content {

// One loose piece of a find (a lump of its mud shell, a flake of its crust): a mesh
// about the piece's own middle, and where that middle sits on the find, in the find's
// own space.
struct PieceMesh {
    engine::MeshPtr mesh;
    engine::Vec3 localPosition{0.0f};
    engine::Quat localRotation = engine::kIdentityQuat;

    // A point of the piece's mesh in the find's space.
    engine::Vec3 ToFind(engine::Vec3 point) const { return localPosition + localRotation * point; }
};

}  // namespace content
