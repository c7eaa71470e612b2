#pragma once

#include "content/FindsCatalogue.h"
#include "engine/graphics/Mesh.h"

namespace content {

// The mesh of one look primitive in its own space (before its pose), with MeshBuilder's
// texture coordinates and normals. Every shape is a closed solid.
engine::MeshPtr BuildPartMesh(const LookPart& part);

// A bar of rectangular section bent about the z axis: its middle line is a circle arc
// of `radius` in the xy plane spanning `angleDegrees`, centred on +y; `width` across the
// bend, `depth` along z, `segments` along the bend (at least 2). Each of its six faces
// has its own vertices and the texture's whole square (u along the bend).
engine::MeshPtr BuildArcMesh(float radius, float width, float depth, float angleDegrees,
                             int segments);

// The pose of a look primitive as a matrix: scale, then rotation (Euler degrees), then
// translation.
engine::Mat4 PartTransform(const LookPart& part);

// Every primitive of the look under its pose, merged with one part (sub-mesh) per
// primitive, in order.
engine::MeshPtr BuildLookMesh(const Look& look, const std::string& name);

}  // namespace content
