#pragma once

#include "content/FindsCatalogue.h"
#include "content/LookMesh.h"
#include "content/TextureAtlas.h"

namespace content::test {

// Looks made in the test: a box and a low sphere, and their atlas as a find's is laid out.
inline LookPart Box(engine::Vec3 size, engine::Vec3 position = engine::Vec3(0.0f)) {
    LookPart part;
    part.shape = ShapeKind::Box;
    part.size = size;
    part.position = position;
    return part;
}

inline LookPart Sphere(float radius, engine::Vec3 position) {
    LookPart part;
    part.shape = ShapeKind::Sphere;
    part.radius = radius;
    part.segments = 10;
    part.rings = 6;
    part.position = position;
    return part;
}

inline AtlasMesh Atlas(const Look& look) {
    return LayOutAtlas(*BuildLookMesh(look, "Test"), 256, 3);
}

}  // namespace content::test
