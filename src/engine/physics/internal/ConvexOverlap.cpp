#include "engine/physics/internal/ConvexOverlap.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

namespace engine {
namespace {

bool SphereSphere(const btSphereShape& a, const btTransform& ta, const btSphereShape& b,
                  const btTransform& tb, btScalar* gap) {
    const btScalar reach = a.getRadius() + b.getRadius();
    const btScalar squared = (ta.getOrigin() - tb.getOrigin()).length2();
    if (squared <= reach * reach) return true;
    if (gap != nullptr) *gap = std::sqrt(squared) - reach;
    return false;
}

bool SphereBox(const btSphereShape& sphere, const btTransform& ts, const btBoxShape& box,
               const btTransform& tb, btScalar* gap) {
    const btVector3 centre = tb.invXform(ts.getOrigin());
    const btVector3 half = box.getHalfExtentsWithMargin();
    btVector3 closest = centre;
    closest.setMax(-half);
    closest.setMin(half);
    const btScalar squared = (centre - closest).length2();
    const btScalar radius = sphere.getRadius();
    if (squared <= radius * radius) return true;
    if (gap != nullptr) *gap = std::sqrt(squared) - radius;
    return false;
}

// Separating axis test of two oriented boxes: 15 axes (3 + 3 face normals, 9 edge
// cross products). The gap is the widest separation along a unit axis; near-parallel
// edge pairs, whose cross product has no reliable direction, give none.
bool BoxBox(const btBoxShape& boxA, const btTransform& ta, const btBoxShape& boxB,
            const btTransform& tb, btScalar* gap) {
    const btVector3 a = boxA.getHalfExtentsWithMargin();
    const btVector3 b = boxB.getHalfExtentsWithMargin();
    const btMatrix3x3& basisA = ta.getBasis();
    const btMatrix3x3& basisB = tb.getBasis();
    const btVector3 axisA[3] = {basisA.getColumn(0), basisA.getColumn(1), basisA.getColumn(2)};
    const btVector3 axisB[3] = {basisB.getColumn(0), basisB.getColumn(1), basisB.getColumn(2)};
    btScalar r[3][3];
    btScalar absR[3][3];
    constexpr btScalar kParallel = 1e-6f;  // keeps near-parallel edge axes from lying
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = axisA[i].dot(axisB[j]);
            absR[i][j] = std::abs(r[i][j]) + kParallel;
        }
    }
    const btVector3 d = tb.getOrigin() - ta.getOrigin();
    const btScalar t[3] = {d.dot(axisA[0]), d.dot(axisA[1]), d.dot(axisA[2])};
    btScalar widest = 0.0f;
    bool separated = false;
    const auto axis = [&](btScalar distance, btScalar reach, btScalar length) {
        if (distance <= reach) return;
        separated = true;
        if (length > 1e-3f) widest = std::max(widest, (distance - reach) / length);
    };
    for (int i = 0; i < 3; ++i) {
        const btScalar rb = b[0] * absR[i][0] + b[1] * absR[i][1] + b[2] * absR[i][2];
        axis(std::abs(t[i]), a[i] + rb, 1.0f);
        if (separated && gap == nullptr) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const btScalar ra = a[0] * absR[0][j] + a[1] * absR[1][j] + a[2] * absR[2][j];
        const btScalar tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        axis(std::abs(tj), ra + b[j], 1.0f);
        if (separated && gap == nullptr) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const btScalar ra = a[i1] * absR[i2][j] + a[i2] * absR[i1][j];
            const btScalar rb = b[j1] * absR[i][j2] + b[j2] * absR[i][j1];
            const btScalar tij = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            // |axis A_i x B_j| = sin of the angle between them.
            axis(std::abs(tij), ra + rb,
                 std::sqrt(std::max(btScalar(0), 1.0f - r[i][j] * r[i][j])));
            if (separated && gap == nullptr) return false;
        }
    }
    if (!separated) return true;
    *gap = widest;
    return false;
}

bool General(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
             const btTransform& tb, btScalar* gap) {
    btGjkEpaSolver2::sResults results;
    const btVector3 guess = tb.getOrigin() - ta.getOrigin();
    if (!btGjkEpaSolver2::Distance(&a, ta, &b, tb, guess, results)) {
        // The cores overlap, or they touch so closely that the search gave up.
        return true;
    }
    const btScalar margins = a.getMargin() + b.getMargin();
    if (results.distance <= margins) return true;
    // The search stops within its accuracy of the true distance, from above.
    constexpr btScalar kSearchAccuracy = 1e-3f;
    if (gap != nullptr) *gap = std::max(btScalar(0), results.distance - margins - kSearchAccuracy);
    return false;
}

}  // namespace

bool ConvexOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                   const btTransform& tb, btScalar* gap) {
    const int typeA = a.getShapeType();
    const int typeB = b.getShapeType();
    if (typeA == SPHERE_SHAPE_PROXYTYPE && typeB == SPHERE_SHAPE_PROXYTYPE) {
        return SphereSphere(static_cast<const btSphereShape&>(a), ta,
                            static_cast<const btSphereShape&>(b), tb, gap);
    }
    if (typeA == SPHERE_SHAPE_PROXYTYPE && typeB == BOX_SHAPE_PROXYTYPE) {
        return SphereBox(static_cast<const btSphereShape&>(a), ta,
                         static_cast<const btBoxShape&>(b), tb, gap);
    }
    if (typeA == BOX_SHAPE_PROXYTYPE && typeB == SPHERE_SHAPE_PROXYTYPE) {
        return SphereBox(static_cast<const btSphereShape&>(b), tb,
                         static_cast<const btBoxShape&>(a), ta, gap);
    }
    if (typeA == BOX_SHAPE_PROXYTYPE && typeB == BOX_SHAPE_PROXYTYPE) {
        return BoxBox(static_cast<const btBoxShape&>(a), ta, static_cast<const btBoxShape&>(b), tb,
                      gap);
    }
    return General(a, ta, b, tb, gap);
}

}  // namespace engine
