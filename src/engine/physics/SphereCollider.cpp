/*
 * Stores the sphere's radius and centre, replacing non-finite input before it reaches the shape.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>
#include <string>

#include "engine/runtime/Engine.h"

namespace engine {

void SphereCollider::SetRadius(float radius) {
    if (!std::isfinite(radius)) {
        GetEngine().Log().Warning("SphereCollider on '" + GetNode().Name() +
                                  "': radius is not finite; it reads as 0");
        radius = 0.0f;
    }
    // A negative radius is stored with its sign, and Radius() returns it so.
    radius_ = radius;
    GeometryChanged();
}

void SphereCollider::SetCenter(Vec3 center) {
    // One bad component resets all three: (1, NaN, 2) becomes (0, 0, 0).
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) {
        GetEngine().Log().Warning("SphereCollider on '" + GetNode().Name() +
                                  "': center is not finite; it reads as the node's origin");
        center = Vec3(0.0f);
    }
    center_ = center;
    GeometryChanged();
}

}  // namespace engine
