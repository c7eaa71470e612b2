#include "engine/physics/internal/RayShapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

bool RayBox(const btVector3& from, const btVector3& to, const btVector3& half,
            const btTransform& pose, btScalar maxFraction, RayShapeHit& hit) {
    // In the box's own frame the box is the slab intersection |x_i| <= half_i.
    const btVector3 start = pose.invXform(from);
    const btVector3 delta = pose.invXform(to) - start;
    btScalar enter = -BT_LARGE_FLOAT;
    btScalar leave = BT_LARGE_FLOAT;
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        if (delta[i] == 0.0f) {
            // Parallel to this slab: inside it all along, or never.
            if (std::abs(start[i]) > half[i]) return false;
            continue;
        }
        const btScalar inverse = 1.0f / delta[i];
        btScalar near = (-half[i] - start[i]) * inverse;
        btScalar far = (half[i] - start[i]) * inverse;
        if (near > far) std::swap(near, far);
        if (near > enter) {
            enter = near;
            enterAxis = i;
        }
        leave = std::min(leave, far);
        if (enter > leave) return false;
    }
    // Starting inside or on the surface (or a ray that never leaves a slab it lies in,
    // which is inside that slab): no hit.
    if (enterAxis < 0 || !(enter > 0.0f) || enter > maxFraction) return false;
    btVector3 normal(0, 0, 0);
    normal[enterAxis] = delta[enterAxis] > 0.0f ? -1.0f : 1.0f;
    hit.fraction = enter;
    hit.normal = pose.getBasis() * normal;
    return true;
}

bool RaySphere(const btVector3& from, const btVector3& to, const btVector3& centre, btScalar radius,
               btScalar maxFraction, RayShapeHit& hit) {
    const btVector3 delta = to - from;
    const btScalar length = delta.length();
    if (!(length > 0.0f) || !(radius > 0.0f)) return false;
    const btVector3 unit = delta / length;
    const btVector3 offset = from - centre;
    const btScalar c = offset.length2() - radius * radius;
    if (c <= 0.0f) return false;  // starts inside or on the surface
    const btScalar b = offset.dot(unit);
    if (b >= 0.0f) return false;  // heading away from the centre, from outside
    const btScalar discriminant = b * b - c;
    if (discriminant < 0.0f) return false;
    const btScalar distance = -b - std::sqrt(discriminant);
    const btScalar fraction = distance / length;
    if (!(fraction > 0.0f) || fraction > maxFraction) return false;
    hit.fraction = fraction;
    hit.normal = (from + unit * distance - centre) / radius;
    return true;
}

}  // namespace engine
