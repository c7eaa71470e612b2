#pragma once

#include "engine/core/Math.h"

namespace engine {

// What an animation track drives on its target node.
enum class AnimatedProperty : std::uint8_t {
    LocalPosition,  // Vec3, linear between keys
    LocalRotation,  // Quat, spherical along the shorter arc between keys
    LocalScale,     // Vec3, linear between keys
    Active,         // the node's own active flag; steps (the last key at or before the time)
};

const char* ToString(AnimatedProperty property);

// One sampled value of any animated property, packed in four floats: a vector in x, y, z;
// a quaternion as x, y, z, w; an active flag as x = 1 (active) or 0.
struct AnimatedValue {
    Vec4 packed{0.0f};

    static AnimatedValue FromVec3(Vec3 v) { return {Vec4(v, 0.0f)}; }
    static AnimatedValue FromQuat(Quat q) { return {Vec4(q.x, q.y, q.z, q.w)}; }
    static AnimatedValue FromActive(bool active) { return {Vec4(active ? 1.0f : 0.0f, 0, 0, 0)}; }

    Vec3 AsVec3() const { return Vec3(packed); }
    Quat AsQuat() const { return Quat(packed.w, packed.x, packed.y, packed.z); }
    bool AsActive() const { return packed.x >= 0.5f; }
};

// Blend of two values of `property` by weight w in [0, 1] (0 gives a, 1 gives b):
// vectors linearly, rotations spherically along the shorter arc, the active flag takes
// b from w = 0.5 on.
AnimatedValue BlendAnimatedValues(AnimatedProperty property, AnimatedValue a, AnimatedValue b,
                                  float w);

}  // namespace engine
