#pragma once

#include <cstdint>

namespace engine {

class Random;

// Smooth 2-D value noise: random values on an integer lattice, blended with a
// smoothstep between neighbours. The same seed gives the same noise on every machine.
// With a period of P lattice cells the noise repeats every P units along x and y, so a
// texture that spans whole periods tiles without a seam. Sample and Fractal return
// values in [0, 1].
class ValueNoise {
public:
    // period < 1 means no repetition.
    explicit ValueNoise(std::uint32_t seed, int period = 0);
    // Seeded by one draw from the engine's generator.
    explicit ValueNoise(Random& random, int period = 0);

    std::uint32_t Seed() const { return seed_; }
    int Period() const { return period_; }

    float Sample(float x, float y) const;
    // Octaves of Sample at doubling frequencies, each `gain` times the amplitude of the
    // one before (0 to 1), normalised to [0, 1]. Octaves below 1 count as 1. Doubling
    // keeps the period, so fractal noise tiles as the base noise does. One octave is
    // Sample itself.
    float Fractal(float x, float y, int octaves, float gain = 0.5f) const;

private:
    float Lattice(int x, int y, int period, std::uint32_t octaveSeed) const;
    float SampleOctave(float x, float y, int period, std::uint32_t octaveSeed) const;

    std::uint32_t seed_;
    int period_;
};

}  // namespace engine
