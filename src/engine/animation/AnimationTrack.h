#pragma once

#include <string>
#include <vector>

#include "engine/animation/AnimatedValue.h"
#include "engine/core/Math.h"

namespace engine {

// Keys of the three kinds of track; times are seconds from the start of the clip.
struct Vec3Key {
    float time = 0.0f;
    Vec3 value{0.0f};
};
struct QuatKey {
    float time = 0.0f;
    Quat value = kIdentityQuat;
};
struct ActiveKey {
    float time = 0.0f;
    bool value = true;
};

// One property of one node over a clip's time. The node is found by a path relative to
// the animated node ("" is that node itself, "Arm/Hand" a grandchild, as Transform::Find
// reads it). Keys are sorted by time (never empty); between two keys the value is
// interpolated (see AnimatedProperty); before the first key the first key's value holds,
// after the last key the last key's. Of keys sharing a time the last one added holds
// from that time on. Made by AnimationClip, which checks the keys.
class AnimationTrack {
public:
    AnimationTrack(std::string path, AnimatedProperty property, std::vector<float> times,
                   std::vector<AnimatedValue> values);

    const std::string& Path() const { return path_; }
    AnimatedProperty Property() const { return property_; }
    std::size_t KeyCount() const { return times_.size(); }
    float KeyTime(std::size_t index) const { return times_[index]; }
    AnimatedValue KeyValue(std::size_t index) const { return values_[index]; }

    // The value at `timeSeconds` of clip time.
    AnimatedValue Evaluate(float timeSeconds) const;

private:
    std::string path_;
    AnimatedProperty property_;
    std::vector<float> times_;           // ascending
    std::vector<AnimatedValue> values_;  // one per time
};

}  // namespace engine
