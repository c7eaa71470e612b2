/*
 * Links a component to its surroundings through its owning node. Scene, engine and clock are
 * looked up through that node on each call, and routine calls go to the engine's routines with
 * this component as owner, so both need an attached component.
 */
#include "engine/scene/Component.h"

#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return node_->GetTransform(); }
Scene& Component::GetScene() const { return node_->GetScene(); }
Engine& Component::GetEngine() const { return node_->GetEngine(); }
const Time& Component::GetTime() const { return GetEngine().GetTime(); }

bool Component::IsActiveAndEnabled() const {
    // The null test lets a component without a node answer false.
    return enabled_ && node_ != nullptr && node_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before creation only the flag is stored, so no enable or disable hook can precede OnCreate.
    if (!created_) return;
    const bool shouldBeLive = IsActiveAndEnabled();
    // Comparing with live_ avoids unpaired hooks: enabling a component on a hidden node leaves
    // both values false, so nothing runs.
    if (shouldBeLive && !live_) {
        GetScene().GoLive(*this);
    } else if (!shouldBeLive && live_) {
        GetScene().GoDormant(*this);
    }
}

RoutineId Component::StartRoutine(std::string name, Routine routine) {
    return GetEngine().Routines().Start(*this, std::move(name), std::move(routine));
}

void Component::StopRoutine(std::string_view name) { GetEngine().Routines().Stop(*this, name); }

void Component::StopAllRoutines() { GetEngine().Routines().StopAll(*this); }

bool Component::IsRoutineRunning(std::string_view name) const {
    return GetEngine().Routines().IsRunning(*this, name);
}

}  // namespace engine
