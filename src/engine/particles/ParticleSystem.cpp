/*
 * Turns an effect's settings and the frame time into moving, ageing particles. On each pass
 * Simulate resolves the settings into sound values, fits the buffer to the capacity, carries
 * local-space particles along with the node, ages and moves the live ones, and then splits the
 * frame into cycle spans for EmitSpan, which calls Emit for the births. Live particles fill the
 * front of one buffer, and count_ marks where they end. PlaySelf resets the clocks that Simulate
 * advances, and StopSelf ends emission. The public Play, Stop, Clear and IsAlive reach child
 * effects through one shared hierarchy walk.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "engine/particles/ParticleSimulation.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"

namespace engine {

namespace {

// Because a cycle has at least this length, the cycle loop in Simulate uses up time on each full
// looping cycle and therefore ends.
constexpr float kMinimumDurationSeconds = 0.01f;
constexpr int kParticleLimit = 100000;
constexpr float kTwoPi = 6.28318530718f;
constexpr float kDegreesToRadians = 0.0174532925199f;

bool Finite(Color c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

std::string Describe(float value, const char* unit) {
    std::ostringstream text;
    text << value << unit;
    return text.str();
}

// Reads settings as sound values and, when it has a log (the first frame after Play),
// writes one line per unsound one. Without a log it builds no text.
class SettingsCheck {
public:
    SettingsCheck(Log* log, const Node& node) : log_(log), node_(node) {}

    bool Reporting() const { return log_ != nullptr; }

    // `problem` is called only when reporting; it returns "what is wrong; what happens".
    template <class Problem>
    void Report(std::string_view field, Problem&& problem) const {
        // Returning before `problem` is called keeps ordinary frames free of string building,
        // since Resolve runs on each simulated frame.
        if (log_ == nullptr) return;
        log_->Warning("particle effect '" + node_.Name() + "': " + std::string(field) + " " +
                      problem());
    }

    float NonNegative(const char* field, float value, const char* unit) const {
        if (std::isfinite(value) && value >= 0.0f) return value;
        Report(field, [&] { return Describe(value, unit) + " is not 0 or more; using 0"; });
        return 0.0f;
    }

    float FiniteOr(const char* field, float value, float fallback) const {
        if (std::isfinite(value)) return value;
        Report(field, [&] {
            return Describe(value, "") + " is not a number; using " + Describe(fallback, "");
        });
        return fallback;
    }

    FloatRange Range(const char* field, FloatRange range, float lowest) const {
        // Non-finite ends become 0 first, and the lower bound is applied afterwards, so with a
        // bound of 0 a range of NaN to -2 ends up as 0 to 0.
        FloatRange out{FiniteOr(field, range.min, 0.0f), FiniteOr(field, range.max, 0.0f)};
        if (out.min < lowest || out.max < lowest) {
            Report(field, [&] {
                return "reaches below " + Describe(lowest, "") + "; using " + Describe(lowest, "") +
                       " there";
            });
            out.min = std::max(out.min, lowest);
            out.max = std::max(out.max, lowest);
        }
        return out;
    }

    Color ColorOr(const char* field, Color value, Color fallback) const {
        if (Finite(value)) return value;
        Report(field,
               [] { return std::string("has a channel that is not a number; using white"); });
        return fallback;
    }

private:
    Log* log_;
    const Node& node_;
};

float Sample(FloatRange range, Random& rng) {
    // Equal ends return without drawing a number, so changing a fixed value into a range also
    // shifts the random sequence that later draws receive.
    return range.min == range.max ? range.min : rng.Range(range.min, range.max);
}

Color Sample(const ColorRange& range, Random& rng) {
    // One random number drives all four channels, so the result lies on the straight blend between
    // the two colours, not at an unrelated mix.
    return range.min == range.max ? range.min : Lerp(range.min, range.max, rng.Value());
}

// Constant acceleration over `seconds`, exact whatever the frame length.
inline void Move(Particle& p, Vec3 gravity, float seconds) {
    const float half = 0.5f * seconds * seconds;
    // Position must be updated before velocity, because the formula needs the speed at the start
    // of the span. With velocity 10 and gravity -10, one second moves 10 - 5 = 5; two half-second
    // steps move 3.75 and 1.25, again 5.
    p.position.x += p.velocity.x * seconds + gravity.x * half;
    p.position.y += p.velocity.y * seconds + gravity.y * half;
    p.position.z += p.velocity.z * seconds + gravity.z * half;
    p.velocity.x += gravity.x * seconds;
    p.velocity.y += gravity.y * seconds;
    p.velocity.z += gravity.z * seconds;
}

}  // namespace

// The settings as the simulation reads them this frame: every value sound.
struct ParticleSystem::Resolved {
    double durationSeconds = 1.0;
    bool looping = true;
    double startDelaySeconds = 0.0;
    FloatRange startLifetime;
    FloatRange startSpeed;
    FloatRange startSize;
    ColorRange startColor;
    float gravityModifier = 0.0f;
    std::size_t capacity = 0;
    bool localSpace = true;
    bool emit = true;
    double rateOverTime = 0.0;
    EmitterShape shape = EmitterShape::Point;
    float coneAngleRadians = 0.0f;
    float radius = 0.0f;
    Vec3 boxSize{0.0f};
    bool colorOverLifetime = false;
    Color colorStart;
    Color colorEnd;
    bool sizeOverLifetime = false;
    float sizeStart = 1.0f;
    float sizeEnd = 1.0f;
};

inline void ParticleSystem::Shade(Particle& p, const Resolved& r) {
    const float t = p.age / p.lifetime;  // 0 to 1: a live particle is younger than its lifetime
    if (r.colorOverLifetime) {
        // The factor applies to the start colour, not to the current one, so the fade does not
        // compound from frame to frame. With a start red of 0.8 and a curve from 1 to 0, a quarter
        // of the lifetime gives 0.8 * 0.75 = 0.6.
        p.color.r = p.startColor.r * (r.colorStart.r + (r.colorEnd.r - r.colorStart.r) * t);
        p.color.g = p.startColor.g * (r.colorStart.g + (r.colorEnd.g - r.colorStart.g) * t);
        p.color.b = p.startColor.b * (r.colorStart.b + (r.colorEnd.b - r.colorStart.b) * t);
        p.color.a = p.startColor.a * (r.colorStart.a + (r.colorEnd.a - r.colorStart.a) * t);
    } else {
        p.color = p.startColor;
    }
    p.size = r.sizeOverLifetime ? p.startSize * (r.sizeStart + (r.sizeEnd - r.sizeStart) * t)
                                : p.startSize;
}

ParticleSystem::ParticleSystem(ParticleSettings initialSettings)
    : settings(std::move(initialSettings)) {
    const int max = settings.main.maxParticles;
    // The clamp comes before the cast, since a negative int turned into size_t would ask for an
    // enormous buffer.
    Resize(static_cast<std::size_t>(std::clamp(max, 0, kParticleLimit)));
}

void ParticleSystem::OnCreate() {
    // Sized again here because `settings` is public and may have changed since construction, and
    // because the default constructor allocates no buffer.
    Resize(static_cast<std::size_t>(std::clamp(settings.main.maxParticles, 0, kParticleLimit)));
    ParticleSimulation::Of(GetEngine()).Register(*this);
}

void ParticleSystem::OnEnable() {
    if (settings.main.playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
    StopSelf(ParticleStopBehavior::StopEmittingAndClear);
}

void ParticleSystem::OnDestroy() {
    // Looks the system up instead of calling Of, so destroying an effect cannot create a
    // simulation just to leave it.
    if (ParticleSimulation* simulation = GetEngine().FindSystem<ParticleSimulation>()) {
        simulation->Unregister(*this);
    }
}

namespace {

// Calls visit on `root` and, with children, on every ParticleSystem below its node, in
// hierarchy order; hidden subtrees are left out unless includeHidden. Effect is
// ParticleSystem or const ParticleSystem.
template <class Effect, class Visit>
void ForEachEffect(Effect& root, bool withChildren, bool includeHidden, Visit&& visit) {
    // The root is visited even when hidden, so the visitor must cope with that; PlaySelf does so
    // with its own IsActiveAndEnabled test. Other effects on the root's own node are not visited,
    // only those on nodes below it.
    visit(root);
    if (!withChildren) return;
    struct Walk {
        static void Below(const Transform& t, bool includeHidden, Visit& visit) {
            for (const Transform* child : t.Children()) {
                const Node& node = child->GetNode();
                // Skipping happens before the recursive call, so a hidden node takes its whole
                // subtree with it.
                if (!includeHidden && !node.ActiveInHierarchy()) continue;
                for (const auto& component : node.Components()) {
                    if (auto* effect = dynamic_cast<Effect*>(component.get())) visit(*effect);
                }
                Below(*child, includeHidden, visit);
            }
        }
    };
    Walk::Below(root.GetTransform(), includeHidden, visit);
}

}  // namespace

void ParticleSystem::Play(bool withChildren) {
    ForEachEffect(*this, withChildren, false, [](ParticleSystem& e) { e.PlaySelf(); });
}

void ParticleSystem::Stop(ParticleStopBehavior behavior, bool withChildren) {
    // Hidden effects are included so that a stop reaches the whole tree, whereas Play leaves them
    // out.
    ForEachEffect(*this, withChildren, true,
                  [behavior](ParticleSystem& e) { e.StopSelf(behavior); });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEachEffect(*this, withChildren, true, [](ParticleSystem& e) { e.count_ = 0; });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    bool alive = false;
    ForEachEffect(*this, withChildren, true, [&alive](const ParticleSystem& e) {
        alive = alive || e.playing_ || e.count_ > 0;
    });
    return alive;
}

void ParticleSystem::PlaySelf() {
    // An effect that is already playing returns here with its clocks untouched, so repeated calls
    // do not restart the cycle or fire its bursts again.
    if (!IsActiveAndEnabled() || playing_) return;
    playing_ = true;
    reportPending_ = true;
    elapsedSeconds_ = 0.0;
    cycleSeconds_ = 0.0;
    rateCarry_ = 0.0;
}

void ParticleSystem::StopSelf(ParticleStopBehavior behavior) {
    playing_ = false;
    // Setting the count to 0 is enough to remove the particles; the slots stay allocated and are
    // overwritten by later births.
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) count_ = 0;
}

void ParticleSystem::Resize(std::size_t capacity) {
    if (capacity == particles_.size()) return;
    particles_.resize(capacity);
    // Keeps count_ within the buffer after a shrink. Particles beyond the new size are lost: with
    // 80 live and a new capacity of 50, the first 50 remain.
    count_ = std::min(count_, capacity);
}

void ParticleSystem::CarryAlong(Vec3 position, Quat rotation) {
    // Undoing the old rotation and applying the new one gives the turn made since the last pass.
    // If the node goes from the origin to (5, 0, 0) while turning 90 degrees about z, a particle
    // at (1, 0, 0) lands at (5, 1, 0). Velocity is only turned, never shifted.
    const glm::mat3 turn = glm::mat3_cast(rotation * glm::inverse(lastRotation_));
    for (std::size_t i = 0; i < count_; ++i) {
        Particle& p = particles_[i];
        p.position = position + turn * (p.position - lastPosition_);
        p.velocity = turn * p.velocity;
    }
}

void ParticleSystem::Simulate(float dtSeconds, Vec3 gravity, Random& rng, Log& log) {
    if (!playing_ && count_ == 0) {
        // An idle effect forgets its pose, so the first pass after a restart does not compare the
        // node with where it stood long before.
        poseKnown_ = false;
        return;
    }
    // A negative, NaN or infinite step counts as 0: nothing ages, but settings and node pose are
    // still brought up to date.
    const float dt = std::isfinite(dtSeconds) && dtSeconds > 0.0f ? dtSeconds : 0.0f;
    // Settings are resolved on each pass, so edits made while playing take effect. The log is
    // handed over only on the first pass after Play, which keeps the same warning from repeating
    // every frame.
    const Resolved r = Resolve(settings, reportPending_ ? &log : nullptr, GetNode());
    reportPending_ = false;
    Resize(r.capacity);

    const Transform& transform = GetTransform();
    emitPosition_ = transform.Position();
    emitRotation_ = transform.Rotation();
    // World-space particles skip this and stay where they are when the node moves. The comparison
    // must come before the last pose is overwritten below.
    if (r.localSpace && poseKnown_ &&
        (emitPosition_ != lastPosition_ || emitRotation_ != lastRotation_)) {
        CarryAlong(emitPosition_, emitRotation_);
    }
    lastPosition_ = emitPosition_;
    lastRotation_ = emitRotation_;
    poseKnown_ = true;

    const Vec3 g = gravity * r.gravityModifier;
    for (std::size_t i = 0; i < count_;) {
        Particle& p = particles_[i];
        p.age += dt;
        // Written as a negated comparison so that a NaN age also ends the particle.
        if (!(p.age < p.lifetime)) {
            // The last live particle fills the gap, and the index stays put because that particle
            // has not been aged yet. With five live and index 1 expired, slot 4 is copied to slot
            // 1, the count drops to 4 and index 1 is handled again.
            p = particles_[--count_];
            continue;
        }
        Move(p, g, dt);
        Shade(p, r);
        ++i;
    }

    if (!playing_) return;
    double remaining = dt;
    double used = 0.0;  // seconds of this frame already spent
    if (elapsedSeconds_ < r.startDelaySeconds) {
        // Only the part of the frame after the delay is left for emission. With a delay of 0.5 s,
        // 0.4 s elapsed and a 0.25 s frame, 0.1 s goes to waiting and 0.15 s remains.
        const double wait = std::min(remaining, r.startDelaySeconds - elapsedSeconds_);
        elapsedSeconds_ += wait;
        used += wait;
        remaining -= wait;
        if (elapsedSeconds_ < r.startDelaySeconds) return;
    }
    // A cycle shortened below the time already spent in it ends at once.
    for (bool first = true; playing_ && (remaining > 0.0 || first); first = false) {
        const double left = std::max(0.0, r.durationSeconds - cycleSeconds_);
        const bool endsCycle = remaining >= left;
        const double length = endsCycle ? left : remaining;
        if (length <= 0.0 && !endsCycle) break;
        used += length;
        remaining -= length;
        EmitSpan(r, cycleSeconds_, length, endsCycle, dt - used, g, rng);
        if (!endsCycle) {
            cycleSeconds_ += length;
        } else if (r.looping) {
            cycleSeconds_ = 0.0;
        } else {
            cycleSeconds_ = r.durationSeconds;
            playing_ = false;
        }
    }
}

void ParticleSystem::EmitSpan(const Resolved& r, double cycleStart, double lengthSeconds,
                              bool inclusiveEnd, double ageAtEnd, Vec3 gravity, Random& rng) {
    if (!r.emit) return;
    // At a cycle's end the exact duration is used instead of the sum, so rounding cannot leave a
    // burst set to that moment outside the span.
    const double cycleEnd = inclusiveEnd ? r.durationSeconds : cycleStart + lengthSeconds;
    for (const ParticleBurst& burst : settings.emission.bursts) {
        if (!std::isfinite(burst.timeSeconds) || burst.count <= 0) continue;
        const double at =
            std::clamp(static_cast<double>(burst.timeSeconds), 0.0, r.durationSeconds);
        // A span includes its start but not its end, so a burst on the border of two frames fires
        // once, in the later one. The cycle's last span includes its end as well, as no later span
        // of that cycle would catch it.
        const bool inside = at >= cycleStart && (at < cycleEnd || (inclusiveEnd && at <= cycleEnd));
        if (!inside) continue;
        // Age at the end of the frame: a burst at 0.55 s in a span ending at 0.6 s, with 0.15 s of
        // frame after it, gives particles already 0.2 s old.
        const auto age = static_cast<float>(ageAtEnd + (cycleEnd - at));
        // Never more births than the buffer holds, even when some are never born.
        const std::size_t births =
            std::min(static_cast<std::size_t>(burst.count), particles_.size());
        for (std::size_t i = 0; i < births && count_ < particles_.size(); ++i) {
            Emit(r, age, gravity, rng);
        }
    }
    if (r.rateOverTime <= 0.0) return;
    const double owedBefore = rateCarry_;
    const double owed = rateCarry_ + r.rateOverTime * lengthSeconds;
    const double births = std::floor(owed);
    // Only the fraction is carried, so births dropped by a full buffer are not made up later. At
    // 10 per second, a 0.25 s span owes 2.5, emits 2 and carries 0.5; the next one owes 3 and
    // emits 3.
    rateCarry_ = owed - births;
    const double tries = std::min(births, static_cast<double>(particles_.size()));
    for (double k = 1.0; k <= tries && count_ < particles_.size(); k += 1.0) {
        // Spreads births evenly over the span instead of bunching them at the frame. With 0.5
        // carried in and a rate of 10, the first is born (1 - 0.5) / 10 = 0.05 s after the span
        // starts.
        const double bornAt = cycleStart + (k - owedBefore) / r.rateOverTime;
        const double age = ageAtEnd + std::max(0.0, cycleEnd - bornAt);
        Emit(r, static_cast<float>(age), gravity, rng);
    }
}

void ParticleSystem::Emit(const Resolved& r, float ageSeconds, Vec3 gravity, Random& rng) {
    // Callers must make sure that a slot is free. The random draws come before the lifetime test,
    // so a particle that is never born still uses up its numbers.
    const float lifetime = Sample(r.startLifetime, rng);
    const float speed = Sample(r.startSpeed, rng);
    const float size = Sample(r.startSize, rng);
    const Color color = Sample(r.startColor, rng);

    Vec3 offset{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};
    switch (r.shape) {
        case EmitterShape::Point:
            break;
        case EmitterShape::Sphere: {
            const float z = rng.Range(-1.0f, 1.0f);
            const float around = rng.Range(0.0f, kTwoPi);
            const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
            direction = Vec3(ring * std::cos(around), ring * std::sin(around), z);
            // The cube root spreads points evenly through the volume: a draw of 0.125 gives half
            // the radius, and that inner ball holds an eighth of the volume. Particles fly
            // straight away from the centre.
            offset = direction * (r.radius * std::cbrt(rng.Value()));
            break;
        }
        case EmitterShape::Cone: {
            const float out = std::sqrt(rng.Value());  // uniform over the disc's area
            const float around = rng.Range(0.0f, kTwoPi);
            const Vec3 radial(std::cos(around), std::sin(around), 0.0f);
            offset = radial * (out * r.radius);
            // Tilt grows with distance from the axis, so the centre fires straight ahead and the
            // rim at the full angle. A draw of 0.25 gives half the radius and, for a 30 degree
            // cone, a tilt of 15 degrees.
            const float tilt = r.coneAngleRadians * out;
            direction = radial * std::sin(tilt) + Vec3(0.0f, 0.0f, std::cos(tilt));
            break;
        }
        case EmitterShape::Box:
            offset =
                Vec3(rng.Range(-0.5f, 0.5f) * r.boxSize.x, rng.Range(-0.5f, 0.5f) * r.boxSize.y,
                     rng.Range(-0.5f, 0.5f) * r.boxSize.z);
            break;
    }
    // Rejects a particle that would already have expired by the end of this frame, which long
    // frames can produce. It also ensures that Shade divides by a positive lifetime.
    if (!(lifetime > 0.0f) || !(ageSeconds < lifetime)) return;

    Particle& p = particles_[count_++];
    // Particles are stored in world space for both simulation spaces, and births within one frame
    // share the node's current pose.
    p.position = emitPosition_ + emitRotation_ * offset;
    p.velocity = emitRotation_ * (direction * speed);
    p.age = ageSeconds;
    p.lifetime = lifetime;
    p.startColor = color;
    p.startSize = size;
    // Moves the newborn forward by its age, as the loop over live particles has already run. At
    // speed 10 without gravity, an age of 0.05 s puts it 0.5 units along its path.
    Move(p, gravity, ageSeconds);
    Shade(p, r);
}

ParticleSystem::Resolved ParticleSystem::Resolve(const ParticleSettings& s, Log* log,
                                                 const Node& node) {
    const SettingsCheck check(log, node);
    // As a lower bound this lets any finite value through, so a negative start speed is kept and
    // sends particles backwards.
    constexpr float kAnything = std::numeric_limits<float>::lowest();
    Resolved r;
    const ParticleMainSettings& m = s.main;

    float duration = m.durationSeconds;
    if (!std::isfinite(duration) || duration < kMinimumDurationSeconds) {
        check.Report("duration",
                     [&] { return Describe(duration, " s") + " is below 0.01 s; using 0.01 s"; });
        duration = kMinimumDurationSeconds;
    }
    r.durationSeconds = duration;
    r.looping = m.looping;
    r.startDelaySeconds = check.NonNegative("start delay", m.startDelaySeconds, " s");
    r.startLifetime = check.Range("start lifetime", m.startLifetime, kAnything);
    // Only reported, not corrected: a range such as -1 to 3 still yields some positive lifetimes,
    // and Emit turns away the rest.
    if (r.startLifetime.min <= 0.0f || r.startLifetime.max <= 0.0f) {
        check.Report("start lifetime", [] {
            return std::string(
                "reaches 0 s or less; particles drawn with no lifetime are never born");
        });
    }
    r.startSpeed = check.Range("start speed", m.startSpeed, kAnything);
    r.startSize = check.Range("start size", m.startSize, 0.0f);
    r.startColor = {check.ColorOr("start colour", m.startColor.min, Color::White()),
                    check.ColorOr("start colour", m.startColor.max, Color::White())};
    r.gravityModifier = check.FiniteOr("gravity modifier", m.gravityModifier, 0.0f);
    const int capacity = std::clamp(m.maxParticles, 0, kParticleLimit);
    if (capacity != m.maxParticles) {
        check.Report("max particles", [&] {
            return std::to_string(m.maxParticles) + " is outside 0 to " +
                   std::to_string(kParticleLimit) + "; using " + std::to_string(capacity);
        });
    }
    r.capacity = static_cast<std::size_t>(capacity);
    r.localSpace = m.simulationSpace == SimulationSpace::Local;

    r.emit = s.emission.enabled;
    r.rateOverTime = check.NonNegative("rate over time", s.emission.rateOverTime, " per s");
    // Bursts are not copied into the result. EmitSpan reads them from the settings and applies the
    // skipping and clamping described here itself, so the two places must be changed together.
    if (check.Reporting()) {
        for (std::size_t i = 0; i < s.emission.bursts.size(); ++i) {
            const ParticleBurst& burst = s.emission.bursts[i];
            const std::string which = "burst " + std::to_string(i);
            if (!std::isfinite(burst.timeSeconds)) {
                check.Report(which,
                             [] { return std::string("time is not a number; it never fires"); });
            } else if (burst.timeSeconds < 0.0f || burst.timeSeconds > duration) {
                check.Report(which, [&] {
                    return "time " + Describe(burst.timeSeconds, " s") +
                           " lies outside the cycle; it fires at the nearer end of the cycle";
                });
            }
            if (burst.count < 0) {
                check.Report(which, [&] {
                    return "count " + std::to_string(burst.count) +
                           " is negative; it emits nothing";
                });
            }
        }
    }

    r.shape = s.shape.type;
    float angle = check.FiniteOr("cone angle", s.shape.angleDegrees, 0.0f);
    if (angle < 0.0f || angle > 90.0f) {
        const float clamped = std::clamp(angle, 0.0f, 90.0f);
        check.Report("cone angle", [&] {
            return Describe(angle, " degrees") + " is outside 0 to 90; using " +
                   Describe(clamped, " degrees");
        });
        angle = clamped;
    }
    r.coneAngleRadians = angle * kDegreesToRadians;
    r.radius = check.NonNegative("shape radius", s.shape.radius, " m");
    r.boxSize = Vec3(check.NonNegative("box size x", s.shape.boxSize.x, " m"),
                     check.NonNegative("box size y", s.shape.boxSize.y, " m"),
                     check.NonNegative("box size z", s.shape.boxSize.z, " m"));

    r.colorOverLifetime = s.colorOverLifetime.enabled;
    r.colorStart = check.ColorOr("colour over lifetime", s.colorOverLifetime.start, Color::White());
    r.colorEnd = check.ColorOr("colour over lifetime", s.colorOverLifetime.end, Color::White());
    r.sizeOverLifetime = s.sizeOverLifetime.enabled;
    // A fallback of 1 leaves the start size unscaled, where 0 would make the particles vanish.
    r.sizeStart = check.FiniteOr("size over lifetime", s.sizeOverLifetime.start, 1.0f);
    r.sizeEnd = check.FiniteOr("size over lifetime", s.sizeOverLifetime.end, 1.0f);
    if (r.sizeStart < 0.0f || r.sizeEnd < 0.0f) {
        check.Report("size over lifetime",
                     [] { return std::string("reaches below 0; using 0 there"); });
        r.sizeStart = std::max(r.sizeStart, 0.0f);
        r.sizeEnd = std::max(r.sizeEnd, 0.0f);
    }
    return r;
}

}  // namespace engine
