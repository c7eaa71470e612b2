/*
 * Builds two one-shot particle effects, confetti and a shine, each with a twin in the shop.
 * BuildCelebration places the main effects at the bench's spot, hangs the twins under them and
 * returns pointers to the main pair. Bench and shop must be built before it, since their spots are
 * read without a null check.
 */
#include "content/scene/Areas.h"
#include "content/scene/SceneKit.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

// Stand-in celebration effects: confetti and a shine burst where the finds are shown.
namespace content::areas {
namespace {

using engine::Vec3;

engine::ParticleSettings ConfettiSettings() {
    engine::ParticleSettings confetti;
    confetti.main.durationSeconds = 0.6f;
    confetti.main.looping = false;
    // Nothing plays by itself when the scene opens; the effect waits to be started.
    confetti.main.playOnAwake = false;
    confetti.main.startLifetime = engine::FloatRange::Between(1.2f, 1.8f);
    confetti.main.startSpeed = engine::FloatRange::Between(2.0f, 3.6f);
    confetti.main.startSize = engine::FloatRange::Between(0.03f, 0.06f);
    confetti.main.startColor =
        engine::ColorRange::Between({1.0f, 0.25f, 0.35f, 1.0f}, {0.25f, 0.55f, 1.0f, 1.0f});
    confetti.main.gravityModifier = 0.35f;
    confetti.main.simulationSpace = engine::SimulationSpace::World;
    // Leaves room for both bursts, 90 + 50 = 140. Raise it along with the bursts, or the later
    // particles may not appear.
    confetti.main.maxParticles = 160;
    confetti.emission.rateOverTime = 0.0f;
    // With the steady rate at zero, these bursts are the whole emission. Both times must stay
    // inside the 0.6 s duration.
    confetti.emission.bursts = {{0.0f, 90}, {0.15f, 50}};
    confetti.shape.type = engine::EmitterShape::Cone;
    confetti.shape.angleDegrees = 40.0f;
    confetti.shape.radius = 0.3f;
    return confetti;
}

engine::ParticleSettings ShineSettings() {
    engine::ParticleSettings shine;
    shine.main.durationSeconds = 0.5f;
    shine.main.looping = false;
    shine.main.playOnAwake = false;
    shine.main.startLifetime = engine::FloatRange::Between(0.4f, 0.8f);
    shine.main.startSpeed = engine::FloatRange::Between(0.4f, 1.1f);
    shine.main.startSize = engine::FloatRange::Between(0.05f, 0.12f);
    shine.main.startColor =
        engine::ColorRange::Between({1.0f, 1.0f, 0.8f, 1.0f}, {1.0f, 0.85f, 0.4f, 1.0f});
    shine.main.simulationSpace = engine::SimulationSpace::World;
    shine.main.maxParticles = 60;
    shine.emission.rateOverTime = 0.0f;
    shine.emission.bursts = {{0.0f, 40}};
    shine.shape.type = engine::EmitterShape::Sphere;
    shine.shape.radius = 0.35f;
    // Each spark shrinks from full size to nothing over its life, so it does not pop out at the
    // end.
    shine.sizeOverLifetime = {true, 1.0f, 0.0f};
    return shine;
}

}  // namespace

Celebration BuildCelebration(engine::Scene& scene, const Bench& bench, const Shop& shop) {
    Celebration out;
    const Vec3 spot = bench.spot->Position();
    const Vec3 shopSpot = shop.findSpot->Position();
    // The shop's copies are child effects: they play whenever the bench's do.
    out.confetti = &kit::Effect(scene, "Confetti", nullptr, ConfettiSettings(),
                                spot + Vec3(0.0f, -0.45f, -0.2f), {-90.0f, 0.0f, 0.0f});
    // Moved after parenting, to a position based on the shop's own spot, so the bench effect's
    // place does not add to it.
    kit::Effect(scene, "Confetti in the shop", &out.confetti->GetTransform(), ConfettiSettings())
        .GetTransform()
        .SetPosition(shopSpot + Vec3(0.0f, -0.45f, -0.1f));
    out.shine = &kit::Effect(scene, "Shine", nullptr, ShineSettings(), spot);
    kit::Effect(scene, "Shine in the shop", &out.shine->GetTransform(), ShineSettings())
        .GetTransform()
        .SetPosition(shopSpot);
    return out;
}

}  // namespace content::areas
