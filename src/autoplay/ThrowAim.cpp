/*
 * Learns from past throws how to aim the next one. Observe stores a throw in a ring and refits the
 * sideways line at once, while the distance out is worked out from the stored throws at each
 * query, by UpFor and its counterpart OutFor. SwipeFor goes from target to swipe and Predict from
 * swipe to landing, both using the same bias_ and slope_.
 */
#include "autoplay/ThrowAim.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace autoplay {
namespace {

constexpr float kPull = 1.0f;  // how strongly bias and slope are drawn to 0 and 1
constexpr float kLeastSlope = 0.05f;

// Swipe lengths are used as divisors, so a zero or downward swipe is raised to a small positive
// one.
float SafeUp(float up) {
    return std::max(up, 1.0e-3f);
}

}  // namespace

void ThrowAim::Observe(engine::Vec2 swipe, engine::Vec2 landed) {
    throws_[next_] = {{swipe.x, SafeUp(swipe.y)}, landed};
    // Once the ring is full this overwrites the oldest throw. The readers scan all the stored
    // slots, so their order does not matter.
    next_ = (next_ + 1) % kMemory;
    count_ = std::min(count_ + 1, kMemory);
    Fit();
}

void ThrowAim::Fit() {
    float n = 0.0f, sx = 0.0f, sy = 0.0f, sxx = 0.0f, sxy = 0.0f;
    for (std::size_t i = 0; i < count_; ++i) {
        const Throw& t = throws_[i];
        const float x = (t.swipe.x / t.swipe.y) * t.landed.y;
        const float y = t.landed.x;
        n += 1.0f;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    // Least squares of side = bias + slope * x, with kPull throws' worth of (0, 1) in.
    const float a = n + kPull, b = sx, c = sxx + kPull;
    const float det = a * c - b * b;
    if (std::abs(det) < 1.0e-6f) return;
    // One throw with x = 1 and y = 3 gives a = 2, b = 1, c = 2 and det = 3, so bias is 2/3 and
    // slope 5/3. The line then passes x = 1 at about 2.33, between the prior's 1 and the 3 seen.
    bias_ = (c * sy - b * (sxy + kPull)) / det;
    slope_ = (a * (sxy + kPull) - b * sy) / det;
}

float ThrowAim::UpFor(float out) const {
    std::optional<Throw> lower, upper;
    for (std::size_t i = 0; i < count_; ++i) {
        const Throw& t = throws_[i];
        // Only landings out to sea count, as the code below takes their roots and divides by them.
        if (t.landed.y <= 0.0f) continue;
        if (t.landed.y <= out && (!lower || t.landed.y > lower->landed.y)) lower = t;
        // A landing exactly at `out` can fill both sides, which is why equal landings have a
        // branch of their own.
        if (t.landed.y >= out && (!upper || t.landed.y < upper->landed.y)) upper = t;
    }
    const float wanted = std::max(out, 0.01f);
    float up = kGuessUp * std::sqrt(wanted / kGuessOut);
    if (lower && upper && upper->landed.y > lower->landed.y) {
        const float low = std::sqrt(lower->landed.y);
        const float high = std::sqrt(upper->landed.y);
        // Interpolating on the root of the distance follows the square law. With swipes 0.4 and
        // 0.6 landing at 4 and 9 m, a wanted 6.25 m has root 2.5, halfway between 2 and 3, so the
        // swipe is 0.5.
        const float share = (std::sqrt(wanted) - low) / (high - low);
        up = lower->swipe.y + (upper->swipe.y - lower->swipe.y) * share;
    } else if (lower && upper) {
        up = std::min(lower->swipe.y, upper->swipe.y);  // the same landing: the shorter swipe
    } else if (lower) {
        up = lower->swipe.y * std::sqrt(wanted / lower->landed.y);
    } else if (upper) {
        up = upper->swipe.y * std::sqrt(wanted / upper->landed.y);
    }
    return std::clamp(up, kShortestUp, kLongestUp);
}

float ThrowAim::OutFor(float up) const {
    std::optional<Throw> lower, upper;
    for (std::size_t i = 0; i < count_; ++i) {
        const Throw& t = throws_[i];
        if (t.swipe.y <= up && (!lower || t.swipe.y > lower->swipe.y)) lower = t;
        if (t.swipe.y >= up && (!upper || t.swipe.y < upper->swipe.y)) upper = t;
    }
    const auto square = [&](const Throw& t) {
        const float ratio = up / t.swipe.y;
        return t.landed.y * ratio * ratio;
    };
    if (lower && upper && upper->swipe.y > lower->swipe.y) {
        const float low = std::sqrt(std::max(lower->landed.y, 0.0f));
        const float high = std::sqrt(std::max(upper->landed.y, 0.0f));
        const float share = (up - lower->swipe.y) / (upper->swipe.y - lower->swipe.y);
        // The reverse of UpFor: a swipe of 0.5 between those of 0.4 (4 m) and 0.6 (9 m) gives root
        // 2.5, so 6.25 m.
        const float root = low + (high - low) * share;
        return root * root;
    }
    if (lower && upper) return lower->landed.y;
    if (lower) return square(*lower);
    if (upper) return square(*upper);
    const float ratio = up / kGuessUp;
    return kGuessOut * ratio * ratio;
}

engine::Vec2 ThrowAim::SwipeFor(engine::Vec2 target) const {
    const float up = UpFor(target.y);
    // UpFor clamps its result, so the throw may not reach target.y. The sideways part is worked
    // out for the distance this swipe should reach, with a floor that keeps the divisor away from
    // zero.
    const float out = std::max(OutFor(up), 0.5f);
    const float slope =
        std::abs(slope_) < kLeastSlope ? std::copysign(kLeastSlope, slope_) : slope_;
    // Solves Predict's line for swipe.x. Before any throw, target (2, 11) gives up = 0.5 and x = 2
    // / 11 * 0.5, about 0.09.
    return {(target.x - bias_) / (slope * out) * up, up};
}

engine::Vec2 ThrowAim::Predict(engine::Vec2 swipe) const {
    const float up = SafeUp(swipe.y);
    const float out = OutFor(up);
    return {bias_ + slope_ * (swipe.x / up) * out, out};
}

}  // namespace autoplay
