#pragma once

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"

namespace engine {

// A box in its node's local space: `Center` and `Size` are local units, before the
// node's world scale. A size of 0 on an axis makes a flat box; negative sizes count as
// their magnitude and non-finite values are reported and read as 0.
class BoxCollider final : public Collider {
public:
    explicit BoxCollider(Vec3 size = Vec3(1.0f), Vec3 center = Vec3(0.0f))
        : Collider(ColliderShape::Box), size_(size), center_(center) {}

    Vec3 Size() const { return size_; }
    void SetSize(Vec3 size);
    Vec3 Center() const { return center_; }
    void SetCenter(Vec3 center);

private:
    Vec3 size_;
    Vec3 center_;
};

}  // namespace engine
