/*
 * Builds a clip out of raw keys and events, correcting bad input and noting each correction as a
 * sentence in problems_. The track methods drop unusable keys, let SortedKeys split the rest into
 * parallel time and value arrays, and pass both to AddTrack, which alone writes tracks_. Events
 * are inserted in time order, so FirstEventAtOrAfter can search by halving. The constructor
 * settles the length first, because the looping flag, the hash and the clamping of events read it.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string_view>
#include <utility>

namespace engine {
namespace {

constexpr std::uint32_t kFnvOffset = 2166136261u;
constexpr std::uint32_t kFnvPrime = 16777619u;

std::uint32_t FnvByte(std::uint32_t hash, std::uint8_t byte) {
    return (hash ^ byte) * kFnvPrime;
}

// Takes the bytes by shifting, so the result does not depend on how the machine orders them in
// memory: 0x01020304 goes in as 04, 03, 02, 01.
std::uint32_t FnvWord(std::uint32_t hash, std::uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) {
        hash = FnvByte(hash, static_cast<std::uint8_t>(word >> shift));
    }
    return hash;
}

std::int32_t IdentityHash(std::string_view name, float length, std::uint32_t serial) {
    std::uint32_t hash = kFnvOffset;
    for (const char c : name) hash = FnvByte(hash, static_cast<std::uint8_t>(c));
    hash = FnvWord(hash, std::bit_cast<std::uint32_t>(length));
    hash = FnvWord(hash, serial);
    return static_cast<std::int32_t>(hash);
}

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string Seconds(float seconds) {
    // to_string writes six decimals: 1.5 arrives as 1.500000 and leaves as 1.5. For 10.000000 the
    // point stops the loop, so the zero of the 10 survives.
    std::string text = std::to_string(seconds);
    while (text.size() > 1 && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text + " s";
}

// Sorts keys by time, keeping the order of equal times, and splits them into the
// track's arrays.
template <class Key, class Convert>
void SortedKeys(std::vector<Key>& keys, std::vector<float>& times,
                std::vector<AnimatedValue>& values, Convert convert) {
    // Stability matters: of two keys at the same time the one added later stays last, and
    // AnimationTrack::Evaluate picks that one from that time on.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Key& a, const Key& b) { return a.time < b.time; });
    times.reserve(keys.size());
    values.reserve(keys.size());
    for (const Key& key : keys) {
        times.push_back(key.time);
        values.push_back(convert(key.value));
    }
}

}  // namespace

AnimationClip::AnimationClip(std::string name, float lengthSeconds, bool looping,
                             std::uint32_t serial)
    : name_(std::move(name)), serial_(serial) {
    // The comparison alone would let positive infinity through, hence the finite test.
    if (std::isfinite(lengthSeconds) && lengthSeconds >= 0.0f) {
        length_ = lengthSeconds;
    } else {
        Problem("has a length of " + std::to_string(lengthSeconds) +
                " s, which is not a duration; it counts as 0 s");
    }
    looping_ = looping && length_ > 0.0f;
    if (looping && !looping_) Problem("loops but has no length; it plays as a single pose");
    // Reads name_ because the parameter has been moved from, and the corrected length, so a length
    // of -1 hashes like 0 under the same name and serial.
    hash_ = IdentityHash(name_, length_, serial_);
}

void AnimationClip::Problem(std::string sentence) {
    problems_.push_back("clip '" + name_ + "' " + std::move(sentence));
}

AnimationClip& AnimationClip::AddPositionTrack(std::string path, std::vector<Vec3Key> keys) {
    AddVec3Track(std::move(path), AnimatedProperty::LocalPosition, std::move(keys));
    return *this;
}

AnimationClip& AnimationClip::AddScaleTrack(std::string path, std::vector<Vec3Key> keys) {
    AddVec3Track(std::move(path), AnimatedProperty::LocalScale, std::move(keys));
    return *this;
}

void AnimationClip::AddVec3Track(std::string path, AnimatedProperty property,
                                 std::vector<Vec3Key> keys) {
    // Counted before the erase so the difference gives the dropped keys: 5 keys, one with a NaN
    // time, leave 4 and report 1.
    const std::size_t before = keys.size();
    // Has to precede the sort: a NaN time compares false with everything, which breaks the
    // ordering stable_sort relies on.
    std::erase_if(keys,
                  [](const Vec3Key& k) { return !std::isfinite(k.time) || !Finite(k.value); });
    std::vector<float> times;
    std::vector<AnimatedValue> values;
    SortedKeys(keys, times, values, AnimatedValue::FromVec3);
    AddTrack(std::move(path), property, std::move(times), std::move(values), before - keys.size());
}

AnimationClip& AnimationClip::AddRotationTrack(std::string path, std::vector<QuatKey> keys) {
    const std::size_t before = keys.size();
    std::erase_if(keys, [](const QuatKey& k) {
        // One length covers all four components, since a NaN or infinity in any of them makes it
        // non-finite. The lower bound keeps normalize from dividing by almost zero.
        const float length = glm::length(glm::vec4(k.value.x, k.value.y, k.value.z, k.value.w));
        return !std::isfinite(k.time) || !std::isfinite(length) || length < 1e-6f;
    });
    std::vector<float> times;
    std::vector<AnimatedValue> values;
    SortedKeys(keys, times, values,
               [](Quat q) { return AnimatedValue::FromQuat(glm::normalize(q)); });
    AddTrack(std::move(path), AnimatedProperty::LocalRotation, std::move(times), std::move(values),
             before - keys.size());
    return *this;
}

AnimationClip& AnimationClip::AddActiveTrack(std::string path, std::vector<ActiveKey> keys) {
    const std::size_t before = keys.size();
    // A bool has no unusable value, so only the time is checked.
    std::erase_if(keys, [](const ActiveKey& k) { return !std::isfinite(k.time); });
    std::vector<float> times;
    std::vector<AnimatedValue> values;
    SortedKeys(keys, times, values, AnimatedValue::FromActive);
    AddTrack(std::move(path), AnimatedProperty::Active, std::move(times), std::move(values),
             before - keys.size());
    return *this;
}

void AnimationClip::AddTrack(std::string path, AnimatedProperty property, std::vector<float> times,
                             std::vector<AnimatedValue> values, std::size_t droppedKeys) {
    // Put together before path is moved into the track, as the message about a repeated track
    // still needs it.
    const std::string what = std::string(ToString(property)) + " track of '" + path + "'";
    if (droppedKeys > 0) {
        Problem(what + ": " + std::to_string(droppedKeys) +
                " key(s) with a time or value that is not finite (or a rotation of zero length) "
                "were dropped");
    }
    // Returning here keeps the track constructor's rule of at least one key. It also leaves an
    // earlier track for the same path and property in place.
    if (times.empty()) {
        Problem(what + " has no usable keys; the track is left out");
        return;
    }
    // Must run before path is moved from, because the lambda reads it by reference. A match is
    // overwritten where it stands, so the order of tracks_ does not change.
    auto same = std::find_if(tracks_.begin(), tracks_.end(), [&](const AnimationTrack& t) {
        return t.Property() == property && t.Path() == path;
    });
    AnimationTrack track(std::move(path), property, std::move(times), std::move(values));
    if (same != tracks_.end()) {
        Problem(what + " is given twice; the later one replaces the earlier");
        *same = std::move(track);
    } else {
        tracks_.push_back(std::move(track));
    }
}

AnimationClip& AnimationClip::AddEvent(float timeSeconds, std::string name) {
    if (name.empty()) {
        Problem("has an event without a name at " + Seconds(timeSeconds) + "; it is left out");
        return *this;
    }
    if (!std::isfinite(timeSeconds)) {
        Problem("has event '" + name + "' at a time that is not a number; it is left out");
        return *this;
    }
    float time = timeSeconds;
    if (time < 0.0f || time > length_) {
        // With a length of 2, an event at 2.5 fires at 2 and one at -1 fires at 0; in a clip of
        // length 0 they all land at 0.
        time = Clamp(time, 0.0f, length_);
        Problem("has event '" + name + "' at " + Seconds(timeSeconds) +
                ", outside the clip's 0 to " + Seconds(length_) + "; it fires at " + Seconds(time));
    }
    // upper_bound lands behind equal times: with events at 0.5, 1 and 1, a new one at 1 goes in at
    // index 3.
    const auto at = std::upper_bound(events_.begin(), events_.end(), time,
                                     [](float t, const AnimationEvent& e) { return t < e.time; });
    events_.insert(at, AnimationEvent{time, std::move(name)});
    return *this;
}

std::size_t AnimationClip::FirstEventAtOrAfter(float timeSeconds) const {
    // lower_bound stops at the first of equal times: for events at 0.5, 1 and 1, time 1 gives
    // index 1 and time 1.2 gives 3, the size.
    const auto at = std::lower_bound(events_.begin(), events_.end(), timeSeconds,
                                     [](const AnimationEvent& e, float t) { return e.time < t; });
    return static_cast<std::size_t>(at - events_.begin());
}

}  // namespace engine
