#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class Component;
class Transform;
class TweenEngine;

// Ready-made tweens. Each targets the object it animates (Kill on it stops them) and
// reads its start value when it begins running. Durations are seconds, angles degrees.
namespace tweens {

// World position, and local position.
TweenHandle Move(Transform& transform, Vec3 to, float duration);
TweenHandle LocalMove(Transform& transform, Vec3 to, float duration);
// World rotation to Euler angles, the shortest way (spherical, shorter arc).
TweenHandle Rotate(Transform& transform, Vec3 eulerTo, float duration);
// World and local rotation to a quaternion, the shorter arc.
TweenHandle RotateQuaternion(Transform& transform, Quat to, float duration);
TweenHandle LocalRotateQuaternion(Transform& transform, Quat to, float duration);
// Local rotation to Euler angles, the shortest way.
TweenHandle LocalRotate(Transform& transform, Vec3 eulerTo, float duration);
// Adds a rotation of `eulerDelta` degrees about the node's own local axes to its local
// rotation over the duration; with incremental loops every loop goes on from where the
// last ended ("360 degrees about local y over 7 s, forever").
TweenHandle LocalRotateBy(Transform& transform, Vec3 eulerDelta, float duration);
// Local scale, per axis or uniform.
TweenHandle Scale(Transform& transform, Vec3 to, float duration);
TweenHandle Scale(Transform& transform, float to, float duration);
// A plain float from `from` to `to`, handed to `onValue` at every update. The owner is
// the tween's target: the tween ends quietly with it.
TweenHandle Float(Component& owner, float from, float to, float duration,
                  std::function<void(float)> onValue);

// A tween of any value that can be read, written and interpolated, on `target`:
// get() reads the start value when the tween begins, set(v) writes. Used for the
// image, colour, fill and texture-offset tweens of the content objects. `lerp` maps
// (start, end, progress) to a value; progress may leave [0, 1].
template <class V>
TweenHandle Value(TweenEngine& engine, Ref<Object> target, std::function<V()> get,
                  std::function<void(const V&)> set, V to, float duration,
                  std::function<V(const V&, const V&, float)> lerp);

}  // namespace tweens
}  // namespace engine

#include "engine/tween/Tweens.inl"
