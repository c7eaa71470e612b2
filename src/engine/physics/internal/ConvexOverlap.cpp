#include "engine/physics/internal/ConvexOverlap.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkConvexCast.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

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

// The 15 candidate separating axes of two oriented boxes A and B (3 + 3 face normals, 9
// edge cross products), with vectors given in A's frame. Near-parallel edge pairs get a
// small allowance so that their degenerate cross products never claim a separation.
class BoxAxes {
public:
    static constexpr int kCount = 15;

    BoxAxes(const btBoxShape& boxA, const btMatrix3x3& basisA, const btBoxShape& boxB,
            const btMatrix3x3& basisB)
        : a_(boxA.getHalfExtentsWithMargin()), b_(boxB.getHalfExtentsWithMargin()) {
        constexpr btScalar kParallel = 1e-6f;
        for (int i = 0; i < 3; ++i) {
            axisA_[i] = basisA.getColumn(i);
            for (int j = 0; j < 3; ++j) {
                r_[i][j] = axisA_[i].dot(basisB.getColumn(j));
                absR_[i][j] = std::abs(r_[i][j]) + kParallel;
            }
        }
    }

    void InFrameOfA(const btVector3& v, btScalar out[3]) const {
        for (int i = 0; i < 3; ++i) out[i] = v.dot(axisA_[i]);
    }
    // Projection onto axis k of a vector in A's frame (unnormalised for edge axes).
    btScalar Project(int k, const btScalar v[3]) const {
        if (k < 3) return v[k];
        if (k < 6) return v[0] * r_[0][k - 3] + v[1] * r_[1][k - 3] + v[2] * r_[2][k - 3];
        const int i = (k - 6) / 3;
        const int j = (k - 6) % 3;
        return v[(i + 2) % 3] * r_[(i + 1) % 3][j] - v[(i + 1) % 3] * r_[(i + 2) % 3][j];
    }
    // Half the boxes' combined extent along axis k, in the units of Project.
    btScalar Reach(int k) const {
        if (k < 3) return a_[k] + b_[0] * absR_[k][0] + b_[1] * absR_[k][1] + b_[2] * absR_[k][2];
        if (k < 6) {
            const int j = k - 3;
            return a_[0] * absR_[0][j] + a_[1] * absR_[1][j] + a_[2] * absR_[2][j] + b_[j];
        }
        const int i = (k - 6) / 3;
        const int j = (k - 6) % 3;
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        const int j1 = (j + 1) % 3;
        const int j2 = (j + 2) % 3;
        return a_[i1] * absR_[i2][j] + a_[i2] * absR_[i1][j] + b_[j1] * absR_[i][j2] +
               b_[j2] * absR_[i][j1];
    }
    // The length of axis k: 1 for faces, the sine of the angle between the edges else.
    btScalar Length(int k) const {
        if (k < 6) return 1.0f;
        const btScalar c = r_[(k - 6) / 3][(k - 6) % 3];
        return std::sqrt(std::max(btScalar(0), 1.0f - c * c));
    }

private:
    btVector3 a_;
    btVector3 b_;
    btVector3 axisA_[3];
    btScalar r_[3][3];
    btScalar absR_[3][3];
};

