#pragma once

#include <vector>

#include "engine/graphics/Mesh.h"

namespace content {

// A find's mesh laid out on one square texture: every surface patch of it (a chart: a
// connected run of triangles, such as one face of a box or the side of a cylinder) gets
// its own rectangle of the texture, sized by the patch's size in metres, so that a
// texel covers about the same area everywhere and no two places share a texel. The
// dirt layer and the base colours are painted through this layout, and the washing
// stage's ray hits read it back.
struct AtlasMesh {
    // Flat-shaded (each triangle has its own three vertices and its face normal), one
    // part, texture coordinates in the atlas. Triangles of no area are left out.
    engine::MeshPtr mesh;
    std::vector<int> trianglePart;  // the look part (sub-mesh of the input) of each triangle
    float texelsPerMetre = 0.0f;    // along the surface, at the atlas's resolution
};

// Lays out `parts` (a mesh whose sub-meshes are the look's parts, with each primitive's
// own texture coordinates) on an atlas of `atlasSize` texels a side, keeping
// `paddingTexels` free around every chart. Deterministic.
AtlasMesh LayOutAtlas(const engine::Mesh& parts, int atlasSize, int paddingTexels);

}  // namespace content
