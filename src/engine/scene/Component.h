#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"

namespace engine {

class Collider;
class Engine;
class Node;
class Scene;
class Transform;
struct Time;

// Base of every behaviour attached to a scene node. The node owns its components; the
// engine calls their hooks at fixed points of Engine::Step, only while the node is
// active in the hierarchy and the component is enabled:
//   OnCreate        once, when the component first exists on an active node. Components
//                   made while a scene is being built get it after the whole scene is
//                   built, in creation order; a component added at run time gets it at
//                   once. A component on a hidden node gets it when the node is shown.
//   OnEnable        right after OnCreate, and whenever it becomes enabled and active
//   OnDisable       again; OnDisable when it stops being so (both part of its creation
//                   and destruction, so they may come before OnStart).
//   OnStart         once, before any other hook: in the first start pass after it was
//                   created (passes open each frame, each physics step and the update
//                   hooks), or earlier, just before a trigger, pointer or animation-event
//                   hook that reaches it first.
//   OnFixedUpdate   every physics step (0.02 s of game time), once started.
//   OnUpdate        every frame, once started.
//   OnLateUpdate    every frame, after animation has been sampled, once started.
//   OnTriggerEnter  another collider started to overlap a trigger of this node, or this
//   OnTriggerExit   node's collider a trigger; called after the physics step.
//   OnDestroy       once, when the node's destruction is carried out at the end of the
//                   frame (or when the engine shuts down), if OnCreate ran.
// An exception escaping a hook is a fault of game code: the engine logs it (node path,
// component type, hook, message), counts it (Engine::FaultCount) and carries on with the
// rest of the frame; the component keeps getting its hooks.
// Only the fixed-update, update and late-update hooks a class overrides are called: the
// scene keeps a list per hook, filled when Node::AddComponent<T> sees that T overrides
// it (see HookMaskOf below).
// Routines started on a component run until they end, are stopped, or the component is
// destroyed; hiding the node neither pauses nor stops them.
class Component : public Object {
public:
    ~Component() override;

    Node& GetNode() const { return *node_; }
    Transform& GetTransform() const;
    Scene& GetScene() const;
    Engine& GetEngine() const;
    const Time& GetTime() const;

    // Whether hooks run; colliders and images use it as their on/off switch.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on a node that is active in the hierarchy.
    bool IsActiveAndEnabled() const;
    bool Created() const { return created_; }
    bool Started() const { return started_; }

    // Registers a routine under `name`, then runs its first step at once, inside this
    // call, up to its first wait. The returned id can be awaited ("run X and wait until
    // it has ended").
    RoutineId StartRoutine(std::string name, Routine routine);
    // Stops every running instance of `name` on this component. An instance that is in
    // the middle of a step finishes that step up to its next wait and is never resumed.
    void StopRoutine(std::string_view name);
    void StopAllRoutines();
    bool IsRoutineRunning(std::string_view name) const;

    // Called when the component becomes enabled and active, or stops being so; after
    // OnCreate only.
    virtual void OnEnable() {}
    virtual void OnDisable() {}

    virtual void OnCreate() {}
    virtual void OnStart() {}
    virtual void OnFixedUpdate() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnDestroy() {}

protected:
    Component() = default;

private:
    friend class Node;
    friend class Scene;

    Node* node_ = nullptr;      // the owning node; set before any hook runs
    std::uint64_t serial_ = 0;  // creation order in the scene (start hooks run in it)
    std::uint8_t hooks_ = 0;    // HookMask bits: the per-frame hooks the class overrides
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool live_ = false;     // OnEnable has run without a matching OnDisable
    bool removed_ = false;  // its destruction has been carried out; it goes with its node
};

// The per-frame hooks a component class overrides, as bits.
enum HookMask : std::uint8_t {
    kFixedUpdateHook = 1u << 0,
    kUpdateHook = 1u << 1,
    kLateUpdateHook = 1u << 2,
};

// The hooks a component class T overrides, found at compile time. Name lookup of
// &T::OnUpdate finds the declaration nearest to T; its type names Component exactly when
// nothing between T and Component declares the hook. A hook that cannot be named from
// here (declared private or protected, or ambiguous) counts as overridden, so the test
// errs only towards calling a hook that does nothing.
template <class T>
constexpr std::uint8_t HookMaskOf() {
    using Hook = void (Component::*)();
    std::uint8_t mask = 0;
    if constexpr (requires { &T::OnFixedUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::OnFixedUpdate), Hook>) mask |= kFixedUpdateHook;
    } else {
        mask |= kFixedUpdateHook;
    }
    if constexpr (requires { &T::OnUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::OnUpdate), Hook>) mask |= kUpdateHook;
    } else {
        mask |= kUpdateHook;
    }
    if constexpr (requires { &T::OnLateUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::OnLateUpdate), Hook>) mask |= kLateUpdateHook;
    } else {
        mask |= kLateUpdateHook;
    }
    return mask;
}

}  // namespace engine
