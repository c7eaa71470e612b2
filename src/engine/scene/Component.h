#pragma once

#include <string>
#include <string_view>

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
//   OnStart         once, just before its first OnUpdate.
//   OnFixedUpdate   every physics step (0.02 s of game time).
//   OnUpdate        every frame.
//   OnLateUpdate    every frame, after animation has been sampled.
//   OnTriggerEnter  another collider started to overlap a trigger of this node, or this
//   OnTriggerExit   node's collider a trigger; called after the physics step.
//   OnDestroy       once, when the node's destruction is carried out at the end of the
//                   frame (or when the engine shuts down), if OnCreate ran.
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

    Node* node_ = nullptr;  // the owning node; set before any hook runs
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable has run without a matching OnDisable
};

}  // namespace engine
