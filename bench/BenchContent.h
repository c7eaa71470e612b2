#pragma once

// Content shared by the benchmark programs: the animation clip and the particle stream
// that stand for a busy workshop scene, and evenly spread numbers for placing things.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/particles/ParticleSettings.h"

namespace bench {

using namespace engine;

// Evenly spread numbers in [0, 1): the fractional parts of n times an irrational.
inline float Spread(int n, float irrational) {
    const float v = static_cast<float>(n) * irrational;
    return v - std::floor(v);
}

// A looping 1.2 s clip: six keys on each of four tracks, one event.
inline AnimationClipPtr MakeClip(const std::string& name, std::uint32_t serial) {
    auto clip = std::make_shared<AnimationClip>(name, 1.2f, true, serial);
    std::vector<Vec3Key> positions;
    std::vector<QuatKey> rotations;
    std::vector<Vec3Key> scales;
    for (int k = 0; k < 6; ++k) {
        const float t = 0.24f * static_cast<float>(k);
        positions.push_back({t, Vec3(0.1f * k, 0.5f * (k % 2), 0.0f)});
        rotations.push_back({t, EulerToQuat({10.0f * k, 30.0f * k, 0.0f})});
        scales.push_back({t, Vec3(1.0f + 0.05f * (k % 3))});
    }
    clip->AddPositionTrack("Arm", positions);
    clip->AddRotationTrack("Arm/Hand", rotations);
    clip->AddScaleTrack("Arm/Hand/Tool", scales);
    clip->AddActiveTrack("Arm/Hand/Tool", {{0.0f, true}, {0.6f, false}, {0.9f, true}});
    clip->AddEvent(0.5f, "Beat");
    return clip;
}

// A cone streaming 101 particles a second with 2 s lifetimes: a 200-particle buffer
// stays full, with births and deaths every frame.
inline ParticleSettings LoadSettings(SimulationSpace space) {
    ParticleSettings s;
    s.main.durationSeconds = 1.0f;
    s.main.looping = true;
    s.main.playOnAwake = true;
    s.main.startLifetime = FloatRange::Between(1.99f, 2.0f);
    s.main.startSpeed = FloatRange::Between(2.0f, 4.0f);
    s.main.startSize = FloatRange::Between(0.05f, 0.15f);
    s.main.startColor = ColorRange::Between(Color{1, 1, 1, 1}, Color{0.6f, 0.8f, 1, 1});
    s.main.gravityModifier = 0.5f;
    s.main.maxParticles = 200;
    s.main.simulationSpace = space;
    s.emission.rateOverTime = 101.0f;
    s.emission.bursts = {{0.5f, 5}};
    s.shape = {EmitterShape::Cone, 25.0f, 0.2f, {}};
    s.colorOverLifetime = {true, Color{1, 1, 1, 1}, Color{1, 1, 1, 0}};
    s.sizeOverLifetime = {true, 1.0f, 0.3f};
    return s;
}

}  // namespace bench
