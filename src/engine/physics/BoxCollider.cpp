/*
 * Stores a new size or center with non-finite parts replaced by 0, then calls GeometryChanged so
 * that the collider's change is passed on.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>
#include <string>

#include "engine/runtime/Engine.h"

namespace engine {
namespace {

Vec3 Checked(const Component& owner, Vec3 value, const char* field) {
    bool finite = true;
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(value[i])) {
            // Axes are handled one by one, so (2, NaN, 1) becomes (2, 0, 1), and one warning
            // covers them all.
            value[i] = 0.0f;
            finite = false;
        }
    }
    if (!finite) {
        owner.GetEngine().Log().Warning("BoxCollider on '" + owner.GetNode().Name() +
                                        "': " + field + " is not finite; the bad parts read as 0");
    }
    return value;
}

}  // namespace

void BoxCollider::SetSize(Vec3 size) {
    size_ = Checked(*this, size, "size");
    GeometryChanged();
}

void BoxCollider::SetCenter(Vec3 center) {
    center_ = Checked(*this, center, "center");
    GeometryChanged();
}

}  // namespace engine
