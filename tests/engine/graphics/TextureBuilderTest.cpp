/*
 * Checks seeded value noise and the textures built from it. The noise test works on ValueNoise
 * alone, comparing equal and different seeds over many points and then at whole periods apart. The
 * texture tests go through TextureBuilder and read back the pixels, which PixelsOf copies into
 * vectors so that two textures compare by value. Reproducibility is tested with exact equality,
 * while blended colours get a small tolerance for float rounding.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/graphics/TextureBuilder.h"
#include "engine/graphics/ValueNoise.h"
#include "engine/services/Random.h"

namespace engine {
namespace {

std::vector<Color> PixelsOf(const Texture2D& t) {
    return {t.Pixels().begin(), t.Pixels().end()};
}

TEST(ValueNoise, IsDeterministicBoundedAndRepeatsWithItsPeriod) {
    const ValueNoise noise(1234u, 4);
    const ValueNoise same(1234u, 4);
    const ValueNoise other(1235u, 4);
    int differences = 0;
    float lo = 1.0f;
    float hi = 0.0f;
    // The walk runs from (-20, -30) to about (53.6, 91.4), so it covers negative coordinates and
    // many periods of 4.
    for (int i = 0; i < 200; ++i) {
        const float x = static_cast<float>(i) * 0.37f - 20.0f;
        const float y = static_cast<float>(i) * 0.61f - 30.0f;
        const float v = noise.Sample(x, y);
        EXPECT_EQ(v, same.Sample(x, y));
        if (v != other.Sample(x, y)) ++differences;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        EXPECT_GE(noise.Fractal(x, y, 5), 0.0f);
        EXPECT_LE(noise.Fractal(x, y, 5), 1.0f);
    }
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 1.0f);
    EXPECT_GT(hi - lo, 0.5f);  // it varies
    EXPECT_GT(differences, 190);

    // Whole periods away the noise repeats, at every octave.
    for (const float x : {0.25f, 1.5f, 3.75f}) {
        // The coordinates and offsets here are exact in binary, so adding a period loses no bits
        // and strict equality is fair.
        EXPECT_EQ(noise.Sample(x, 0.5f), noise.Sample(x + 4.0f, 0.5f));
        EXPECT_EQ(noise.Sample(x, 0.5f), noise.Sample(x, 0.5f - 8.0f));
        EXPECT_EQ(noise.Fractal(x, 0.5f, 4), noise.Fractal(x + 4.0f, 0.5f, 4));
    }
    EXPECT_EQ(noise.Fractal(1.3f, 2.7f, 1), noise.Sample(1.3f, 2.7f));
    // Zero octaves read the same as one.
    EXPECT_EQ(noise.Fractal(1.3f, 2.7f, 0), noise.Sample(1.3f, 2.7f));
    // Smooth: neighbouring samples are close.
    EXPECT_NEAR(noise.Sample(1.5f, 1.5f), noise.Sample(1.501f, 1.5f), 0.01f);
}

TEST(TextureBuilder, NoiseTexturesAreReproducibleFromTheSeedOrTheEngineGenerator) {
    NoiseTextureSettings settings;
    settings.width = 32;
    settings.height = 16;
    settings.cells = 4;
    settings.octaves = 3;
    settings.low = {0.1f, 0.2f, 0.3f, 1.0f};
    settings.high = {0.5f, 0.6f, 0.7f, 1.0f};
    settings.name = "water";

    const TexturePtr a = TextureBuilder::Noise(settings, 7u);
    const TexturePtr b = TextureBuilder::Noise(settings, 7u);
    EXPECT_EQ(a->Name(), "water");
    EXPECT_EQ(a->Width(), 32);
    EXPECT_EQ(a->Height(), 16);
    EXPECT_TRUE(a->IsReadable());
    EXPECT_EQ(a->Version(), 1u);  // applied
    EXPECT_EQ(PixelsOf(*a), PixelsOf(*b));
    float lo = 1.0f;
    float hi = 0.0f;
    for (const Color& c : a->Pixels()) {
        EXPECT_GE(c.r, 0.1f - 1e-6f);
        EXPECT_LE(c.r, 0.5f + 1e-6f);
        // Green lies 0.1 above red in both low and high, so the gap survives blending only if both
        // channels use the same factor.
        EXPECT_NEAR(c.g - c.r, 0.1f, 1e-5f);  // one blend factor for every channel
        lo = std::min(lo, c.r);
        hi = std::max(hi, c.r);
    }
    EXPECT_GT(hi - lo, 0.1f);
    EXPECT_NE(PixelsOf(*TextureBuilder::Noise(settings, 8u)), PixelsOf(*a));

    Random first(99);
    Random second(99);
    EXPECT_EQ(PixelsOf(*TextureBuilder::Noise(settings, first)),
              PixelsOf(*TextureBuilder::Noise(settings, second)));
    EXPECT_EQ(first.NextU32(), second.NextU32());  // each drew exactly as much
}

TEST(TextureBuilder, SolidTexturesAreOneColourAtEveryLevel) {
    const Color sand{0.9f, 0.8f, 0.6f, 1.0f};
    const TexturePtr t = TextureBuilder::Solid(4, 4, sand);
    for (const Color& c : t->Pixels()) EXPECT_EQ(c, sand);
    // MipCount() - 1 is the smallest level. 0.8 and 0.6 give 204 and 153 exactly, but 0.9 * 255 is
    // 229.5, a rounding tie, so red is left to ToByte.
    EXPECT_EQ(t->GetPixel32(0, 0, t->MipCount() - 1),
              (Color32{Texture2D::ToByte(0.9f), 204, 153, 255}));
}

}  // namespace
}  // namespace engine
