#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Ref.h"
#include "engine/services/Haptics.h"

namespace engine {
class Animator;
class Engine;
class Image;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

// An axis argument that is either absent or a value. An absent axis keeps the target's
// current value of that axis, read once at the moment of the call.
using OptionalFloat = std::optional<float>;

template <class T>
concept ComponentType = std::derived_from<T, engine::Component>;

// Small operations the stage controllers and scene components call on nodes,
// components and images, main thread only.
//
// Transform, tween and image operations (stateless): each takes its target first and
// returns that same target, so calls chain. An operation on a component acts on the
// node or the transform the component is attached to. Where a 2-D vector stands for a
// 3-D quantity it means (x, y, 0): z is 0, not the current z. Angles are degrees.
// These operations expect a live target (the callers take them from scene references).
//
// Feedback operations: haptic pulses (one of them throttled), particle effects that may
// be missing, animation clip lengths, a bell-shaped random number and two clamps. They
// keep the class's two static values, `seed` and `lastValue`, which live as long as the
// program and are never reset by the game (also not when a scene is reloaded).
class Extensions final {
public:
    Extensions() = delete;

    // State of GaussianRandom's generator. Its lowest five bits never change.
    static inline std::int64_t seed = 61829450;
    // Game time in seconds before which ProcessBuzz stays quiet.
    static inline float lastValue = 0.0f;

    // --- Visibility: the target's node active flag; nothing else changes ---------------
    static engine::Node& Hide(engine::Node& node);
    static engine::Node& Show(engine::Node& node);
    template <ComponentType C>
    static C& Hide(C& component) {
        Hide(component.GetNode());
        return component;
    }
    template <ComponentType C>
    static C& Show(C& component) {
        Show(component.GetNode());
        return component;
    }

    // --- Position, set at once (one assignment) ----------------------------------------
    // Local position; absent axes keep their current local value.
    template <ComponentType C>
    static C& SetLocalPosition(C& component, OptionalFloat x, OptionalFloat y, OptionalFloat z) {
        SetLocalPositionOf(component.GetTransform(), x, y, z);
        return component;
    }
    template <ComponentType C>
    static C& SetLocalPosition(C& component, engine::Vec3 position) {
        SetLocalPositionOf(component.GetTransform(), position.x, position.y, position.z);
        return component;
    }
    // World position; absent axes keep their current world value (z too in the form
    // with two axes).
    template <ComponentType C>
    static C& SetPosition(C& component, OptionalFloat x, OptionalFloat y, OptionalFloat z) {
        SetPositionOf(component.GetTransform(), x, y, z);
        return component;
    }
    template <ComponentType C>
    static C& SetPosition(C& component, OptionalFloat x, OptionalFloat y) {
        SetPositionOf(component.GetTransform(), x, y, std::nullopt);
        return component;
    }
    template <ComponentType C>
    static C& SetPosition(C& component, engine::Vec3 position) {
        SetPositionOf(component.GetTransform(), position.x, position.y, position.z);
        return component;
    }
    template <ComponentType C>
    static C& SetPosition(C& component, engine::Vec2 position) {
        SetPositionOf(component.GetTransform(), position.x, position.y, 0.0f);
        return component;
    }
    // The world origin (not the parent's origin).
    template <ComponentType C>
    static C& ResetPosition(C& component) {
        SetPositionOf(component.GetTransform(), 0.0f, 0.0f, 0.0f);
        return component;
    }
    static engine::Node& SetPosition(engine::Node& node, OptionalFloat x, OptionalFloat y,
                                     OptionalFloat z);
    static engine::Node& SetPosition(engine::Node& node, OptionalFloat x, OptionalFloat y);
    static engine::Node& SetPosition(engine::Node& node, engine::Vec3 position);
    static engine::Node& SetPosition(engine::Node& node, engine::Vec2 position);
    static engine::Node& ResetPosition(engine::Node& node);

    // --- Scale, always over time ---------------------------------------------------------
    // Starts one tween of the local scale from its value when the tween starts to the end
    // scale over `time` seconds, with the default ease (out quad), and returns at once.
    // Absent axes of the end scale are the current local scale at the call. Every form
    // goes through the tween engine, also with a time of 0; a scale tween already running
    // on the node is left running.
    template <ComponentType C>
    static C& Rescale(C& component, float time, OptionalFloat x, OptionalFloat y, OptionalFloat z) {
        RescaleOf(component.GetTransform(), time, x, y, z);
        return component;
    }
    template <ComponentType C>
    static C& Rescale(C& component, float time, OptionalFloat x, OptionalFloat y) {
        RescaleOf(component.GetTransform(), time, x, y, std::nullopt);
        return component;
    }
    template <ComponentType C>
    static C& Rescale(C& component, float time, engine::Vec3 scale) {
        RescaleOf(component.GetTransform(), time, scale.x, scale.y, scale.z);
        return component;
    }
    template <ComponentType C>
    static C& Rescale(C& component, float time, engine::Vec2 scale) {
        RescaleOf(component.GetTransform(), time, scale.x, scale.y, 0.0f);
        return component;
    }
    static engine::Node& Rescale(engine::Node& node, float time, OptionalFloat x, OptionalFloat y,
                                 OptionalFloat z);
    static engine::Node& Rescale(engine::Node& node, float time, OptionalFloat x, OptionalFloat y);
    static engine::Node& Rescale(engine::Node& node, float time, engine::Vec3 scale);
    static engine::Node& Rescale(engine::Node& node, float time, engine::Vec2 scale);

