#pragma once

#include <vector>

#include "engine/core/Math.h"

// The tuning values of a particle effect, as a scene sets them. Plain data: the effect
// reads them every frame it is simulated, so a change takes effect on the next frame
// (a new capacity included). Values out of range are reported once each time the effect
// starts playing and are read as the nearest sound value (see ParticleSystem).
namespace engine {

// A float that is either a constant (min == max) or drawn uniformly between two values
// for each particle at its birth.
struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;

    static constexpr FloatRange Constant(float value) { return {value, value}; }
    static constexpr FloatRange Between(float a, float b) { return {a, b}; }
};

// A colour that is either a constant (min == max) or, for each particle at its birth, a
// blend of the two at a uniformly drawn point between them.
struct ColorRange {
    Color min = Color::White();
    Color max = Color::White();

    static constexpr ColorRange Constant(Color value) { return {value, value}; }
    static constexpr ColorRange Between(Color a, Color b) { return {a, b}; }
};

// Where live particles are kept. World: a particle stays where it was emitted when the
// node moves afterwards. Local: particles move and turn with the node (its position and
// rotation; the node's scale stretches neither shapes nor paths).
enum class SimulationSpace { Local, World };

enum class ParticleStopBehavior {
    StopEmitting,          // no new particles; those already out live their lifetime
    StopEmittingAndClear,  // no new particles, and every live one is gone at once
};

// The volume new particles start in, in the node's frame (position and rotation).
enum class EmitterShape {
    Point,   // at the node, moving along its +z
    Sphere,  // anywhere inside the sphere of `radius`, moving outward from its centre
    Cone,    // on a disc of `radius` across +z, moving along +z spread by up to the angle
    Box,     // anywhere inside the box of `boxSize` centred on the node, moving along +z
};

struct ParticleMainSettings {
    float durationSeconds = 5.0f;    // length of one emission cycle; at least 0.01
    bool looping = true;             // cycles repeat until stopped; else it stops by itself
    float startDelaySeconds = 0.0f;  // wait after Play before emitting
    FloatRange startLifetime = FloatRange::Constant(5.0f);  // seconds a particle lives
    FloatRange startSpeed = FloatRange::Constant(5.0f);     // metres per second at birth
    FloatRange startSize = FloatRange::Constant(1.0f);      // metres across at birth
    ColorRange startColor = ColorRange::Constant(Color::White());
    float gravityModifier = 0.0f;  // multiple of the simulation's gravity (9.81 m/s² down)
    int maxParticles = 1000;       // capacity: births beyond it are dropped; 0 to 100000
    SimulationSpace simulationSpace = SimulationSpace::Local;
    bool playOnAwake = true;  // plays (itself, not its children) whenever it is shown
};

// `count` particles at `timeSeconds` after the start of each cycle (0 to the duration;
// a burst at the duration fires at the end of the cycle).
struct ParticleBurst {
    float timeSeconds = 0.0f;
    int count = 0;
};

struct ParticleEmission {
    bool enabled = true;
    float rateOverTime = 10.0f;  // particles per second while emitting, spread evenly
    std::vector<ParticleBurst> bursts;
};

struct ParticleShape {
    EmitterShape type = EmitterShape::Cone;
    float angleDegrees = 25.0f;      // cone: spread at the rim from +z, 0 to 90
    float radius = 1.0f;             // cone: base disc; sphere: the sphere; metres
    Vec3 boxSize{1.0f, 1.0f, 1.0f};  // box: edge lengths, metres
};

// The colour a particle shows is its start colour times this gradient (component by
// component), blended from `start` at birth to `end` at the end of its life.
struct ParticleColorOverLifetime {
    bool enabled = false;
    Color start = Color::White();
    Color end = Color::White();
};

// The size a particle shows is its start size times a factor that goes linearly from
// `start` at birth to `end` at the end of its life.
struct ParticleSizeOverLifetime {
    bool enabled = false;
    float start = 1.0f;
    float end = 1.0f;
};

struct ParticleSettings {
    ParticleMainSettings main;
    ParticleEmission emission;
    ParticleShape shape;
    ParticleColorOverLifetime colorOverLifetime;
    ParticleSizeOverLifetime sizeOverLifetime;
};

}  // namespace engine
