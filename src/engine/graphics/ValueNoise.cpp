/*
 * Computes repeatable noise by hashing lattice corners with the seed and blending the four around
 * a point. Sample takes one such octave; Fractal adds several, each with its own seed and period,
 * and divides by their total weight. Nothing is stored beyond seed and period, so results don't
 * depend on call order.
 */
#include "engine/graphics/ValueNoise.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/services/Random.h"

namespace engine {
namespace {

// A 32-bit integer mix with good avalanche (every input bit affects every output bit).
std::uint32_t Mix(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

// The slope is zero at t = 0 and t = 1, so neighbouring cells join without a crease.
float Smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

ValueNoise::ValueNoise(std::uint32_t seed, int period)
    : seed_(seed), period_(std::max(0, period)) {}

ValueNoise::ValueNoise(Random& random, int period) : ValueNoise(random.NextU32(), period) {}

float ValueNoise::Lattice(int x, int y, int period, std::uint32_t octaveSeed) const {
    if (period > 0) {
        // The remainder keeps the sign of x: with period 8, -1 stays -1 and becomes 7 below, while
        // 8 becomes 0.
        x %= period;
        y %= period;
        if (x < 0) x += period;
        if (y < 0) y += period;
    }
    std::uint32_t h = Mix(octaveSeed ^ Mix(static_cast<std::uint32_t>(x) * 0x9e3779b9U));
    h = Mix(h ^ static_cast<std::uint32_t>(y) * 0x85ebca6bU);
    return static_cast<float>(h >> 8) * (1.0f / 16777215.0f);  // 24 bits -> [0, 1]
}

float ValueNoise::SampleOctave(float x, float y, int period, std::uint32_t octaveSeed) const {
    // Must precede the casts to int, which are undefined for NaN or infinity.
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.0f;
    // Keep lattice coordinates inside int range.
    constexpr float kLimit = 1.0e9f;
    x = std::clamp(x, -kLimit, kLimit);
    y = std::clamp(y, -kLimit, kLimit);
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    const float tx = Smooth(x - fx);
    const float ty = Smooth(y - fy);
    const float v00 = Lattice(x0, y0, period, octaveSeed);
    const float v10 = Lattice(x0 + 1, y0, period, octaveSeed);
    const float v01 = Lattice(x0, y0 + 1, period, octaveSeed);
    const float v11 = Lattice(x0 + 1, y0 + 1, period, octaveSeed);
    const float bottom = v00 + (v10 - v00) * tx;
    const float top = v01 + (v11 - v01) * tx;
    return bottom + (top - bottom) * ty;
}

float ValueNoise::Sample(float x, float y) const {
    return SampleOctave(x, y, period_, seed_);
}

float ValueNoise::Fractal(float x, float y, int octaves, float gain) const {
    const int count = std::max(1, octaves);
    const float g = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.5f;
    float sum = 0.0f;
    float amplitudes = 0.0f;
    float amplitude = 1.0f;
    float frequency = 1.0f;
    int period = period_;
    for (int octave = 0; octave < count; ++octave) {
        // Octave 0 keeps the plain seed, so one octave equals Sample; later ones get different
        // lattices.
        const std::uint32_t octaveSeed =
            octave == 0 ? seed_ : Mix(seed_ + static_cast<std::uint32_t>(octave) * 0x632be5abU);
        sum += amplitude * SampleOctave(x * frequency, y * frequency, period, octaveSeed);
        amplitudes += amplitude;
        amplitude *= g;
        frequency *= 2.0f;
        // Doubles with the frequency: a period of 8 becomes 16 cells, still 8 units of x. The
        // limit prevents int overflow.
        if (period > 0 && period <= std::numeric_limits<int>::max() / 2) period *= 2;
    }
    // With gain 0.5, three octaves weigh 1 + 0.5 + 0.25 = 1.75.
    return amplitudes > 0.0f ? sum / amplitudes : 0.0f;
}

}  // namespace engine
