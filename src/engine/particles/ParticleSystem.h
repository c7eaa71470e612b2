#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/particles/Particle.h"
#include "engine/particles/ParticleSettings.h"
#include "engine/scene/Component.h"

namespace engine {

class Log;
class Node;
class ParticleSimulation;
class Random;

// A particle effect on a node: emits particles by the rules of `settings` and keeps them
// until their lifetime runs out. Its child effects are the ParticleSystem components on
// the node's descendants; Play, Stop, Clear and IsAlive take them along unless told not to.
//
// The ParticleSimulation system advances every effect once per frame, after the
// late-update hooks, by the frame's scaled deltaTime, drawing every random number from
// the engine's generator. Live particles sit in a buffer of fixed capacity
// (settings.main.maxParticles, allocated when the effect is made and again only when
// that value changes): a birth that finds it full is dropped.
//
// Hidden effects: an effect whose node is not active in the hierarchy (or that is
// disabled) is not simulated and holds nothing. Hiding it stops it and clears its
// particles; showing it again plays it only if playOnAwake is set. Play ignores hidden
// effects; Stop and Clear reach them harmlessly.
//
// Settings out of range (a duration of 0, a negative capacity, a NaN speed, ...) are
// written to the engine's log, naming the node and the field, once each time the effect
// starts playing, and read as the nearest sound value: a duration below 0.01 s as 0.01 s,
// a capacity as 0 to 100000, a negative rate or count as 0, a non-finite number as 0
// (1 for size factors); particles drawn with a lifetime of 0 or less are never born.
class ParticleSystem : public Component {
public:
    ParticleSystem() = default;
    // Starts with these settings (a scene builder's way to set them before the creation
    // hooks run, so that play-on-awake and the capacity see them).
    explicit ParticleSystem(ParticleSettings initialSettings);

    ParticleSettings settings;

    // Starts emitting from the beginning of the first cycle (after the start delay),
    // counted from the start of the frame it is called in. An effect already playing goes
    // on undisturbed; a stopped one keeps the particles it still has. Hidden effects are
    // skipped.
    void Play(bool withChildren = true);
    // Ends emission; with StopEmittingAndClear also removes every live particle at once.
    // The next Play starts a fresh cycle (its bursts fire again).
    void Stop(ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting,
              bool withChildren = true);
    // Removes every live particle at once; emission goes on if it was playing.
    void Clear(bool withChildren = true);

    // This effect only: true from Play until Stop, hiding, or (not looping) the end of its
    // one cycle. The start delay counts as playing; live particles do not.
    bool IsPlaying() const { return playing_; }
    // Playing or holding live particles, this effect or (withChildren) any child effect.
    bool IsAlive(bool withChildren = true) const;

    // The live particles, in no particular order, valid until the next simulation or
    // Stop/Clear of this effect. Read-only; the renderer draws from it without a copy.
    std::span<const Particle> Particles() const { return {particles_.data(), count_}; }
    std::size_t ParticleCount() const { return count_; }
    // Most particles it can hold at once (the buffer's size).
    std::size_t Capacity() const { return particles_.size(); }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class ParticleSimulation;

    struct Resolved;

    // The settings as this frame reads them, every value sound; with a log, each unsound
    // one is reported there.
    static Resolved Resolve(const ParticleSettings& s, Log* log, const Node& node);
    // Colour and size for the particle's age: start values times the lifetime curves.
    static void Shade(Particle& p, const Resolved& r);
    void PlaySelf();
    void StopSelf(ParticleStopBehavior behavior);
    // Advances by dtSeconds (called by ParticleSimulation in the late frame phase):
    // carries local-space particles along with the node, ages and moves the live
    // particles, then emits the new ones of this span of time.
    void Simulate(float dtSeconds, Vec3 gravity, Random& rng, Log& log);
    void Resize(std::size_t capacity);
    void CarryAlong(Vec3 position, Quat rotation);
    // Emission of a span of one cycle, from cycleStart for lengthSeconds; ageAtEnd is the
    // time from the span's end to the end of the frame. inclusiveEnd: the span ends its
    // cycle, so bursts at the cycle's end fire.
    void EmitSpan(const Resolved& r, double cycleStart, double lengthSeconds, bool inclusiveEnd,
                  double ageAtEnd, Vec3 gravity, Random& rng);
    void Emit(const Resolved& r, float ageSeconds, Vec3 gravity, Random& rng);

    std::vector<Particle> particles_;  // size = capacity; the first count_ are live
    std::size_t count_ = 0;
    bool playing_ = false;
    bool reportPending_ = false;   // settings are checked at the first frame after Play
    double elapsedSeconds_ = 0.0;  // since Play, start delay included (up to the delay)
    double cycleSeconds_ = 0.0;    // into the current emission cycle
    double rateCarry_ = 0.0;       // fraction of a particle owed by the rate, 0 to 1
    // Node pose at the last simulation, to carry local-space particles along.
    Vec3 lastPosition_{0.0f};
    Quat lastRotation_ = kIdentityQuat;
    bool poseKnown_ = false;
    // Node pose of the current simulation, where new particles are born.
    Vec3 emitPosition_{0.0f};
    Quat emitRotation_ = kIdentityQuat;
};

}  // namespace engine
