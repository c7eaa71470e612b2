#pragma once

#include <span>

#include "engine/input/PointerInput.h"

namespace engine {

class Engine;

// A subsystem the engine drives at fixed points of its frame (physics, the UI event
// system, animation, particles). Systems are added once, before play, and live as long
// as the engine; they see scenes come and go.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;

    // Once per physics step, after the fixed-update hooks and the routines waiting for
    // the step: step the simulation, then send trigger enter and leave hooks.
    virtual void OnPhysicsStep(Engine& /*engine*/) {}
    // Once per frame with the pointer reports that arrived since the last frame.
    virtual void OnPointerEvents(Engine& /*engine*/, std::span<const PointerInput> /*events*/) {}
    // Once per frame after routines: sample animation (animation events fire here).
    virtual void OnAnimate(Engine& /*engine*/) {}
    // Once per frame after the late-update hooks, before destruction (particles).
    virtual void OnLateFrame(Engine& /*engine*/) {}
    // After every node of the old scene has been destroyed, before the new one is built.
    virtual void OnSceneUnloaded(Engine& /*engine*/) {}
};

}  // namespace engine
