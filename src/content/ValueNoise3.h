#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace content {

// Smooth 3-D value noise: random values on an integer lattice, blended with a
// smoothstep between neighbours. Used where a pattern must run on across the seams of a
// find's texture atlas and around its mud shell: it is sampled at points on the find,
// not at texture coordinates. The same seed gives the same noise on every machine;
// Sample and Fractal return values in [0, 1].
class ValueNoise3 {
public:
    explicit ValueNoise3(std::uint32_t seed) : seed_(seed) {}

    float Sample(engine::Vec3 p) const;
    // Octaves of Sample at doubling frequencies, each `gain` times the amplitude of the
    // one before, normalised to [0, 1]. Octaves below 1 count as 1.
    float Fractal(engine::Vec3 p, int octaves, float gain = 0.5f) const;

private:
    float Lattice(int x, int y, int z, std::uint32_t seed) const;
    float SampleOctave(engine::Vec3 p, std::uint32_t seed) const;

    std::uint32_t seed_;
};

}  // namespace content
