#pragma once

#include <array>
#include <cstddef>

#include "engine/core/Math.h"

namespace autoplay {

// Where a swipe sends the magnet, learnt from where the bot's own throws came down, as a
// player learns it. Swipes are in screen widths (x to the right, y up the screen, so the
// same throw on any screen size), landings in metres on the sea from where the magnet
// hangs before the throw (x to the right of the view, y out to sea).
//
// Out to sea: the farther, the longer the swipe up, about as the square of it (a throw's
// speed grows with the swipe, its reach with the square of the speed); learnt by
// interpolating between the throws seen, and beyond them by that square law from the
// nearest. Sideways: the landing's offset grows with the sideways share of the swipe and
// the distance out, side = bias + slope * (swipe.x / swipe.y) * out, bias and slope fitted
// to the throws seen (drawn towards 0 and 1 while there are few).
class ThrowAim {
public:
    static constexpr std::size_t kMemory = 32;  // throws remembered (the latest ones)
    // The first guess, before any throw: this swipe up lands this far out.
    static constexpr float kGuessUp = 0.5f;
    static constexpr float kGuessOut = 11.0f;
    static constexpr float kShortestUp = 0.12f;  // the least swipe up the bot makes
    static constexpr float kLongestUp = 0.9f;

    // A throw seen: the swipe made and where the magnet came down.
    void Observe(engine::Vec2 swipe, engine::Vec2 landed);
    // The swipe that should land at `target`.
    engine::Vec2 SwipeFor(engine::Vec2 target) const;
    // Where the swipe should land.
    engine::Vec2 Predict(engine::Vec2 swipe) const;
    std::size_t Throws() const { return count_; }

private:
    struct Throw {
        engine::Vec2 swipe;
        engine::Vec2 landed;
    };
    float UpFor(float out) const;
    float OutFor(float up) const;
    void Fit();

    std::array<Throw, kMemory> throws_{};
    std::size_t count_ = 0;  // remembered, up to kMemory
    std::size_t next_ = 0;   // the slot the next throw goes into
    float bias_ = 0.0f;
    float slope_ = 1.0f;
};

}  // namespace autoplay
