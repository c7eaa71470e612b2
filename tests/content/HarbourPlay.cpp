#include "HarbourPlay.h"

#include <array>
#include <cmath>
#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"
#include "game/flow/CollectableObject.h"
#include "game/flow/Manager.h"
#include "game/sea/Magnet.h"
#include "game/sea/Throwing.h"

namespace content::test {
namespace {

// Where swipes start: the middle of the screen, a seventh of the way up.
engine::Vec2 SwipeStart(const Harbour& harbour) {
    return {static_cast<float>(harbour.Width()) * 0.5f,
            static_cast<float>(harbour.Height()) / 7.0f};
}

// The find lying in the sea within a few centimetres of (x, z), or none.
const game::CollectableObject* FindLyingAt(Harbour& harbour, engine::Vec2 target) {
    for (const engine::Ref<game::CollectableObject>& find : harbour.GetManager().objects) {
        if (!find) continue;
        const engine::Vec3 at = find->GetTransform().Position();
        if (glm::distance(engine::Vec2(at.x, at.z), target) < 0.05f) return find.Get();
    }
    return nullptr;
}

}  // namespace

std::optional<engine::Vec3> ThrowAndLand(Harbour& harbour, Swipe swipe, float limitSeconds) {
    auto& throwing = harbour.StageAs<game::Throwing>(0);
    const engine::Vec2 from = SwipeStart(harbour);
    const engine::Vec2 to = from + harbour.Pixels(swipe.units);
    harbour.Down(from);
    harbour.Step();
    harbour.Move((from + to) * 0.5f);
    harbour.Step();
    harbour.Up(to);
    harbour.Step();
    const int frames = static_cast<int>(limitSeconds / kFrame);
    for (int i = 0; i < frames; ++i) {
        const game::Throwing::Phase phase = throwing.CurrentPhase();
        if (phase != game::Throwing::Phase::Releasing && phase != game::Throwing::Phase::Flying &&
            phase != game::Throwing::Phase::Aiming) {
            return throwing.splashParticle->GetTransform().Position();
        }
        harbour.Step();
    }
    return std::nullopt;
}

std::optional<Swipe> AimAt(engine::Vec2 target, float tolerance, int attempts) {
    // Thrown from about the rod's tip: distance grows with the square of the throw.
    Harbour probe;
    probe.Step();
    const auto& throwing = probe.StageAs<game::Throwing>(0);
    const engine::Vec2 limit = throwing.positionLimiter;
    const engine::Vec2 multiplier = throwing.forceMultiplier;
    const engine::Vec3 rod = throwing.magnet->GetTransform().Position();
    const engine::Vec2 origin{rod.x, rod.z};

    // The distance out depends on the upward value alone (it drives the forward speed),
    // the sideways landing on the ratio of the two (one flight time for both).
    engine::Vec2 value{0.0f, 1100.0f};
    for (int attempt = 0; attempt < attempts; ++attempt) {
        Harbour harbour;
        harbour.Step();
        const game::CollectableObject* lying = FindLyingAt(harbour, target);
        const Swipe swipe{value / multiplier};
        const std::optional<engine::Vec3> landed = ThrowAndLand(harbour, swipe);
        if (!landed) return std::nullopt;
        const engine::Vec2 at{landed->x, landed->z};
        if (glm::distance(at, target) <= tolerance) return swipe;
        // A catch on the way down brings the magnet to the water early (the find hangs
        // below it): the throw that caught what lies at the target is the one.
        const game::Magnet& magnet = *harbour.StageAs<game::Throwing>(0).magnet;
        if (lying != nullptr && magnet.currentObject.Get() == lying) return swipe;
        const float out = std::max(at.y - origin.y, 0.5f);
        const float wanted = std::max(target.y - origin.y, 0.5f);
        value.x = engine::Clamp(value.x + value.y * (target.x - at.x) / out, -limit.x, limit.x);
        const float upward = engine::Clamp(value.y * std::sqrt(wanted / out), 800.0f, limit.y);
        value.x *= upward / value.y;
        value.y = upward;
    }
    return std::nullopt;
}

}  // namespace content::test

namespace content::test {

void Finger::Press(engine::Vec2 at) {
    at_ = at;
    down_ = true;
    harbour_.Down(at);
    harbour_.Step();
}

void Finger::Glide(engine::Vec2 to, float seconds) {
    const int frames = std::max(1, static_cast<int>(std::lround(seconds / kFrame)));
    const engine::Vec2 from = at_;
    for (int i = 1; i <= frames; ++i) {
        at_ = from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
        harbour_.Move(at_);
        harbour_.Step();
    }
}

void Finger::Lift() {
    down_ = false;
    harbour_.Up(at_);
    harbour_.Step();
}

void Finger::Tap(engine::Vec2 at, float restSeconds) {
    Press(at);
    Lift();
    harbour_.StepSeconds(restSeconds);
}

}  // namespace content::test

namespace content::test {

bool Only(Harbour& harbour, int stage) {
    return harbour.RunningStages() == std::vector<int>{stage};
}

std::optional<float> SweepUntil(Harbour& harbour, engine::Vec2 corner, engine::Vec2 size, int rows,
                                float rowSeconds, const std::function<bool()>& done,
                                float limitSeconds) {
    Finger finger(harbour);
    finger.Press(corner);
    const double start = harbour.engine.GetTime().time;
    int row = 0;
    int step = 1;
    int pass = 0;
    constexpr std::array<float, 4> kPassOffsets{0.0f, 0.5f, 0.25f, 0.75f};
    while (!done()) {
        if (harbour.engine.GetTime().time - start > limitSeconds) return std::nullopt;
        finger.Glide({row % 2 == 0 ? corner.x + size.x : corner.x, finger.At().y}, rowSeconds);
        if (row + step < 0 || row + step > rows) {
            step = -step;
            ++pass;
        }
        row += step;
        const float offset = row == 0 || row == rows ? 0.0f : kPassOffsets[pass % 4];
        const float y =
            corner.y + size.y * (static_cast<float>(row) + offset) / static_cast<float>(rows);
        finger.Glide({finger.At().x, y}, rowSeconds * 0.25f);
    }
    const double seconds = harbour.engine.GetTime().time - start;
    if (finger.Down()) finger.Lift();
    return static_cast<float>(seconds);
}

}  // namespace content::test
