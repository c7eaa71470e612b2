/*
 * Paints a find's two square textures from a raster that tells, texel by texel, which look part
 * lies there and where on the surface it is. BuildBaseTexture colours the surface texels and lets
 * FillAround spread them outwards. BuildDirtTexture scores the texels DirtMayCover admits with
 * noise, takes a threshold from those scores and paints the texels that reach it. Both sample
 * noise at surface positions, not texture coordinates, so patterns run on across the seams between
 * the atlas's charts.
 */
#include "content/FindTextures.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "content/ValueNoise3.h"

namespace content {
namespace {

using engine::Color;
using engine::Texture2D;
using engine::TexturePtr;
using engine::Vec3;

constexpr int kFillPasses = 6;  // texels of colour spread around every chart

// The floor of 1e-3 keeps divisions by this extent finite when the box is empty or a point.
float LargestExtent(engine::Bounds bounds) {
    const Vec3 size = bounds.Size();
    return std::max({size.x, size.y, size.z, 1e-3f});
}

Color Scaled(Color c, float factor) {
    return {std::clamp(c.r * factor, 0.0f, 1.0f), std::clamp(c.g * factor, 0.0f, 1.0f),
            std::clamp(c.b * factor, 0.0f, 1.0f), c.a};
}

// Spreads the colour of filled texels into their empty neighbours, kFillPasses times.
void FillAround(std::vector<Color>& pixels, std::vector<bool>& filled, int size) {
    for (int pass = 0; pass < kFillPasses; ++pass) {
        // Each pass reads this snapshot, so colour moves one texel a pass. Reading `filled` itself
        // would let it run right along a whole row, or down a column, in a single pass.
        const std::vector<bool> before = filled;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const std::size_t i = static_cast<std::size_t>(x + size * y);
                if (before[i]) continue;
                const int nx[] = {x - 1, x + 1, x, x};
                const int ny[] = {y, y, y - 1, y + 1};
                for (int k = 0; k < 4; ++k) {
                    if (nx[k] < 0 || ny[k] < 0 || nx[k] >= size || ny[k] >= size) continue;
                    const std::size_t j = static_cast<std::size_t>(nx[k] + size * ny[k]);
                    if (!before[j]) continue;
                    pixels[i] = pixels[j];
                    filled[i] = true;
                    break;
                }
            }
        }
    }
}

TexturePtr MakeTexture(const std::vector<Color>& pixels, int size, std::string name) {
    auto texture = std::make_shared<Texture2D>(size, size, true, std::move(name));
    texture->SetWrap(engine::TextureWrap::Clamp);
    texture->SetPixels(pixels);
    texture->Apply();
    return texture;
}

}  // namespace

bool DirtMayCover(const SurfaceTexel& texel) {
    return texel.part >= 0 && !texel.buried && texel.normal.y > -0.55f;
}

TexturePtr BuildBaseTexture(const SurfaceRaster& raster, const Look& look, std::uint32_t seed,
                            engine::Bounds bounds, std::string name) {
    const int size = raster.size;
    const ValueNoise3 noise(seed ^ 0xba5e0001u);
    const float frequency = 14.0f / LargestExtent(bounds);
    // front() needs a look with at least one part. Its colour stays on the texels that spreading
    // does not reach.
    std::vector<Color> pixels(raster.texels.size(), look.parts.front().color);
    std::vector<bool> filled(raster.texels.size(), false);
    for (std::size_t i = 0; i < raster.texels.size(); ++i) {
        const SurfaceTexel& texel = raster.texels[i];
        if (texel.part < 0) continue;
        const Color base = look.parts[static_cast<std::size_t>(texel.part)].color;
        const float mottle = noise.Fractal(texel.position * frequency, 2);
        pixels[i] = Scaled(base, 0.9f + 0.2f * mottle);
        pixels[i].a = 1.0f;
        filled[i] = true;
    }
    FillAround(pixels, filled, size);
    return MakeTexture(pixels, size, std::move(name));
}

TexturePtr BuildDirtTexture(const SurfaceRaster& raster, const DirtRecipe& recipe,
                            engine::Bounds bounds, std::string name) {
    const int size = raster.size;
    const ValueNoise3 patches(recipe.seed);
    const ValueNoise3 grain(recipe.seed ^ 0xd1e7d1e7u);
    const float frequency = static_cast<float>(recipe.cells) / LargestExtent(bounds);

    // -1 marks the texels dirt may not cover; with nothing eligible the threshold stays 0 and they
    // are still passed over.
    std::vector<float> amount(raster.texels.size(), -1.0f);
    std::vector<float> eligible;
    for (std::size_t i = 0; i < raster.texels.size(); ++i) {
        const SurfaceTexel& texel = raster.texels[i];
        if (!DirtMayCover(texel)) continue;
        amount[i] = patches.Fractal(texel.position * frequency, 3);
        eligible.push_back(amount[i]);
    }
    // The patch threshold that leaves `coverage` of the reachable surface dirty.
    float threshold = 0.0f;
    if (!eligible.empty()) {
        const auto clean =
            std::min(eligible.size() - 1,
                     static_cast<std::size_t>(std::floor((1.0f - recipe.coverage) *
                                                         static_cast<float>(eligible.size()))));
        // With 1000 eligible texels and coverage 0.25 the index is 750, so the 250 scores from
        // there up turn dirty; ties at the threshold can add more. Only `eligible` is reordered,
        // while `amount` stays in texel order.
        std::nth_element(eligible.begin(), eligible.begin() + static_cast<std::ptrdiff_t>(clean),
                         eligible.end());
        threshold = eligible[clean];
    }
    const float span = std::max(1e-3f, 1.0f - threshold);

    // Clean texels keep the dirt's colour at alpha 0, so filtering at a patch's edge fades the
    // dirt without mixing in another colour.
    Color clean = recipe.color;
    clean.a = 0.0f;
    std::vector<Color> pixels(raster.texels.size(), clean);
    for (std::size_t i = 0; i < raster.texels.size(); ++i) {
        if (amount[i] < threshold) continue;
        // With a threshold of 0.5, a score of 0.6 gives depth 0.5 and alpha 0.775; from 0.7 up the
        // depth is 1.
        const float depth = std::clamp((amount[i] - threshold) / span * 2.5f, 0.0f, 1.0f);
        const float speckle = grain.Sample(raster.texels[i].position * (frequency * 6.0f));
        Color dirt = Scaled(recipe.color, 0.8f + 0.35f * speckle);
        dirt.a = kMinimumDirtAlpha + (0.95f - kMinimumDirtAlpha) * depth;
        pixels[i] = dirt;
    }
    return MakeTexture(pixels, size, std::move(name));
}

}  // namespace content
