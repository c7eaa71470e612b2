#pragma once

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"

namespace engine {

// A sphere in its node's local space. Under a non-uniform world scale the radius is
// scaled by the largest axis. A negative radius counts as its magnitude; a non-finite
// one is reported and reads as 0.
class SphereCollider final : public Collider {
public:
    explicit SphereCollider(float radius = 0.5f, Vec3 center = Vec3(0.0f))
        : Collider(ColliderShape::Sphere), radius_(radius), center_(center) {}

    float Radius() const { return radius_; }
    void SetRadius(float radius);
    Vec3 Center() const { return center_; }
    void SetCenter(Vec3 center);

private:
    float radius_;
    Vec3 center_;
};

}  // namespace engine
