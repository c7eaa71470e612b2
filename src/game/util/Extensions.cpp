/*
 * Moves, turns, scales, recolours and hides scene targets, and gives haptic, particle and numeric
 * helpers beside that. The transform setters all narrow down to a few private helpers that take a
 * Transform: a node form fetches its transform, calls the helper and returns the same node for
 * chaining. Optional axes are merged with the current value by Pick, or part by part for
 * quaternions, so each call ends in one setter or one tween. The throttled pulse and the random
 * sum carry state from call to call in two static fields, read and written without any lock, so
 * they rely on staying on one thread.
 */
#include "game/util/Extensions.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"

namespace game {
namespace {

// Tests whether an axis was given, not whether it is zero: a current (1, 2, 3) with only y given
// as 0 becomes (1, 0, 3).
engine::Vec3 Pick(engine::Vec3 current, OptionalFloat x, OptionalFloat y, OptionalFloat z) {
    return {x.value_or(current.x), y.value_or(current.y), z.value_or(current.z)};
}

// The colour an HTML text gives: parsed over all zeros, whether or not it parsed.
engine::Color ParseColor(std::string_view hex) {
    engine::Color color{};
    // The success flag is dropped, so the zeroed start value is what a text that sets nothing
    // comes back as.
    engine::TryParseHtmlColor(hex, color);
    return color;
}

// 2^-63: maps a signed 64-bit integer into [-1, 1].
constexpr float kTwoToMinus63 = 0x1p-63f;

}  // namespace

// --- Visibility ---------------------------------------------------------------------------

engine::Node& Extensions::Hide(engine::Node& node) {
    node.SetActive(false);
    return node;
}

engine::Node& Extensions::Show(engine::Node& node) {
    node.SetActive(true);
    return node;
}

// --- Position -----------------------------------------------------------------------------

void Extensions::SetLocalPositionOf(engine::Transform& transform, OptionalFloat x, OptionalFloat y,
                                    OptionalFloat z) {
    // The read and the write must use the same space. Filling absent axes from the world position
    // here would shift them on any target whose parent is moved, turned or scaled.
    transform.SetLocalPosition(Pick(transform.LocalPosition(), x, y, z));
}

// World counterpart of SetLocalPositionOf; the position forms on nodes all end here, so they work
// in world space even for a child node.
void Extensions::SetPositionOf(engine::Transform& transform, OptionalFloat x, OptionalFloat y,
                               OptionalFloat z) {
    transform.SetPosition(Pick(transform.Position(), x, y, z));
}

engine::Node& Extensions::SetPosition(engine::Node& node, OptionalFloat x, OptionalFloat y,
                                      OptionalFloat z) {
    SetPositionOf(node.GetTransform(), x, y, z);
    return node;
}

engine::Node& Extensions::SetPosition(engine::Node& node, OptionalFloat x, OptionalFloat y) {
    // An absent z keeps the depth: a node at z 5 given (1, 2) stays at z 5, while the Vec2 form
    // below moves it to z 0.
    SetPositionOf(node.GetTransform(), x, y, std::nullopt);
    return node;
}

engine::Node& Extensions::SetPosition(engine::Node& node, engine::Vec3 position) {
    SetPositionOf(node.GetTransform(), position.x, position.y, position.z);
    return node;
}

engine::Node& Extensions::SetPosition(engine::Node& node, engine::Vec2 position) {
    // This 0 is a given value, not an absent one, so Pick overwrites the current z with it.
    SetPositionOf(node.GetTransform(), position.x, position.y, 0.0f);
    return node;
}

engine::Node& Extensions::ResetPosition(engine::Node& node) {
    // World zero is not local zero: under an unrotated, unscaled parent at (3, 0, 0) the node ends
    // with the local position (-3, 0, 0).
    SetPositionOf(node.GetTransform(), 0.0f, 0.0f, 0.0f);
    return node;
}

// --- Scale --------------------------------------------------------------------------------

void Extensions::RescaleOf(engine::Transform& transform, float time, OptionalFloat x,
                           OptionalFloat y, OptionalFloat z) {
    // The end scale is fixed here, before the tween runs. If x is at 1.4 on its way to 2 in
    // another tween, leaving x out makes 1.4 the end value of this one, not 2.
    engine::tweens::Scale(transform, Pick(transform.LocalScale(), x, y, z), time);
}

engine::Node& Extensions::Rescale(engine::Node& node, float time, OptionalFloat x, OptionalFloat y,
                                  OptionalFloat z) {
    RescaleOf(node.GetTransform(), time, x, y, z);
    return node;
}

engine::Node& Extensions::Rescale(engine::Node& node, float time, OptionalFloat x,
                                  OptionalFloat y) {
    // Leaves z out, so the end scale takes the z the node has at this call.
    RescaleOf(node.GetTransform(), time, x, y, std::nullopt);
    return node;
}

engine::Node& Extensions::Rescale(engine::Node& node, float time, engine::Vec3 scale) {
    RescaleOf(node.GetTransform(), time, scale.x, scale.y, scale.z);
    return node;
}

engine::Node& Extensions::Rescale(engine::Node& node, float time, engine::Vec2 scale) {
    // Sends z towards 0 and so flattens the node in depth; callers that want to keep z use the
    // form with two separate axes.
    RescaleOf(node.GetTransform(), time, scale.x, scale.y, 0.0f);
    return node;
}

// --- Rotation -----------------------------------------------------------------------------

void Extensions::SetEulerOf(engine::Transform& transform, Space space, OptionalFloat x,
                            OptionalFloat y, OptionalFloat z) {
    // Each branch reads and writes in one space, for the same reason as the positions: absent axes
    // would otherwise pick up the parent's rotation.
    if (space == Space::Local) {
        transform.SetLocalEulerAngles(Pick(transform.LocalEulerAngles(), x, y, z));
    } else {
        transform.SetEulerAngles(Pick(transform.EulerAngles(), x, y, z));
    }
}

// Writes a finished quaternion without merging or normalising it; SetQuaternionPartsOf also ends
// here.
void Extensions::SetRotationOf(engine::Transform& transform, Space space, engine::Quat rotation) {
    if (space == Space::Local) {
        transform.SetLocalRotation(rotation);
    } else {
        transform.SetRotation(rotation);
    }
}

// The arguments are raw quaternion parts, not degrees. From the identity (0, 0, 0, 1), a z of 1
// gives (0, 0, 1, 1), which normalises to a turn of 90 degrees about z; a z of 90 gives nearly 180
// degrees, not 90.
void Extensions::SetQuaternionPartsOf(engine::Transform& transform, Space space, OptionalFloat x,
                                      OptionalFloat y, OptionalFloat z) {
    engine::Quat q = space == Space::Local ? transform.LocalRotation() : transform.Rotation();
    q.x = x.value_or(q.x);
    q.y = y.value_or(q.y);
    q.z = z.value_or(q.z);
    // Replacing single parts breaks the unit length (the example above has length 1.41), and the
    // trip through Euler angles is what restores it before the write.
    SetRotationOf(transform, space, engine::EulerToQuat(engine::QuatToEuler(q)));
}

engine::Node& Extensions::SetLocalEulerAngles(engine::Node& node, OptionalFloat x, OptionalFloat y,
                                              OptionalFloat z) {
    SetEulerOf(node.GetTransform(), Space::Local, x, y, z);
    return node;
}

engine::Node& Extensions::SetLocalEulerAngles(engine::Node& node, engine::Vec3 angle) {
    SetEulerOf(node.GetTransform(), Space::Local, angle.x, angle.y, angle.z);
    return node;
}

engine::Node& Extensions::SetEulerAngles(engine::Node& node, OptionalFloat x, OptionalFloat y,
                                         OptionalFloat z) {
    SetEulerOf(node.GetTransform(), Space::World, x, y, z);
    return node;
}

engine::Node& Extensions::SetEulerAngles(engine::Node& node, engine::Vec3 angle) {
    SetEulerOf(node.GetTransform(), Space::World, angle.x, angle.y, angle.z);
    return node;
}

engine::Node& Extensions::SetLocalRotation(engine::Node& node, engine::Vec3 angle) {
    // Turns the angles into a quaternion here, where SetLocalEulerAngles hands the angles
    // themselves to the transform.
    SetRotationOf(node.GetTransform(), Space::Local, engine::EulerToQuat(angle));
    return node;
}

engine::Node& Extensions::SetRotation(engine::Node& node, engine::Vec3 angle) {
    SetRotationOf(node.GetTransform(), Space::World, engine::EulerToQuat(angle));
    return node;
}

engine::Node& Extensions::SetLocalRotation(engine::Node& node, engine::Quat angle) {
    SetRotationOf(node.GetTransform(), Space::Local, angle);
    return node;
}

engine::Node& Extensions::SetRotation(engine::Node& node, engine::Quat angle) {
    SetRotationOf(node.GetTransform(), Space::World, angle);
    return node;
}

// The overload decides the unit: three separate numbers are quaternion parts, whereas a Vec3 of
// the same numbers is read as degrees. Swapping one call style for the other changes the resulting
// rotation.
engine::Node& Extensions::SetLocalRotation(engine::Node& node, OptionalFloat x, OptionalFloat y,
                                           OptionalFloat z) {
    SetQuaternionPartsOf(node.GetTransform(), Space::Local, x, y, z);
    return node;
}

engine::Node& Extensions::SetRotation(engine::Node& node, OptionalFloat x, OptionalFloat y,
                                      OptionalFloat z) {
    SetQuaternionPartsOf(node.GetTransform(), Space::World, x, y, z);
    return node;
}

// --- Image fill and colour ----------------------------------------------------------------

engine::Image& Extensions::Fill(engine::Image& image, float amount, float time) {
    // The type changes at once, before the tween starts, and an image that is already filled gets
    // no SetType call.
    if (image.Type() != engine::ImageType::Filled) image.SetType(engine::ImageType::Filled);
    engine::tweens::Fill(image, amount, time);
    return image;
}

engine::Image& Extensions::Fill(engine::Image& image, float amount) {
    if (image.Type() != engine::ImageType::Filled) image.SetType(engine::ImageType::Filled);
    image.SetFillAmount(amount);
    return image;
}

engine::Image& Extensions::SetColor(engine::Image& image, engine::Color color) {
    image.SetColor(color);
    return image;
}

engine::Image& Extensions::SetColor(engine::Image& image, engine::Color color, float time) {
    engine::tweens::FadeColor(image, color, time);
    return image;
}

engine::Image& Extensions::SetColor(engine::Image& image, std::string_view hex) {
    return SetColor(image, ParseColor(hex));
}

// Parses once, at the call, so only the colour enters the tween; a text that does not parse makes
// the image fade towards transparent black.
engine::Image& Extensions::SetColor(engine::Image& image, std::string_view hex, float time) {
    return SetColor(image, ParseColor(hex), time);
}

// --- Haptics ------------------------------------------------------------------------------

void Extensions::Pulse(engine::Engine& engine, engine::HapticPulse pulse) {
    // Every haptic request of this class passes through here, throttled or not, so a change here
    // affects them all.
    engine.Haptics().Pulse(pulse);
}

void Extensions::ProcessBuzz(const engine::Component& component) {
    ProcessBuzz(component.GetEngine());
}

void Extensions::ProcessBuzz(engine::Engine& engine) {
    const float now = static_cast<float>(engine.GetTime().time);
    // Despite its name, lastValue holds the earliest time of the next pulse. A pulse at 10 s sets
    // it to 10.15: a call at 10.1 is dropped, one at 10.2 pulses. It starts at 0, so the first
    // call is not held back.
    if (now < lastValue) return;
    Pulse(engine, engine::HapticPulse::Light);
    // Moved only after a pulse went out. If dropped requests moved it too, a caller asking every
    // frame would keep pushing the limit ahead and get no further pulse.
    lastValue = now + kBuzzIntervalSeconds;
}

void Extensions::BuzzLight(const engine::Component& component) {
    BuzzLight(component.GetEngine());
}
void Extensions::BuzzLight(engine::Engine& engine) {
    Pulse(engine, engine::HapticPulse::Light);
}

void Extensions::BuzzMedium(const engine::Component& component) {
    BuzzMedium(component.GetEngine());
}
void Extensions::BuzzMedium(engine::Engine& engine) {
    Pulse(engine, engine::HapticPulse::Medium);
}

void Extensions::BuzzHeavy(const engine::Component& component) {
    BuzzHeavy(component.GetEngine());
}
void Extensions::BuzzHeavy(engine::Engine& engine) {
    Pulse(engine, engine::HapticPulse::Heavy);
}

// --- Particle effects ---------------------------------------------------------------------

void Extensions::SafePlay(const engine::Ref<engine::ParticleSystem>& effect) {
    // The reference is resolved once and the resulting pointer is both tested and used, so a
    // missing effect ends the call quietly.
    if (engine::ParticleSystem* system = effect.Get()) system->Play(true);
}

void Extensions::SafeStop(const engine::Ref<engine::ParticleSystem>& effect) {
    if (engine::ParticleSystem* system = effect.Get()) {
        system->Stop(engine::ParticleStopBehavior::StopEmitting, true);
    }
}

void Extensions::SafeStopClean(const engine::Ref<engine::ParticleSystem>& effect) {
    if (engine::ParticleSystem* system = effect.Get()) {
        system->Stop(engine::ParticleStopBehavior::StopEmittingAndClear, true);
    }
}

// --- Animation clip lengths ---------------------------------------------------------------

float Extensions::Duration(const engine::Ref<engine::Animator>& animator, std::string_view name) {
    const engine::Animator* controller = animator.Get();
    // The empty name returns before the search, so it cannot match a clip that has no name itself.
    if (controller == nullptr || name.empty()) return kDefaultDurationSeconds;
    for (const engine::AnimationClipPtr& clip : controller->Clips()) {
        // Empty slots in the clip list are skipped; the search runs afresh on each call and stops
        // at the first match.
        if (clip != nullptr && clip->Name() == name) return clip->Length();
    }
    return kDefaultDurationSeconds;
}

float Extensions::Duration(const engine::Ref<engine::Animator>& animator, const char* name) {
    // Must come before the conversion below, because building a string_view from a null pointer is
    // undefined behaviour.
    if (name == nullptr) return kDefaultDurationSeconds;
    return Duration(animator, std::string_view(name));
}

float Extensions::Duration(const engine::Ref<engine::Animator>& animator, std::int32_t id) {
    const engine::Animator* controller = animator.Get();
    if (controller == nullptr) return kDefaultDurationSeconds;
    for (const engine::AnimationClipPtr& clip : controller->Clips()) {
        // No id is special here: 0 is compared like any other value, unlike the empty name in the
        // overload above.
        if (clip != nullptr && clip->Hash() == id) return clip->Length();
    }
    return kDefaultDurationSeconds;
}

// --- Numbers ------------------------------------------------------------------------------

float Extensions::GaussianRandom(std::int32_t range) {
    // The argument is the number of draws, and thereby also the bound of the sum: 3 adds three
    // values and stays within [-3, 3].
    float sum = 0.0f;
    for (std::int32_t i = 0; i < range; ++i) {
        // Unsigned arithmetic: the shifts drop the top bits and the product wraps, both
        // defined; the results are read back as signed values.
        const auto previous = static_cast<std::uint64_t>(seed);
        std::uint64_t next = previous;
        // Left shifts carry bits upwards only, and the smallest is 5, which is why the low five
        // bits stay put: a state of 1 becomes 0x840462021, still ending in 00001. A state of 0
        // maps to itself, so writing 0 to seed would make every later draw 0.
        next ^= next << 13;
        next ^= next << 17;
        next ^= next << 5;
        // Stored inside the loop, so the next draw starts from this state and a later call carries
        // on where this one ended.
        seed = static_cast<std::int64_t>(next);
        // The draw is the wrapped product of the old and the new state, not the state itself.
        const auto product = static_cast<std::int64_t>(previous * next);
        // A product of 2^62 adds 0.5 and one of -2^63 adds -1. Products just below 2^63 round up
        // to it as floats, so exactly 1 can occur too.
        sum += static_cast<float>(product) * kTwoToMinus63;
    }
    return sum;
}

// Each Vec2 is a pair of bounds, not a point. With horizontal (-2, 2) and vertical (-1, 1), the
// value (5, -3, 7) becomes (2, -1, 7).
engine::Vec3 Extensions::ClampXY(engine::Vec3 value, engine::Vec2 horizontal,
                                 engine::Vec2 vertical) {
    return {engine::Clamp(value.x, horizontal.x, horizontal.y),
            engine::Clamp(value.y, vertical.x, vertical.y), value.z};
}

// Here `horizontal` bounds z, although it still comes first: with the same bounds, (7, -3, 5)
// becomes (7, -1, 2).
engine::Vec3 Extensions::ClampYZ(engine::Vec3 value, engine::Vec2 horizontal,
                                 engine::Vec2 vertical) {
    return {value.x, engine::Clamp(value.y, vertical.x, vertical.y),
            engine::Clamp(value.z, horizontal.x, horizontal.y)};
}

}  // namespace game