// Separating axis test of two oriented boxes. The gap is the widest separation along a
// unit axis; near-parallel edge pairs, whose cross product has no reliable direction,
// give none.
bool BoxBox(const btBoxShape& boxA, const btTransform& ta, const btBoxShape& boxB,
            const btTransform& tb, btScalar* gap) {
    const BoxAxes axes(boxA, ta.getBasis(), boxB, tb.getBasis());
    btScalar t[3];
    axes.InFrameOfA(tb.getOrigin() - ta.getOrigin(), t);
    btScalar widest = 0.0f;
    bool separated = false;
    for (int k = 0; k < BoxAxes::kCount; ++k) {
        const btScalar distance = std::abs(axes.Project(k, t));
        const btScalar reach = axes.Reach(k);
        if (distance <= reach) continue;
        if (gap == nullptr) return false;
        separated = true;
        const btScalar length = axes.Length(k);
        if (length > 1e-3f) widest = std::max(widest, (distance - reach) / length);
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

// ---- Swept --------------------------------------------------------------------------------

// The parameter interval [lo, hi] in which |p - q s| <= reach, intersected into the one
// given; false once it is empty.
bool Narrow(btScalar p, btScalar q, btScalar reach, btScalar& lo, btScalar& hi) {
    if (std::abs(q) < 1e-12f) return std::abs(p) <= reach;
    btScalar enter = (p - reach) / q;
    btScalar leave = (p + reach) / q;
    if (enter > leave) std::swap(enter, leave);
    lo = std::max(lo, enter);
    hi = std::min(hi, leave);
    return lo <= hi;
}

// Box A moves by `motion` (keeping the orientation of `ta`) from `ta`: whether it meets box
// B on the way. At each point of the way the axes are those of BoxBox and every
// projection of the offset between the two centres changes linearly; they meet where the
// intervals in which each axis overlaps have a common point.
bool BoxBoxSwept(const btBoxShape& boxA, const btTransform& ta, const btVector3& motion,
                 const btBoxShape& boxB, const btTransform& tb) {
    const BoxAxes axes(boxA, ta.getBasis(), boxB, tb.getBasis());
    btScalar t[3];
    btScalar m[3];
    axes.InFrameOfA(tb.getOrigin() - ta.getOrigin(), t);
    axes.InFrameOfA(motion, m);
    btScalar lo = 0.0f;
    btScalar hi = 1.0f;
    for (int k = 0; k < BoxAxes::kCount; ++k) {
        if (!Narrow(axes.Project(k, t), axes.Project(k, m), axes.Reach(k), lo, hi)) return false;
    }
    return true;
}

// The least squared distance from the point `p + d s`, s in [0, 1], to the box |x_i| <= h_i.
// The distance is piecewise quadratic in s, with pieces bounded where the point crosses a
// face plane: each piece's minimum is found in closed form and measured as SphereBox does.
btScalar SegmentBoxDistance2(const btVector3& p, const btVector3& d, const btVector3& h) {
    btScalar cuts[8] = {0.0f, 1.0f};
    int count = 2;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0.0f) continue;
        for (const btScalar bound : {-h[i], h[i]}) {
            const btScalar s = (bound - p[i]) / d[i];
            if (s > 0.0f && s < 1.0f) cuts[count++] = s;
        }
    }
    for (int i = 1; i < count; ++i) {  // at most eight: insertion sort
        for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
    }
    const auto distance2 = [&](btScalar s) {
        const btVector3 point = p + d * s;
        btVector3 closest = point;
        closest.setMax(-h);
        closest.setMin(h);
        return (point - closest).length2();
    };
    btScalar best = distance2(0.0f);
    for (int k = 0; k + 1 < count; ++k) {
        const btScalar lo = cuts[k];
        const btScalar hi = cuts[k + 1];
        if (!(hi > lo)) continue;
        const btScalar middle = 0.5f * (lo + hi);
        btScalar slope = 0.0f;
        btScalar curvature = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const btScalar c = p[i] + d[i] * middle;
            if (c < -h[i]) {
                slope += d[i] * (p[i] + h[i]);
                curvature += d[i] * d[i];
            } else if (c > h[i]) {
                slope += d[i] * (p[i] - h[i]);
                curvature += d[i] * d[i];
            }
        }
        const btScalar s = curvature > 0.0f ? std::clamp(-slope / curvature, lo, hi) : lo;
        best = std::min(best, std::min(distance2(s), distance2(hi)));
    }
    return best;
}

