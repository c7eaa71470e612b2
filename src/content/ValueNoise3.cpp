/*
 * Computes noise without tables: the eight lattice corners around a point are hashed to values
 * with the seed, then blended along x, y and z in turn. Sample takes one such layer, while Fractal
 * sums several and divides by their total amplitude.
 */
#include "content/ValueNoise3.h"

#include <cmath>

namespace content {
namespace {

std::uint32_t Mix(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

// The slope is zero at 0 and 1, so neighbouring cells join without a crease; 0.25 becomes 0.15625.
float Smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

float ValueNoise3::Lattice(int x, int y, int z, std::uint32_t seed) const {
    // Converting to unsigned first makes negative coordinates and the overflowing products wrap in
    // a defined way.
    const std::uint32_t h = Mix(seed ^ (static_cast<std::uint32_t>(x) * 0x8da6b343u) ^
                                (static_cast<std::uint32_t>(y) * 0xd8163841u) ^
                                (static_cast<std::uint32_t>(z) * 0xcb1ab31fu));
    // A float holds 24 bits exactly, so the result cannot round up to 1.
    return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

float ValueNoise3::SampleOctave(engine::Vec3 p, std::uint32_t seed) const {
    // Floor, unlike a plain cast, keeps cells even below zero: -0.25 lies in cell -1 at fraction
    // 0.75.
    const float fx = std::floor(p.x);
    const float fy = std::floor(p.y);
    const float fz = std::floor(p.z);
    const int x = static_cast<int>(fx);
    const int y = static_cast<int>(fy);
    const int z = static_cast<int>(fz);
    const float tx = Smooth(p.x - fx);
    const float ty = Smooth(p.y - fy);
    const float tz = Smooth(p.z - fz);
    float layers[2];
    for (int k = 0; k < 2; ++k) {
        const float v00 = Lattice(x, y, z + k, seed);
        const float v10 = Lattice(x + 1, y, z + k, seed);
        const float v01 = Lattice(x, y + 1, z + k, seed);
        const float v11 = Lattice(x + 1, y + 1, z + k, seed);
        const float bottom = v00 + (v10 - v00) * tx;
        const float top = v01 + (v11 - v01) * tx;
        layers[k] = bottom + (top - bottom) * ty;
    }
    return layers[0] + (layers[1] - layers[0]) * tz;
}

float ValueNoise3::Sample(engine::Vec3 p) const {
    return SampleOctave(p, seed_);
}

float ValueNoise3::Fractal(engine::Vec3 p, int octaves, float gain) const {
    const int count = octaves < 1 ? 1 : octaves;
    float sum = 0.0f;
    float norm = 0.0f;
    float amplitude = 1.0f;
    float frequency = 1.0f;
    for (int k = 0; k < count; ++k) {
        sum += amplitude *
               SampleOctave(p * frequency, seed_ + 0x51ed27u * static_cast<std::uint32_t>(k));
        norm += amplitude;
        amplitude *= gain;
        frequency *= 2.0f;
    }
    return norm > 0.0f ? sum / norm : 0.0f;
}

}  // namespace content
