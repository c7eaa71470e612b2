#pragma once

#include <cstddef>
#include <string>

#include "engine/particles/ParticleSimulation.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/runtime/Engine.h"

namespace engine::particle_fixture {

inline constexpr float kFrame = 1.0f / 60.0f;

// An effect that does nothing until told: no play on awake, no rate, no bursts, one
// cycle of a second, particles that live a second at rest at the node.
inline ParticleSettings QuietSettings() {
    ParticleSettings s;
    s.main.durationSeconds = 1.0f;
    s.main.looping = false;
    s.main.playOnAwake = false;
    s.main.startLifetime = FloatRange::Constant(1.0f);
    s.main.startSpeed = FloatRange::Constant(0.0f);
    s.main.startSize = FloatRange::Constant(1.0f);
    s.main.maxParticles = 100;
    s.emission.rateOverTime = 0.0f;
    s.shape.type = EmitterShape::Point;
    return s;
}

// A looping stream of `rate` particles a second that live `lifetime` seconds.
inline ParticleSettings StreamSettings(float rate, float lifetime) {
    ParticleSettings s = QuietSettings();
    s.main.looping = true;
    s.main.startLifetime = FloatRange::Constant(lifetime);
    s.emission.rateOverTime = rate;
    return s;
}

inline ParticleSystem& AddEffect(Engine& engine, const std::string& name,
                                 const ParticleSettings& settings, Node* parent = nullptr) {
    Node& node =
        engine.GetScene().CreateNode(name, parent != nullptr ? &parent->GetTransform() : nullptr);
    return node.AddComponent<ParticleSystem>(settings);
}

inline void StepFrames(Engine& engine, int frames) {
    for (int i = 0; i < frames; ++i) engine.Step(kFrame);
}

}  // namespace engine::particle_fixture
