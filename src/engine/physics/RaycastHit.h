#pragma once

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Ref.h"

namespace engine {

// What a ray or sphere cast met first.
struct RaycastHit {
    Vec3 point{0.0f};        // world position of the hit on the collider's surface
    Vec3 normal{0.0f};       // unit world surface normal there, facing the cast's origin side
    float distance = 0.0f;   // metres along the cast direction (a sphere cast: how far
                             // its centre travelled before touching)
    Ref<Collider> collider;  // reads as none once the collider is destroyed
    // The mesh's texture coordinate at `point`, interpolated across the hit triangle;
    // only ray casts on a mesh collider that keeps its triangles (and whose mesh has one
    // texture coordinate per vertex) have one.
    Vec2 textureCoord{0.0f};
    bool hasTextureCoord = false;
    int triangleIndex = -1;  // index of the hit triangle in the mesh, or -1
};

}  // namespace engine
