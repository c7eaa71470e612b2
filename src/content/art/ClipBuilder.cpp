/*
 * Turns a few eased keys per track into a denser list that plain interpolation can follow. The
 * three motion methods hand their keys to Sample, which asks CurveValue how far along each step
 * is, and add the result to the clip held in clip_. Active keys and events go to the clip as
 * given. Build hands the clip over, so it comes last.
 */
#include "content/art/ClipBuilder.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace content::art {

using engine::Vec3;

float CurveValue(Curve curve, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (curve) {
        case Curve::Linear:
            return t;
        case Curve::Smooth:
            return t * t * (3.0f - 2.0f * t);
        case Curve::EaseIn:
            return t * t * t;
        case Curve::EaseOut: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        // Here u runs from -1 to 0, so the ends still give 0 and 1, while the middle peaks at
        // about 1.1 near t = 0.58.
        case Curve::OutBack: {
            constexpr float s = 1.70158f;
            const float u = t - 1.0f;
            return 1.0f + u * u * ((s + 1.0f) * u + s);
        }
    }
    return t;
}

namespace {

constexpr float kSampleSeconds = 1.0f / 30.0f;

// The authored keys written out as sampled values along their curves.
template <class Out, class Make>
std::vector<Out> Sample(std::vector<Key> keys, Make make) {
    // Keys may come in any order; those with equal times keep the given order, which makes a jump
    // from the first value to the second.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Key& a, const Key& b) { return a.time < b.time; });
    std::vector<Out> out;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i == 0) {
            out.push_back(make(keys[0].time, keys[0].value));
            continue;
        }
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        const float span = b.time - a.time;
        // A curved stretch of 0.22 s gives ceil(6.6) = 7 steps, and even a very short one gets 2.
        // A linear or zero-length stretch needs just its end key.
        const int steps = b.curve == Curve::Linear || span <= 0.0f
                              ? 1
                              : std::max(2, static_cast<int>(std::ceil(span / kSampleSeconds)));
        // Starts at 1 because the key at step 0 is already in the list.
        for (int s = 1; s <= steps; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(steps);
            const float w = CurveValue(b.curve, t);
            out.push_back(make(a.time + span * t, a.value + (b.value - a.value) * w));
        }
    }
    return out;
}

}  // namespace

ClipBuilder::ClipBuilder(std::string name, float lengthSeconds, bool looping, std::uint32_t serial)
    : clip_(std::make_shared<engine::AnimationClip>(std::move(name), lengthSeconds, looping,
                                                    serial)) {}

ClipBuilder& ClipBuilder::Move(std::string path, std::vector<Key> keys) {
    clip_->AddPositionTrack(std::move(path),
                            Sample<engine::Vec3Key>(std::move(keys), [](float t, Vec3 v) {
                                return engine::Vec3Key{t, v};
                            }));
    return *this;
}

// Blending happens on the angles before the conversion; a Linear stretch has no keys in between,
// so there the engine's own blend decides the path.
ClipBuilder& ClipBuilder::Rotate(std::string path, std::vector<Key> keys) {
    clip_->AddRotationTrack(std::move(path),
                            Sample<engine::QuatKey>(std::move(keys), [](float t, Vec3 v) {
                                return engine::QuatKey{t, engine::EulerToQuat(v)};
                            }));
    return *this;
}

ClipBuilder& ClipBuilder::Scale(std::string path, std::vector<Key> keys) {
    clip_->AddScaleTrack(std::move(path),
                         Sample<engine::Vec3Key>(std::move(keys), [](float t, Vec3 v) {
                             return engine::Vec3Key{t, v};
                         }));
    return *this;
}

ClipBuilder& ClipBuilder::Show(std::string path, std::vector<engine::ActiveKey> keys) {
    clip_->AddActiveTrack(std::move(path), std::move(keys));
    return *this;
}

ClipBuilder& ClipBuilder::Event(float timeSeconds, std::string name) {
    clip_->AddEvent(timeSeconds, std::move(name));
    return *this;
}

// The move leaves clip_ null, so another track call on this builder would dereference null.
engine::AnimationClipPtr ClipBuilder::Build() {
    return std::move(clip_);
}

}  // namespace content::art
