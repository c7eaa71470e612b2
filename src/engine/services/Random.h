#pragma once

#include <cstdint>

namespace engine {

// The engine's random generator: every draw the game makes goes through it, so the
// same seed replays the same game. The algorithm (xoshiro128** seeded by splitmix64)
// and the conversions are the engine's own, identical on every platform.
class Random {
public:
    explicit Random(std::uint64_t seed = 1);

    void Seed(std::uint64_t seed);
    std::uint64_t InitialSeed() const { return seed_; }

    // Uniform integer in [minInclusive, maxExclusive), without modulo bias, for any
    // bounds (even [INT_MIN, INT_MAX)); one or, rarely, more draws. Returns minInclusive
    // and draws nothing when the range is empty (max <= min).
    int Range(int minInclusive, int maxExclusive);
    // Uniform float in the closed range [minInclusive, maxInclusive]; the bounds may
    // come in either order. One draw.
    float Range(float minInclusive, float maxInclusive);
    // Uniform float in the closed range [0, 1]. One draw.
    float Value();
    // The next raw 32 bits.
    std::uint32_t NextU32();

private:
    std::uint64_t seed_ = 1;
    std::uint32_t state_[4] = {};
};

}  // namespace engine