    // --- Rotation, set at once -----------------------------------------------------------
    // Euler angles (degrees); absent axes keep their current Euler angle.
    template <ComponentType C>
    static C& SetLocalEulerAngles(C& component, OptionalFloat x, OptionalFloat y, OptionalFloat z) {
        SetEulerOf(component.GetTransform(), Space::Local, x, y, z);
        return component;
    }
    template <ComponentType C>
    static C& SetLocalEulerAngles(C& component, engine::Vec3 angle) {
        SetEulerOf(component.GetTransform(), Space::Local, angle.x, angle.y, angle.z);
        return component;
    }
    template <ComponentType C>
    static C& SetEulerAngles(C& component, OptionalFloat x, OptionalFloat y, OptionalFloat z) {
        SetEulerOf(component.GetTransform(), Space::World, x, y, z);
        return component;
    }
    template <ComponentType C>
    static C& SetEulerAngles(C& component, engine::Vec3 angle) {
        SetEulerOf(component.GetTransform(), Space::World, angle.x, angle.y, angle.z);
        return component;
    }
    // The rotation made from Euler angles, or a quaternion as it is.
    template <ComponentType C>
    static C& SetLocalRotation(C& component, engine::Vec3 angle) {
        SetRotationOf(component.GetTransform(), Space::Local, engine::EulerToQuat(angle));
        return component;
    }
    template <ComponentType C>
    static C& SetRotation(C& component, engine::Vec3 angle) {
        SetRotationOf(component.GetTransform(), Space::World, engine::EulerToQuat(angle));
        return component;
    }
    template <ComponentType C>
    static C& SetLocalRotation(C& component, engine::Quat angle) {
        SetRotationOf(component.GetTransform(), Space::Local, angle);
        return component;
    }
    template <ComponentType C>
    static C& SetRotation(C& component, engine::Quat angle) {
        SetRotationOf(component.GetTransform(), Space::World, angle);
        return component;
    }
    // Works on the quaternion: its x, y and z are replaced where given (w keeps its
    // value), that quaternion is read as Euler angles (normalised first) and the rotation
    // made from them is written, a unit quaternion again.
    template <ComponentType C>
    static C& SetLocalRotation(C& component, OptionalFloat x, OptionalFloat y, OptionalFloat z) {
        SetQuaternionPartsOf(component.GetTransform(), Space::Local, x, y, z);
        return component;
    }
    template <ComponentType C>
    static C& SetRotation(C& component, OptionalFloat x, OptionalFloat y, OptionalFloat z) {
        SetQuaternionPartsOf(component.GetTransform(), Space::World, x, y, z);
        return component;
    }
    static engine::Node& SetLocalEulerAngles(engine::Node& node, OptionalFloat x, OptionalFloat y,
                                             OptionalFloat z);
    static engine::Node& SetLocalEulerAngles(engine::Node& node, engine::Vec3 angle);
    static engine::Node& SetEulerAngles(engine::Node& node, OptionalFloat x, OptionalFloat y,
                                        OptionalFloat z);
    static engine::Node& SetEulerAngles(engine::Node& node, engine::Vec3 angle);
    static engine::Node& SetLocalRotation(engine::Node& node, engine::Vec3 angle);
    static engine::Node& SetRotation(engine::Node& node, engine::Vec3 angle);
    static engine::Node& SetLocalRotation(engine::Node& node, engine::Quat angle);
    static engine::Node& SetRotation(engine::Node& node, engine::Quat angle);
    static engine::Node& SetLocalRotation(engine::Node& node, OptionalFloat x, OptionalFloat y,
                                          OptionalFloat z);
    static engine::Node& SetRotation(engine::Node& node, OptionalFloat x, OptionalFloat y,
                                     OptionalFloat z);

