#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationEvent.h"
#include "engine/animation/AnimationTrack.h"

namespace engine {

// An animation asset: a named stretch of time (its length in seconds) with keyframe
// tracks that move nodes below the animated node and events at given times. Built once
// (construct, then add tracks and events), then shared read-only between animators as
// AnimationClipPtr; nothing changes it after that.
//
// Content checks: every fault in what is added (a bad length, a key or event time that
// is not a number, an empty track, a rotation key of zero length, a repeated track) is
// corrected as each method says and recorded as a sentence in Problems(); an Animator
// that is given a controller using the clip writes those sentences to the engine's log.
class AnimationClip {
public:
    // lengthSeconds: a negative or non-finite length counts as 0. A clip of length 0 is
    // a single pose and never loops. serial tells apart clips that share a name and a
    // length; it enters the identity hash only.
    AnimationClip(std::string name, float lengthSeconds, bool looping = false,
                  std::uint32_t serial = 0);

    // Tracks, by target path and property (see AnimationTrack). Keys are sorted by time
    // (equal times keep their order); keys with a time or value that is not finite are
    // dropped, rotation keys normalised (a zero quaternion is dropped); a track left with
    // no keys is not added. A second track for the same path and property replaces the
    // first.
    AnimationClip& AddPositionTrack(std::string path, std::vector<Vec3Key> keys);
    AnimationClip& AddRotationTrack(std::string path, std::vector<QuatKey> keys);
    AnimationClip& AddScaleTrack(std::string path, std::vector<Vec3Key> keys);
    AnimationClip& AddActiveTrack(std::string path, std::vector<ActiveKey> keys);
    // An event at timeSeconds, clamped into [0, length]; a time that is not a number or
    // an empty name drops the event. Events are kept sorted by time, equal times in the
    // order added.
    AnimationClip& AddEvent(float timeSeconds, std::string name);

    const std::string& Name() const { return name_; }
    float Length() const { return length_; }
    // True when playback wraps from the end to the start; always false at length 0.
    bool Looping() const { return looping_; }
    std::uint32_t Serial() const { return serial_; }
    // The clip's identity hash: 32-bit FNV-1a over the bytes of the name, then the four
    // bytes of the length's IEEE-754 bit pattern and the four bytes of the serial (both
    // least significant byte first), read as a signed integer. Fixed at construction;
    // the same on every run and platform.
    std::int32_t Hash() const { return hash_; }

    const std::vector<AnimationTrack>& Tracks() const { return tracks_; }
    const std::vector<AnimationEvent>& Events() const { return events_; }
    // Index of the first event whose time is at or after timeSeconds (Events().size()
    // when none is).
    std::size_t FirstEventAtOrAfter(float timeSeconds) const;

    const std::vector<std::string>& Problems() const { return problems_; }

private:
    void AddVec3Track(std::string path, AnimatedProperty property, std::vector<Vec3Key> keys);
    void AddTrack(std::string path, AnimatedProperty property, std::vector<float> times,
                  std::vector<AnimatedValue> values, std::size_t droppedKeys);
    void Problem(std::string sentence);

    std::string name_;
    float length_ = 0.0f;
    bool looping_ = false;
    std::uint32_t serial_ = 0;
    std::int32_t hash_ = 0;
    std::vector<AnimationTrack> tracks_;
    std::vector<AnimationEvent> events_;  // by time
    std::vector<std::string> problems_;
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

}  // namespace engine
