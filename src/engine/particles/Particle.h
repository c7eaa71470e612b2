#pragma once

#include "engine/core/Math.h"

namespace engine {

// One live particle, as the simulation keeps it and the renderer reads it. Positions and
// velocities are in world space whatever the effect's simulation space (a local-space
// effect carries its particles along when its node moves).
struct Particle {
    Vec3 position{0.0f};     // world space, metres
    Vec3 velocity{0.0f};     // world space, metres per second
    Color color;             // what it shows now: start colour times colour over lifetime
    float size = 0.0f;       // what it shows now, metres across
    float age = 0.0f;        // seconds since birth, below lifetime
    float lifetime = 0.0f;   // seconds it lives in all, above 0
    Color startColor;        // drawn at birth
    float startSize = 0.0f;  // drawn at birth
};

}  // namespace engine
