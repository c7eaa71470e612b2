#pragma once

#include <cstdint>

namespace autoplay {

// The bot's own generator (splitmix64), seeded by the bot: its jitter never draws from
// the engine's generator, so the game draws what it would draw for a person's same events.
class BotRandom {
public:
    explicit BotRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [low, high); `low` when they are equal.
    float Uniform(float low, float high) {
        const double unit = static_cast<double>(Next() >> 11) * 0x1.0p-53;
        return static_cast<float>(low + (high - low) * unit);
    }

private:
    std::uint64_t state_;
};

}  // namespace autoplay
