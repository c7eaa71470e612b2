/*
 * Simulates a hanging chain without storing speeds: a point's motion is the difference between
 * points_ and previous_. OnLateUpdate reads the two ends, lays the chain out straight the first
 * time, and afterwards spends the gathered frame time in SubStep calls before WritePoints copies
 * the result to the scene. OnCreate sizes both buffers and must have run first; if ropeFragments
 * later changes its length, the update no longer moves the chain.
 */
#include "game/sea/rope/RopeChain.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"

namespace game::Rope {
namespace {

// At most this many sub-steps per frame: a long frame is simulated shorter rather than
// letting the chain fall ever further behind.
constexpr int kMaxSubStepsPerFrame = 8;
constexpr float kShortest = 1e-6f;  // metres: neighbours closer than this are left alone

bool Finite(engine::Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

void RopeChain::CheckScene(std::vector<std::string>& faults) const {
    const std::string name = "Rope.RopeChain on '" + GetNode().Name() + "': ";
    if (!rodTip) faults.push_back(name + "rodTip is not set");
    if (!magnetEnd) faults.push_back(name + "magnetEnd is not set");
    if (ropeFragments.size() < 2) {
        faults.push_back(name + "ropeFragments holds " + std::to_string(ropeFragments.size()) +
                         " rope points; at least 2 are needed");
    }
    for (std::size_t k = 0; k < ropeFragments.size(); ++k) {
        if (!ropeFragments[k]) {
            faults.push_back(name + "ropeFragments[" + std::to_string(k) + "] is not set");
        }
    }
    if (iterations < 1) {
        faults.push_back(name + "iterations is " + std::to_string(iterations) +
                         "; at least 1 is needed");
    }
    // The negated comparison also catches NaN, which a plain test for being out of range would let
    // through.
    if (!(damping >= 0.0f && damping <= 1.0f)) {
        faults.push_back(name + "damping is " + std::to_string(damping) +
                         "; it must lie between 0 and 1");
    }
    if (!(subStepSeconds > 0.0f)) {
        faults.push_back(name + "subStepSeconds is " + std::to_string(subStepSeconds) +
                         "; it must be above 0");
    }
}

void RopeChain::OnCreate() {
    points_.assign(ropeFragments.size(), engine::Vec3(0.0f));
    previous_.assign(ropeFragments.size(), engine::Vec3(0.0f));
    laidOut_ = false;
    pendingSeconds_ = 0.0;
}

void RopeChain::LayStraight(engine::Vec3 from, engine::Vec3 to) {
    const std::size_t n = points_.size();
    for (std::size_t k = 0; k < n; ++k) {
        const float t = n > 1 ? static_cast<float>(k) / static_cast<float>(n - 1) : 0.0f;
        points_[k] = from * (1.0f - t) + to * t;
        // Equal current and previous positions mean the chain starts at rest.
        previous_[k] = points_[k];
    }
    lineLength_ = std::max(glm::length(to - from) * slack, minimumLength);
}

void RopeChain::SubStep(engine::Vec3 from, engine::Vec3 to, float seconds) {
    const std::size_t n = points_.size();
    const float keep = 1.0f - std::clamp(damping, 0.0f, 1.0f);
    // The fall of one sub-step: 9.81 / 120 / 120 is about 0.00068 m. It builds up, because the
    // next sub-step's motion contains it.
    const engine::Vec3 fall(0.0f, -gravity * seconds * seconds, 0.0f);
    for (std::size_t k = 1; k + 1 < n; ++k) {
        const engine::Vec3 motion = (points_[k] - previous_[k]) * keep;
        previous_[k] = points_[k];
        points_[k] += motion + fall;
    }
    previous_.front() = points_.front();
    previous_.back() = points_.back();
    // The ends are set, not simulated, and before the relaxation, so the free points are drawn
    // towards where the ends are now.
    points_.front() = from;
    points_.back() = to;

    lineLength_ = std::max(glm::length(to - from) * slack, minimumLength);
    // Ends 10 m apart with slack 1.03 give a 10.3 m line, so 11 points rest 1.03 m apart.
    const float rest = lineLength_ / static_cast<float>(n - 1);
    for (int pass = 0; pass < iterations; ++pass) {
        for (std::size_t k = 0; k + 1 < n; ++k) {
            const engine::Vec3 d = points_[k + 1] - points_[k];
            const float length = glm::length(d);
            if (length < kShortest) continue;
            // A link of 1.5 m with a rest of 1 m has a correction of 0.5 m: two free points move
            // 0.25 m each, while beside a pinned end the free one takes it all. A link that is too
            // short gets a negative factor and is pushed apart.
            const engine::Vec3 correction = d * ((length - rest) / length);
            const bool firstPinned = k == 0;
            const bool secondPinned = k + 2 == n;
            if (firstPinned && secondPinned) continue;
            if (firstPinned) {
                points_[k + 1] -= correction;
            } else if (secondPinned) {
                points_[k] += correction;
            } else {
                points_[k] += correction * 0.5f;
                points_[k + 1] -= correction * 0.5f;
            }
        }
    }
}

void RopeChain::WritePoints() {
    for (std::size_t k = 0; k < points_.size() && k < ropeFragments.size(); ++k) {
        if (engine::Transform* point = ropeFragments[k].Get()) point->SetPosition(points_[k]);
    }
}

void RopeChain::OnLateUpdate() {
    if (points_.size() < 2 || points_.size() != ropeFragments.size()) return;
    const engine::Transform* rod = rodTip.Get();
    const engine::Transform* magnet = magnetEnd.Get();
    if (rod == nullptr || magnet == nullptr) return;
    const engine::Vec3 from = rod->Position();
    const engine::Vec3 to = magnet->Position();
    // Returning before the frame time is added means a spell without usable ends is not simulated
    // afterwards.
    if (!Finite(from) || !Finite(to)) return;

    if (!laidOut_) {
        LayStraight(from, to);
        laidOut_ = true;
        WritePoints();
        return;
    }
    if (!(subStepSeconds > 0.0f) || iterations < 1) {
        LayStraight(from, to);
        WritePoints();
        return;
    }

    pendingSeconds_ += GetTime().deltaTime;
    int steps = 0;
    // The small tolerance lets a remainder that is short by rounding count as a whole sub-step. At
    // 1/120 s, a 0.1 s frame is worth about 12 sub-steps but gets 8; the rest is dropped below.
    while (pendingSeconds_ + 1e-9 >= subStepSeconds && steps < kMaxSubStepsPerFrame) {
        SubStep(from, to, subStepSeconds);
        pendingSeconds_ -= subStepSeconds;
        ++steps;
    }
    if (steps == kMaxSubStepsPerFrame || pendingSeconds_ < 0.0) pendingSeconds_ = 0.0;
    // The ends follow their holders every frame, also in a frame without a sub-step.
    points_.front() = from;
    points_.back() = to;
    WritePoints();
}

}  // namespace game::Rope
