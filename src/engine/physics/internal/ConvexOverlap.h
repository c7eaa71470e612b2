#pragma once

class btConvexShape;
class btTransform;

namespace engine {

// Whether two convex shapes at world poses overlap; touching counts. Boxes and spheres
// are tested exactly (separating axes, closest points); other convex shapes by the
// distance between their cores against the sum of their margins.
bool ConvexOverlap(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                   const btTransform& poseB);

}  // namespace engine