    // --- Image fill and colour -----------------------------------------------------------
    // Switches the image to the filled type if it is not (fill method and origin stay as
    // the image has them), then tweens the fill amount to `amount` clamped to [0, 1] over
    // `time` seconds (default ease), or sets it at once.
    static engine::Image& Fill(engine::Image& image, float amount, float time);
    static engine::Image& Fill(engine::Image& image, float amount);
    // Sets the colour at once, or tweens it over `time` seconds.
    static engine::Image& SetColor(engine::Image& image, engine::Color color);
    static engine::Image& SetColor(engine::Image& image, engine::Color color, float time);
    // A colour in HTML notation ("#RRGGBB", "#RRGGBBAA", ...); text that does not parse
    // gives transparent black (0, 0, 0, 0).
    static engine::Image& SetColor(engine::Image& image, std::string_view hex);
    static engine::Image& SetColor(engine::Image& image, std::string_view hex, float time);

    // --- Haptics -------------------------------------------------------------------------
    // The component only gives the engine whose haptics service is asked; the engine form
    // stands for "no component". ProcessBuzz requests a light pulse unless the game time
    // is below lastValue, and then sets lastValue to the game time plus 0.15 s: at most
    // one pulse per 0.15 s of game time, shared by every caller; requests in between are
    // dropped. The others pulse at once and leave lastValue alone.
    static void ProcessBuzz(const engine::Component& component);
    static void ProcessBuzz(engine::Engine& engine);
    static void BuzzLight(const engine::Component& component);
    static void BuzzLight(engine::Engine& engine);
    static void BuzzMedium(const engine::Component& component);
    static void BuzzMedium(engine::Engine& engine);
    static void BuzzHeavy(const engine::Component& component);
    static void BuzzHeavy(engine::Engine& engine);

    // --- Particle effects that may be missing (none or destroyed: nothing happens) -------
    // Play, with child effects.
    static void SafePlay(const engine::Ref<engine::ParticleSystem>& effect);
    // Stop emitting, with child effects; particles already out live on.
    static void SafeStop(const engine::Ref<engine::ParticleSystem>& effect);
    // Stop emitting and clear every particle at once, with child effects.
    static void SafeStopClean(const engine::Ref<engine::ParticleSystem>& effect);

    // --- Animation clip lengths, seconds ---------------------------------------------------
    // The length of the first clip (in the controller's clip order) whose name equals
    // `name` exactly; 0.25 for a missing controller, an empty or null name, or a name no
    // clip has.
    static float Duration(const engine::Ref<engine::Animator>& animator, std::string_view name);
    static float Duration(const engine::Ref<engine::Animator>& animator, const char* name);
    // The length of the first clip whose identity hash equals `id`; 0.25 for a missing
    // controller or an id no clip has.
    static float Duration(const engine::Ref<engine::Animator>& animator, std::int32_t id);

    // --- Numbers ---------------------------------------------------------------------------
    // The sum of `range` draws in [-1, 1] from the class's own xor-shift generator (seed),
    // in 32-bit float arithmetic, within [-range, range]. A range of 0 or less returns 0
    // and leaves seed alone. Every draw advances the one shared seed, so the sequence is
    // the same from run to run. The generator shifts left only: its seed comes back
    // after every 16 draws, and so do the draws.
    static float GaussianRandom(std::int32_t range);
    // x clamped to `horizontal` and y to `vertical` (z unchanged); ClampYZ clamps z to
    // `horizontal` and y to `vertical` (x unchanged). A range is (lower, upper) and the
    // lower bound is tested first: below lower gives lower, else above upper gives upper.
    static engine::Vec3 ClampXY(engine::Vec3 value, engine::Vec2 horizontal, engine::Vec2 vertical);
    static engine::Vec3 ClampYZ(engine::Vec3 value, engine::Vec2 horizontal, engine::Vec2 vertical);

    static constexpr float kBuzzIntervalSeconds = 0.15f;
    static constexpr float kDefaultDurationSeconds = 0.25f;

private:
    enum class Space { Local, World };

    static void SetLocalPositionOf(engine::Transform& transform, OptionalFloat x, OptionalFloat y,
                                   OptionalFloat z);
    static void SetPositionOf(engine::Transform& transform, OptionalFloat x, OptionalFloat y,
                              OptionalFloat z);
    static void RescaleOf(engine::Transform& transform, float time, OptionalFloat x,
                          OptionalFloat y, OptionalFloat z);
    static void SetEulerOf(engine::Transform& transform, Space space, OptionalFloat x,
                           OptionalFloat y, OptionalFloat z);
    static void SetRotationOf(engine::Transform& transform, Space space, engine::Quat rotation);
    static void SetQuaternionPartsOf(engine::Transform& transform, Space space, OptionalFloat x,
                                     OptionalFloat y, OptionalFloat z);
    static void Pulse(engine::Engine& engine, engine::HapticPulse pulse);
};

}  // namespace game
