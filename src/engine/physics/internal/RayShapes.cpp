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
    // In double precision: far from the sphere the square terms would otherwise swallow
    // the difference that places the hit.
    const double delta[3] = {double{to.x()} - from.x(), double{to.y()} - from.y(),
                             double{to.z()} - from.z()};
    const double offset[3] = {double{from.x()} - centre.x(), double{from.y()} - centre.y(),
                              double{from.z()} - centre.z()};
    const double length =
        std::sqrt(delta[0] * delta[0] + delta[1] * delta[1] + delta[2] * delta[2]);
    const double r = radius;
    if (!(length > 0.0) || !(r > 0.0)) return false;
    const double unit[3] = {delta[0] / length, delta[1] / length, delta[2] / length};
    const double along = offset[0] * unit[0] + offset[1] * unit[1] + offset[2] * unit[2];
    const double offsetSquared =
        offset[0] * offset[0] + offset[1] * offset[1] + offset[2] * offset[2];
    if (offsetSquared <= r * r) return false;  // starts inside or on the surface
    if (along >= 0.0) return false;            // heading away, from outside
    // The ray's nearest approach to the centre, measured directly rather than as the
    // difference of two large squares.
    double missSquared = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double miss = offset[i] - unit[i] * along;
        missSquared += miss * miss;
    }
    const double inside = r * r - missSquared;
    if (inside < 0.0) return false;
    const double distance = -along - std::sqrt(inside);
    const double fraction = distance / length;
    if (!(fraction > 0.0) || fraction > maxFraction) return false;
    hit.fraction = static_cast<btScalar>(fraction);
    btVector3 normal;
    for (int i = 0; i < 3; ++i) {
        normal[i] = static_cast<btScalar>((offset[i] + unit[i] * distance) / r);
    }
    hit.normal = normal;
    return true;
}

}  // namespace engine
