/*
 * Holds the list of registered effects and passes time, gravity, the engine's random generator and
 * its log to each shown one. Effects join through Register and leave through Unregister. An entry
 * whose effect is gone reads as null; Advance and OnSceneUnloaded sweep such entries out.
 */
#include "engine/particles/ParticleSimulation.h"

#include <algorithm>
#include <memory>

#include "engine/particles/ParticleSystem.h"
#include "engine/runtime/Engine.h"

namespace engine {

ParticleSimulation& ParticleSimulation::Of(Engine& engine) {
    if (ParticleSimulation* found = engine.FindSystem<ParticleSimulation>()) return *found;
    // Reached only when the lookup above finds nothing, so later callers get this same instance
    // and share one list.
    return engine.AddSystem(std::make_unique<ParticleSimulation>());
}

void ParticleSimulation::Register(ParticleSystem& effect) {
    const bool known = std::any_of(effects_.begin(), effects_.end(),
                                   [&](const Ref<ParticleSystem>& e) { return e == &effect; });
    if (!known) effects_.emplace_back(effect);
}

void ParticleSimulation::Unregister(ParticleSystem& effect) {
    std::erase_if(effects_, [&](const Ref<ParticleSystem>& e) { return e == &effect; });
}

std::size_t ParticleSimulation::LiveParticleCount() const {
    std::size_t count = 0;
    for (const Ref<ParticleSystem>& e : effects_) {
        if (const ParticleSystem* effect = e.Get()) count += effect->ParticleCount();
    }
    return count;
}

void ParticleSimulation::Advance(Engine& engine, float dtSeconds) {
    bool stale = false;
    for (const Ref<ParticleSystem>& e : effects_) {
        ParticleSystem* effect = e.Get();
        if (effect == nullptr) {
            stale = true;
            continue;
        }
        if (!effect->IsActiveAndEnabled()) continue;
        effect->Simulate(dtSeconds, gravity_, engine.Rng(), engine.Log());
    }
    // Null entries are erased after the loop, because erasing inside it would invalidate the
    // iterators that the range-for is using.
    if (stale) std::erase(effects_, nullptr);
}

void ParticleSimulation::OnLateFrame(Engine& engine) {
    Advance(engine, engine.GetTime().deltaTime);
}

void ParticleSimulation::OnSceneUnloaded(Engine& /*engine*/) {
    std::erase(effects_, nullptr);
}

}  // namespace engine
