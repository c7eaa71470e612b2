#pragma once

#include <cstdint>
#include <string>

#include "content/FindsCatalogue.h"
#include "content/SurfaceRaster.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Texture2D.h"

namespace content {

// Texels a side of a find's textures; the washing stage works on 256 x 256 dirt.
inline constexpr int kFindTextureSize = 256;

// Alpha of dirt is at least this, so that no dirty texel reads as washed (the washing
// stage marks washed texels with alpha 0.001) or shows too faintly to notice.
inline constexpr float kMinimumDirtAlpha = 0.6f;

// The find's clean look: each look part's base colour, a little mottled, painted
// through the atlas; texels under no surface take the colour of a close one, so that
// filtering never bleeds a foreign colour into a chart's edge.
engine::TexturePtr BuildBaseTexture(const SurfaceRaster& raster, const Look& look,
                                    std::uint32_t seed, engine::Bounds bounds, std::string name);

// The dirt layer: patches of the recipe's colour over `coverage` of the find's reachable
// surface (texels under a visible surface that does not face down), alpha
// kMinimumDirtAlpha to 0.95 there and exactly 0 everywhere else, so that the washing
// stage counts only what the player can spray.
engine::TexturePtr BuildDirtTexture(const SurfaceRaster& raster, const DirtRecipe& recipe,
                                    engine::Bounds bounds, std::string name);

// Whether the dirt layer may cover this texel.
bool DirtMayCover(const SurfaceTexel& texel);

}  // namespace content
