#pragma once

#include <vector>

#include "content/TextureAtlas.h"
#include "engine/core/Math.h"

namespace content {

// What lies under each texel of a find's atlas: which look part, where on the find and
// facing which way, and whether that spot is buried inside another part (so no spray
// or spatula can ever reach it).
struct SurfaceTexel {
    int part = -1;  // -1: no surface under this texel (padding, unused atlas)
    engine::Vec3 position{0.0f};
    engine::Vec3 normal{0.0f};
    bool buried = false;
};

struct SurfaceRaster {
    int size = 0;                      // texels per side
    std::vector<SurfaceTexel> texels;  // texel (x, y) at x + size * y, row 0 at the bottom

    const SurfaceTexel& At(int x, int y) const {
        return texels[static_cast<std::size_t>(x) + static_cast<std::size_t>(size) * y];
    }
};

// Samples every texel centre of a `size` x `size` atlas that a triangle of the mesh
// covers, and tells for each whether it lies inside another part of the look (every
// look part being a closed solid).
SurfaceRaster RasteriseSurface(const AtlasMesh& atlas, int size);

}  // namespace content
