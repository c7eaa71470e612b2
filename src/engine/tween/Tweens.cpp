/*
 * Builds the ready-made tweens for transforms and for plain float values. Each function wraps its
 * target and end value in a TweenProperty and gives it to the engine's TweenEngine, which calls
 * Begin once and then Apply with the eased progress. The properties hold their targets through a
 * Ref and look them up on every call, returning false once the target has gone. Transform tweens
 * read their start value in Begin, so one with a delay starts from wherever the transform is by
 * then.
 */
#include "engine/tween/Tweens.h"

#include <memory>
#include <utility>

#include "engine/runtime/Engine.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenEngine.h"

namespace engine::tweens {
namespace {

enum class Space { World, Local };

class PositionProperty final : public TweenProperty {
public:
    PositionProperty(Transform& t, Space space, Vec3 to) : target_(t), space_(space), end_(to) {}
    bool Begin() override {
        Transform* t = target_.Get();
        if (t == nullptr) return false;
        start_ = space_ == Space::World ? t->Position() : t->LocalPosition();
        return true;
    }
    bool Apply(float p) override {
        Transform* t = target_.Get();
        if (t == nullptr) return false;
        // Progress is not clamped, so Back curves and Incremental loops carry on past the end:
        // from 2 to 6, progress 1.1 gives 6.4 and progress 2 gives 10.
        const Vec3 value = start_ + (end_ - start_) * p;
        if (space_ == Space::World) {
            t->SetPosition(value);
        } else {
            t->SetLocalPosition(value);
        }
        return true;
    }

private:
    Ref<Transform> target_;
    Space space_;
    Vec3 start_{0.0f};
    Vec3 end_;
};

// Shorter-arc spherical interpolation from the rotation at the start to `end`.
class RotationProperty final : public TweenProperty {
public:
    RotationProperty(Transform& t, Space space, Quat to) : target_(t), space_(space), end_(to) {}
    bool Begin() override {
        Transform* t = target_.Get();
        if (t == nullptr) return false;
        start_ = space_ == Space::World ? t->Rotation() : t->LocalRotation();
        // q and -q are the same rotation, but a negative dot product means that interpolating
        // between them as they stand would take the longer arc. Flipping the end once, here, fixes
        // the direction for the whole tween.
        if (glm::dot(start_, end_) < 0.0f) end_ = -end_;
        return true;
    }
    bool Apply(float p) override {
        Transform* t = target_.Get();
        if (t == nullptr) return false;
        // At exactly 1 the end is used as given, so no interpolation rounding is left in the final
        // rotation.
        const Quat value = p == 1.0f ? end_ : SlerpUnclamped(start_, end_, p);
        if (space_ == Space::World) {
            t->SetRotation(value);
        } else {
            t->SetLocalRotation(value);
        }
        return true;
    }

private:
    Ref<Transform> target_;
    Space space_;
    Quat start_ = kIdentityQuat;
    Quat end_;
};

// Scales the Euler angles before converting them, so a delta of a full turn really goes round:
// progress 0.25 is a quarter turn. Interpolating between start and end quaternions would see two
// equal rotations and not move.
class RotateByProperty final : public TweenProperty {
public:
    RotateByProperty(Transform& t, Vec3 delta) : target_(t), delta_(delta) {}
    bool Begin() override {
        Transform* t = target_.Get();
        if (t == nullptr) return false;
        start_ = t->LocalRotation();
        return true;
    }
    bool Apply(float p) override {
        Transform* t = target_.Get();
        if (t == nullptr) return false;
        // Multiplying on the right applies the delta first, so it turns about the transform's own
        // axes as they stood at the start. Building from start_ each time keeps rounding errors
        // from piling up over the frames.
        t->SetLocalRotation(start_ * EulerToQuat(delta_ * p));
        return true;
    }

private:
    Ref<Transform> target_;
    Vec3 delta_;
    Quat start_ = kIdentityQuat;
};

class ScaleProperty final : public TweenProperty {
public:
    ScaleProperty(Transform& t, Vec3 to) : target_(t), end_(to) {}
    bool Begin() override {
        Transform* t = target_.Get();
        if (t == nullptr) return false;
        start_ = t->LocalScale();
        return true;
    }
    bool Apply(float p) override {
        Transform* t = target_.Get();
        if (t == nullptr) return false;
        // An overshooting curve can push a scale below zero: going from 1 to 0, progress 1.088
        // gives -0.088.
        t->SetLocalScale(start_ + (end_ - start_) * p);
        return true;
    }

private:
    Ref<Transform> target_;
    Vec3 start_{1.0f};
    Vec3 end_;
};

class FloatProperty final : public TweenProperty {
public:
    FloatProperty(Component& owner, float from, float to, std::function<void(float)> onValue)
        : owner_(owner), from_(from), to_(to), onValue_(std::move(onValue)) {}
    // The range was fixed when the tween was made, so there is no start value to read, only an
    // owner to check.
    bool Begin() override { return static_cast<bool>(owner_); }
    bool Apply(float p) override {
        if (!owner_) return false;
        // Without a function the tween still runs its full time and completes.
        if (onValue_) onValue_(from_ + (to_ - from_) * p);
        return true;
    }

private:
    Ref<Component> owner_;
    float from_;
    float to_;
    std::function<void(float)> onValue_;
};

// The transform itself is the tween's target, so TweenEngine::Kill and IsTweening find these
// tweens through the Transform, not through another component beside it.
TweenHandle AddOn(Transform& t, std::unique_ptr<TweenProperty> property, float duration) {
    return t.GetEngine().Tweens().Add(Ref<Object>(&t), std::move(property), duration);
}

}  // namespace

TweenHandle Move(Transform& transform, Vec3 to, float duration) {
    return AddOn(transform, std::make_unique<PositionProperty>(transform, Space::World, to),
                 duration);
}

TweenHandle LocalMove(Transform& transform, Vec3 to, float duration) {
    return AddOn(transform, std::make_unique<PositionProperty>(transform, Space::Local, to),
                 duration);
}

TweenHandle Rotate(Transform& transform, Vec3 eulerTo, float duration) {
    // The angles become a single orientation, so a turn of more than half a circle is made the
    // short way round. LocalRotateBy keeps the full angle.
    return RotateQuaternion(transform, EulerToQuat(eulerTo), duration);
}

TweenHandle RotateQuaternion(Transform& transform, Quat to, float duration) {
    return AddOn(transform, std::make_unique<RotationProperty>(transform, Space::World, to),
                 duration);
}

TweenHandle LocalRotateQuaternion(Transform& transform, Quat to, float duration) {
    return AddOn(transform, std::make_unique<RotationProperty>(transform, Space::Local, to),
                 duration);
}

TweenHandle LocalRotate(Transform& transform, Vec3 eulerTo, float duration) {
    return LocalRotateQuaternion(transform, EulerToQuat(eulerTo), duration);
}

TweenHandle LocalRotateBy(Transform& transform, Vec3 eulerDelta, float duration) {
    return AddOn(transform, std::make_unique<RotateByProperty>(transform, eulerDelta), duration);
}

TweenHandle Scale(Transform& transform, Vec3 to, float duration) {
    return AddOn(transform, std::make_unique<ScaleProperty>(transform, to), duration);
}

TweenHandle Scale(Transform& transform, float to, float duration) {
    return Scale(transform, Vec3(to), duration);
}

// The owner component is the tween's target: killing the tweens of its Transform leaves this one
// running, and destroying the owner ends it without completion.
TweenHandle Float(Component& owner, float from, float to, float duration,
                  std::function<void(float)> onValue) {
    return owner.GetEngine().Tweens().Add(
        Ref<Object>(&owner), std::make_unique<FloatProperty>(owner, from, to, std::move(onValue)),
        duration);
}

}  // namespace engine::tweens
