#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace app {

// A small 2-D painter for the game's pictures (its icon, the gear button): shapes given
// as inside tests over the unit square, composited one over another with straight alpha.
// Coordinates run from (0, 0) at the top-left corner to (1, 1) at the bottom-right, so a
// picture is the same at every size. Each pixel takes 4 x 4 samples, so edges are
// smooth down to 16-pixel icons.
class Raster {
public:
    static constexpr int kSamplesPerSide = 4;

    explicit Raster(int sizePixels);

    int Size() const { return size_; }

    // Paints `colour(x, y)` over every sample where `inside(x, y)`, only within the box
    // [x0, x1] x [y0, y1] (unit coordinates; the rest is not looked at).
    template <class Inside, class Paint>
    void Fill(float x0, float y0, float x1, float y1, Inside inside, Paint colour);

    // Straight-alpha 8-bit RGBA, rows from the top down (as PNG files and SDL surfaces
    // hold them).
    std::vector<std::uint8_t> Rgba() const;
    // The colour of a pixel (x right, y down).
    engine::Color At(int x, int y) const { return pixels_[Index(x, y)]; }

private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(size_) +
               static_cast<std::size_t>(x);
    }
    void Blend(int x, int y, engine::Color colour, float coverage);

    int size_;
    std::vector<engine::Color> pixels_;
};

template <class Inside, class Paint>
void Raster::Fill(float x0, float y0, float x1, float y1, Inside inside, Paint colour) {
    const float size = static_cast<float>(size_);
    const int px0 = std::clamp(static_cast<int>(std::floor(x0 * size)), 0, size_ - 1);
    const int py0 = std::clamp(static_cast<int>(std::floor(y0 * size)), 0, size_ - 1);
    const int px1 = std::clamp(static_cast<int>(std::ceil(x1 * size)), 0, size_);
    const int py1 = std::clamp(static_cast<int>(std::ceil(y1 * size)), 0, size_);
    constexpr float kStep = 1.0f / kSamplesPerSide;
    constexpr float kWeight = 1.0f / (kSamplesPerSide * kSamplesPerSide);
    for (int py = py0; py < py1; ++py) {
        for (int px = px0; px < px1; ++px) {
            float coverage = 0.0f;
            engine::Color sum{0.0f, 0.0f, 0.0f, 0.0f};
            for (int sy = 0; sy < kSamplesPerSide; ++sy) {
                const float y = (static_cast<float>(py) + (sy + 0.5f) * kStep) / size;
                for (int sx = 0; sx < kSamplesPerSide; ++sx) {
                    const float x = (static_cast<float>(px) + (sx + 0.5f) * kStep) / size;
                    if (!inside(x, y)) continue;
                    const engine::Color c = colour(x, y);
                    sum.r += c.r * c.a;
                    sum.g += c.g * c.a;
                    sum.b += c.b * c.a;
                    sum.a += c.a;
                    coverage += kWeight;
                }
            }
            if (coverage <= 0.0f || sum.a <= 0.0f) continue;
            // The samples' average colour (weighted by their alpha) and average alpha.
            const float samples = coverage / kWeight;
            const engine::Color average{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a,
                                        sum.a / samples};
            Blend(px, py, average, coverage);
        }
    }
}

// Shapes over the unit square, for Raster::Fill.
namespace shapes {

inline bool InCircle(float x, float y, float cx, float cy, float radius) {
    const float dx = x - cx;
    const float dy = y - cy;
    return dx * dx + dy * dy <= radius * radius;
}

// The rounded rectangle [x0, x1] x [y0, y1] with corners of `radius`.
inline bool InRoundedRect(float x, float y, float x0, float y0, float x1, float y1, float radius) {
    if (x < x0 || x > x1 || y < y0 || y > y1) return false;
    const float cx = std::clamp(x, x0 + radius, x1 - radius);
    const float cy = std::clamp(y, y0 + radius, y1 - radius);
    return InCircle(x, y, cx, cy, radius);
}

}  // namespace shapes

}  // namespace app
