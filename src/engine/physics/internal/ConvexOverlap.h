#pragma once

#include <LinearMath/btScalar.h>
#include <LinearMath/btVector3.h>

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

// Whether `moving`, carried along the straight line from `from` to where `to` places it
// (turned as `to` turns it all the way), touches `still` at `pose` anywhere on the way,
// ends included. Pairs of boxes and spheres are decided exactly, by the same measure as
// ConvexOverlap; other shapes by sweeps of their cores (to about a millimetre), with a
// path that only grazes the other shape within that tolerance counting as apart.
bool SweptOverlap(const btConvexShape& moving, const btVector3& from, const btTransform& to,
                  const btConvexShape& still, const btTransform& pose);

}  // namespace engine
