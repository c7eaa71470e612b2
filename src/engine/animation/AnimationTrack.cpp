/*
 * Samples one keyframe track at a given time and holds the blending rule for each property.
 * Evaluate finds the two keys around the time by binary search, turns the time into a weight and
 * leaves the mixing to BlendAnimatedValues. This relies on ascending times with one value each,
 * which the constructor merely asserts, so its caller has to guarantee it.
 */
#include "engine/animation/AnimationTrack.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace engine {

const char* ToString(AnimatedProperty property) {
    switch (property) {
        case AnimatedProperty::LocalPosition:
            return "local position";
        case AnimatedProperty::LocalRotation:
            return "local rotation";
        case AnimatedProperty::LocalScale:
            return "local scale";
        case AnimatedProperty::Active:
            return "active flag";
    }
    return "?";
}

AnimatedValue BlendAnimatedValues(AnimatedProperty property, AnimatedValue a, AnimatedValue b,
                                  float w) {
    switch (property) {
        case AnimatedProperty::LocalPosition:
        case AnimatedProperty::LocalScale:
            return AnimatedValue::FromVec3(Lerp(a.AsVec3(), b.AsVec3(), w));
        case AnimatedProperty::LocalRotation:
            return AnimatedValue::FromQuat(Slerp(a.AsQuat(), b.AsQuat(), w));
        case AnimatedProperty::Active:
            return w >= 0.5f ? b : a;
    }
    return b;
}

AnimationTrack::AnimationTrack(std::string path, AnimatedProperty property,
                               std::vector<float> times, std::vector<AnimatedValue> values)
    : path_(std::move(path)),
      property_(property),
      times_(std::move(times)),
      values_(std::move(values)) {
    assert(!times_.empty() && times_.size() == values_.size());
    assert(std::is_sorted(times_.begin(), times_.end()));
}

AnimatedValue AnimationTrack::Evaluate(float timeSeconds) const {
    // The first key later than the time; the key before it holds or starts the span.
    const auto next = std::upper_bound(times_.begin(), times_.end(), timeSeconds);
    if (next == times_.begin()) return values_.front();
    if (next == times_.end()) return values_.back();
    const std::size_t i = static_cast<std::size_t>(next - times_.begin());
    const AnimatedValue from = values_[i - 1];
    // Blending would switch the flag halfway to the next key; returning early holds it until that
    // key's time.
    if (property_ == AnimatedProperty::Active) return from;
    const float t0 = times_[i - 1];
    const float t1 = times_[i];  // > timeSeconds >= t0
    // Keys at 1 and 3 sampled at 1.5 give 0.25. The divisor is above zero even when keys share a
    // time, since t1 is strictly later than the sampled time.
    const float u = (timeSeconds - t0) / (t1 - t0);
    return BlendAnimatedValues(property_, from, values_[i], u);
}

}  // namespace engine
