/*
 * Fills a new texture one pixel at a time through SetPixel, then uploads it with a single Apply,
 * so the mip levels are built once from finished pixels. Loops run to the texture's own Width and
 * Height because its constructor may have clamped the requested size.
 */
#include "engine/graphics/TextureBuilder.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/graphics/ValueNoise.h"
#include "engine/services/Random.h"

namespace engine {

TexturePtr TextureBuilder::Solid(int width, int height, Color color, std::string name) {
    auto texture = std::make_shared<Texture2D>(width, height, true, std::move(name));
    for (int y = 0; y < texture->Height(); ++y) {
        for (int x = 0; x < texture->Width(); ++x) texture->SetPixel(x, y, color);
    }
    texture->Apply();
    return texture;
}

TexturePtr TextureBuilder::Noise(const NoiseTextureSettings& settings, std::uint32_t seed) {
    auto texture = std::make_shared<Texture2D>(settings.width, settings.height, settings.mipChain,
                                               settings.name);
    // A count of 0 would turn off repetition in ValueNoise and make both scales zero.
    const int cells = std::max(1, settings.cells);
    const ValueNoise noise(seed, cells);
    const float sx = static_cast<float>(cells) / static_cast<float>(texture->Width());
    const float sy = static_cast<float>(cells) / static_cast<float>(texture->Height());
    for (int y = 0; y < texture->Height(); ++y) {
        for (int x = 0; x < texture->Width(); ++x) {
            // Samples at pixel centres: with 256 pixels and 8 cells, x = 0 reads 0.015625 and x =
            // 255 reads 7.984375, so the seam keeps the same step.
            const float value =
                noise.Fractal((static_cast<float>(x) + 0.5f) * sx,
                              (static_cast<float>(y) + 0.5f) * sy, settings.octaves, settings.gain);
            texture->SetPixel(x, y, Lerp(settings.low, settings.high, value));
        }
    }
    texture->Apply();
    return texture;
}

TexturePtr TextureBuilder::Noise(const NoiseTextureSettings& settings, Random& random) {
    return Noise(settings, random.NextU32());
}

}  // namespace engine