// A sphere whose centre runs from `from` to `to` against a box at `pose` (or, seen from
// a moving box, a still sphere's centre running the other way).
bool SphereBoxSwept(btScalar radius, const btVector3& from, const btVector3& to,
                    const btBoxShape& box, const btTransform& pose) {
    const btVector3 start = pose.invXform(from);
    const btVector3 end = pose.invXform(to);
    return SegmentBoxDistance2(start, end - start, box.getHalfExtentsWithMargin()) <=
           radius * radius;
}

bool SphereSphereSwept(btScalar reach, const btVector3& from, const btVector3& motion,
                       const btVector3& centre) {
    const btVector3 offset = from - centre;
    const btScalar length2 = motion.length2();
    const btScalar s = length2 > 0.0f
                           ? std::clamp(-offset.dot(motion) / length2, btScalar(0), btScalar(1))
                           : btScalar(0);
    return (offset + motion * s).length2() <= reach * reach;
}

// Any two convex shapes: the first touch of a sweep going forwards and of one going back
// bound where the way runs through the other shape; the middle of that stretch must
// overlap exactly.
bool GeneralSwept(const btConvexShape& moving, const btTransform& from, const btTransform& to,
                  const btConvexShape& still, const btTransform& pose) {
    btVoronoiSimplexSolver simplex;
    btGjkConvexCast forward(&moving, &still, &simplex);
    btConvexCast::CastResult entering;
    if (!forward.calcTimeOfImpact(from, to, pose, pose, entering)) return false;
    btGjkConvexCast backward(&moving, &still, &simplex);
    btConvexCast::CastResult leaving;
    if (!backward.calcTimeOfImpact(to, from, pose, pose, leaving)) return false;
    const btScalar middle = 0.5f * (entering.m_fraction + (1.0f - leaving.m_fraction));
    btTransform through(to.getBasis());
    through.getOrigin().setInterpolate3(from.getOrigin(), to.getOrigin(), middle);
    return ConvexOverlap(moving, through, still, pose);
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

bool SweptOverlap(const btConvexShape& moving, const btVector3& from, const btTransform& to,
                  const btConvexShape& still, const btTransform& pose) {
    const btTransform start(to.getBasis(), from);
    if (ConvexOverlap(moving, start, still, pose) || ConvexOverlap(moving, to, still, pose)) {
        return true;
    }
    const btVector3 motion = to.getOrigin() - from;
    const int typeMoving = moving.getShapeType();
    const int typeStill = still.getShapeType();
    if (typeMoving == SPHERE_SHAPE_PROXYTYPE && typeStill == SPHERE_SHAPE_PROXYTYPE) {
        const btScalar reach = static_cast<const btSphereShape&>(moving).getRadius() +
                               static_cast<const btSphereShape&>(still).getRadius();
        return SphereSphereSwept(reach, from, motion, pose.getOrigin());
    }
    if (typeMoving == SPHERE_SHAPE_PROXYTYPE && typeStill == BOX_SHAPE_PROXYTYPE) {
        return SphereBoxSwept(static_cast<const btSphereShape&>(moving).getRadius(), from,
                              to.getOrigin(), static_cast<const btBoxShape&>(still), pose);
    }
    if (typeMoving == BOX_SHAPE_PROXYTYPE && typeStill == SPHERE_SHAPE_PROXYTYPE) {
        // As the box sees it, the sphere's centre runs the other way.
        return SphereBoxSwept(static_cast<const btSphereShape&>(still).getRadius(),
                              pose.getOrigin(), pose.getOrigin() - motion,
                              static_cast<const btBoxShape&>(moving), start);
    }
    if (typeMoving == BOX_SHAPE_PROXYTYPE && typeStill == BOX_SHAPE_PROXYTYPE) {
        return BoxBoxSwept(static_cast<const btBoxShape&>(moving), start, motion,
                           static_cast<const btBoxShape&>(still), pose);
    }
    return GeneralSwept(moving, start, to, still, pose);
}

}  // namespace engine
