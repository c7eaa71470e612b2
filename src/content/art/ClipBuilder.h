#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Math.h"

namespace content::art {

// How a stretch of animation moves from one key to the next.
enum class Curve : std::uint8_t {
    Linear,
    Smooth,   // slow out, slow in (smoothstep): most motion
    EaseIn,   // starts slowly, arrives fast: a wind-up released, a fall
    EaseOut,  // leaves fast, arrives slowly: a whip that settles, a landing
    OutBack,  // overshoots a little and settles: a pop, a nod that bounces
};

// The curve's share of the way at t in [0, 1] (0 gives 0, 1 gives 1).
float CurveValue(Curve curve, float t);

// One authored key: a time in seconds, a value (a position, a scale, or Euler angles in
// degrees), and the curve of the stretch that arrives at this key (the first key's
// curve is unused).
struct Key {
    float time = 0.0f;
    engine::Vec3 value{0.0f};
    Curve curve = Curve::Smooth;
};

// Builds an animation clip from a few authored keys per track. The engine interpolates
// linearly between the keys it is given (spherically for rotations), so every curved
// stretch is written out as sampled keys, about one every 1/30 s of clip time, which
// keeps the motion eased. Rotations are authored as Euler angles and sampled along the
// angles, so a stretch may turn more than half a circle.
class ClipBuilder {
public:
    ClipBuilder(std::string name, float lengthSeconds, bool looping, std::uint32_t serial = 0);

    ClipBuilder& Move(std::string path, std::vector<Key> keys);
    ClipBuilder& Rotate(std::string path, std::vector<Key> keys);
    ClipBuilder& Scale(std::string path, std::vector<Key> keys);
    ClipBuilder& Show(std::string path, std::vector<engine::ActiveKey> keys);
    ClipBuilder& Event(float timeSeconds, std::string name);

    // The finished clip; the builder is spent afterwards.
    engine::AnimationClipPtr Build();

private:
    std::shared_ptr<engine::AnimationClip> clip_;
};

}  // namespace content::art
