#include "autoplay/Steering.h"

#include <algorithm>
#include <cmath>

namespace autoplay {
namespace {

constexpr float kGain = 0.6f;          // share of the gap closed per movement
constexpr float kSmallestMove = 1.0f;  // pixels: shorter movements teach nothing
// The tool answered with less than this share of what the map foretold: it was held.
constexpr float kHeldShare = 0.2f;
constexpr float kSmallestDeterminant = 0.01f;
constexpr float kLargestEntry = 50.0f;

float Length(engine::Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

}  // namespace

void Steering::Reset() {
    map_ = glm::mat2(1.0f);
    lastAim_.reset();
    lastMove_ = engine::Vec2(0.0f);
}

void Steering::Learn(engine::Vec2 answered) {
    const float moved = Length(lastMove_);
    if (moved < kSmallestMove) return;
    const engine::Vec2 foretold = map_ * lastMove_;
    if (Length(answered) < kHeldShare * Length(foretold)) return;
    const engine::Vec2 error = answered - foretold;
    glm::mat2 next = map_ + glm::outerProduct(error, lastMove_) / (moved * moved);
    for (int c = 0; c < 2; ++c) {
        for (int r = 0; r < 2; ++r)
            next[c][r] = std::clamp(next[c][r], -kLargestEntry, kLargestEntry);
    }
    // A map that folds the plane flat cannot be steered by; keep the old one.
    if (std::abs(glm::determinant(next)) >= kSmallestDeterminant) map_ = next;
}

engine::Vec2 Steering::Next(engine::Vec2 aim, engine::Vec2 target, float maxMove) {
    if (lastAim_) Learn(aim - *lastAim_);
    lastAim_ = aim;
    lastMove_ = engine::Vec2(0.0f);
    const engine::Vec2 gap = target - aim;
    engine::Vec2 move = glm::inverse(map_) * (gap * kGain);
    const float length = Length(move);
    if (length > maxMove && length > 0.0f) move *= maxMove / length;
    return move;
}

}  // namespace autoplay
