#pragma once

#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

namespace engine {

// Exact ray tests against the two shapes most colliders are, in closed form. A ray is
// the segment from `from` to `to`; a hit lies at `fraction` of it, in (0, maxFraction],
// with the outward unit surface normal there in world space. A ray that starts inside
// the shape or on its surface does not hit it.
struct RayShapeHit {
    btScalar fraction = 1.0f;
    btVector3 normal{0, 0, 0};
};

// A box of half extents `half` placed at `pose`.
bool RayBox(const btVector3& from, const btVector3& to, const btVector3& half,
            const btTransform& pose, btScalar maxFraction, RayShapeHit& hit);

// A sphere of `radius` around `centre`.
bool RaySphere(const btVector3& from, const btVector3& to, const btVector3& centre, btScalar radius,
               btScalar maxFraction, RayShapeHit& hit);

}  // namespace engine
