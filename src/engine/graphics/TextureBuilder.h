#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "engine/graphics/Texture2D.h"

namespace engine {

class Random;

// How a noise texture looks. Each pixel blends `low` to `high` by the noise value.
struct NoiseTextureSettings {
    int width = 256;    // pixels
    int height = 256;   // pixels
    int cells = 8;      // noise cells across each side; the texture tiles seamlessly
    int octaves = 1;    // 1: plain value noise; more: fractal noise of that many octaves
    float gain = 0.5f;  // amplitude of each octave relative to the one before, 0 to 1
    Color low = Color::Black();
    Color high = Color::White();
    bool mipChain = true;
    std::string name = "Noise";
};

// Procedural textures for the harbour scene. Every texture comes back readable and
// applied (its uploaded form and mip levels are current). Sizes are clamped as
// Texture2D does; cells below 1 count as 1.
class TextureBuilder {
public:
    static TexturePtr Solid(int width, int height, Color color, std::string name = "Solid");
    // The same seed gives the same texture everywhere.
    static TexturePtr Noise(const NoiseTextureSettings& settings, std::uint32_t seed);
    // Seeded by one draw from the engine's generator.
    static TexturePtr Noise(const NoiseTextureSettings& settings, Random& random);
};

}  // namespace engine
