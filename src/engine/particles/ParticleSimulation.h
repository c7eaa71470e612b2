#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Math.h"
#include "engine/runtime/EngineSystem.h"
#include "engine/scene/Ref.h"

namespace engine {

class Engine;
class ParticleSystem;

// Advances every particle effect of the engine once per frame, in the late frame phase
// (after the late-update hooks, before destruction), by the frame's scaled deltaTime, in
// the order the effects were created. Effects register themselves when they are created
// and leave when they are destroyed, so no frame searches the scene; effects that are
// hidden or disabled are skipped.
class ParticleSimulation final : public EngineSystem {
public:
    // The engine's particle simulation, added on first use.
    static ParticleSimulation& Of(Engine& engine);

    // Called by ParticleSystem on creation and destruction; registering twice is ignored.
    void Register(ParticleSystem& effect);
    void Unregister(ParticleSystem& effect);

    // Every registered effect in simulation order, for the renderer: hidden ones are
    // included (check IsActiveAndEnabled; they hold no particles), destroyed ones have
    // left. Valid until the next effect is created or destroyed.
    const std::vector<Ref<ParticleSystem>>& Effects() const { return effects_; }
    std::size_t LiveParticleCount() const;

    // Acceleration that a gravity modifier of 1 gives, metres per second squared.
    Vec3 Gravity() const { return gravity_; }
    void SetGravity(Vec3 gravity) { gravity_ = gravity; }

    // One simulation pass over every shown effect by dtSeconds (OnLateFrame runs it with
    // the frame's deltaTime).
    void Advance(Engine& engine, float dtSeconds);

    void OnLateFrame(Engine& engine) override;
    void OnSceneUnloaded(Engine& engine) override;

private:
    std::vector<Ref<ParticleSystem>> effects_;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
};

}  // namespace engine
