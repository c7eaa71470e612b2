#pragma once

#include <string_view>
#include <utility>

#include "engine/runtime/Engine.h"
#include "engine/runtime/Faults.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace engine {

class Collider;

// How the engine's systems (physics, UI events, animation) call component hooks between
// the frame's own passes, keeping the hook contract of Component: a live component that
// has not started yet is started first, at the dispatch, so its start hook always comes
// before the hook being sent; and game code that throws is a fault reported as the
// component's (see CallGameCode), never an exception out of the system.

// For hooks that reach live components only: starts the component if pending, then runs
// `call` unless that start hook left it disabled or hidden. `hook` (and `name`, e.g. an
// event's) label the fault line.
template <class F>
void CallLiveHook(Component& component, std::string_view hook, std::string_view name, F&& call) {
    component.GetScene().StartIfPending(component);
    if (!component.IsActiveAndEnabled()) return;
    CallGameCode(component.GetEngine(), &component, hook, name, std::forward<F>(call));
}

// The trigger hooks, sent after a physics step.
void SendTriggerEnter(Component& component, Collider& other);
void SendTriggerExit(Component& component, Collider& other);

}  // namespace engine
