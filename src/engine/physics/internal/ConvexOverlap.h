#pragma once

#include <LinearMath/btScalar.h>

class btConvexShape;
class btTransform;

namespace engine {

// Whether two convex shapes at world poses overlap; touching counts. Boxes and spheres
// are tested exactly (separating axes, closest points); other convex shapes by the
// distance between their cores against the sum of their margins.
//
// When they do not overlap and `gap` is given, it receives a lower bound on the distance
// between them (exact for spheres, the widest separation along the tested axes for two
// boxes): moving either by less than that cannot make them touch.
bool ConvexOverlap(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                   const btTransform& poseB, btScalar* gap = nullptr);

}  // namespace engine
