#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace content::art {

// A fixed pseudo-random number in [0, 1) for an index and a salt: the small variations
// of the props (plank shades, crate turns, cloud puffs) without a generator, so the art
// is the same on every build and never draws from the game's random numbers.
inline float Variation(int index, std::uint32_t salt = 0) {
    std::uint32_t h = static_cast<std::uint32_t>(index) * 0x9E3779B9u ^ (salt * 0x85EBCA6Bu);
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return static_cast<float>(h >> 8) / 16777216.0f;
}

// Variation mapped to [lo, hi).
inline float Variation(int index, std::uint32_t salt, float lo, float hi) {
    return lo + (hi - lo) * Variation(index, salt);
}

// A colour brightened or darkened by up to `amount` (0.1: plus or minus 10 percent).
inline engine::Color Vary(engine::Color c, int index, std::uint32_t salt, float amount) {
    const float f = 1.0f + amount * (2.0f * Variation(index, salt) - 1.0f);
    return {c.r * f, c.g * f, c.b * f, c.a};
}

}  // namespace content::art
