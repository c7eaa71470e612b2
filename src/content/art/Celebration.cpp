/*
 * Fills in particle settings and hangs them on two node trees, one for confetti and one for shine.
 * Each tree has its root at the bench spot and a copy of the same systems under it at the shop
 * spot. The settings functions share no state; Glow starts from a copy of what Sparkles returns.
 * The caller gets just the two root systems, so the nested ones are reached by playing a root
 * together with its children. Nothing bursts until then, as playOnAwake is off throughout.
 */
#include "content/art/Celebration.h"

#include <string>

#include "content/art/ArtKit.h"
#include "content/art/Palette.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Node.h"

namespace content::art {
namespace {

using engine::Color;
using engine::Vec3;
namespace pal = palette;

engine::ParticleSettings Confetti(Color a, Color b) {
    engine::ParticleSettings s;
    s.main.durationSeconds = 2.5f;
    s.main.looping = false;
    s.main.playOnAwake = false;
    s.main.startLifetime = engine::FloatRange::Between(1.8f, 2.6f);
    s.main.startSpeed = engine::FloatRange::Between(2.2f, 4.2f);
    s.main.startSize = engine::FloatRange::Between(0.035f, 0.06f);
    s.main.startColor = engine::ColorRange::Between(a, b);
    s.main.gravityModifier = 0.45f;
    // The two bursts release 26 + 10 = 36 pieces, and the second comes before the first has died,
    // so the cap must stay at 36 or more for none to be lost.
    s.main.maxParticles = 40;
    s.main.simulationSpace = engine::SimulationSpace::World;
    s.emission.rateOverTime = 0.0f;
    s.emission.bursts = {{0.0f, 26}, {0.12f, 10}};
    s.shape = {engine::EmitterShape::Cone, 38.0f, 0.08f, {}};
    // Both ends are white and just the alpha drops, so a piece fades out without changing hue.
    s.colorOverLifetime = {true, Color::White(), {1.0f, 1.0f, 1.0f, 0.0f}};
    return s;
}

engine::ParticleSettings Sparkles() {
    engine::ParticleSettings s;
    s.main.durationSeconds = 1.2f;
    s.main.looping = false;
    s.main.playOnAwake = false;
    s.main.startLifetime = engine::FloatRange::Between(0.5f, 0.95f);
    s.main.startSpeed = engine::FloatRange::Between(0.25f, 0.7f);
    s.main.startSize = engine::FloatRange::Between(0.05f, 0.11f);
    s.main.startColor =
        engine::ColorRange::Between({1.0f, 0.95f, 0.7f, 1.0f}, {1.0f, 0.82f, 0.35f, 1.0f});
    s.main.maxParticles = 40;
    s.main.simulationSpace = engine::SimulationSpace::World;
    s.emission.rateOverTime = 0.0f;
    s.emission.bursts = {{0.0f, 22}, {0.25f, 12}};
    s.shape = {engine::EmitterShape::Sphere, 0.0f, 0.32f, {}};
    s.colorOverLifetime = {true, Color::White(), {1.0f, 1.0f, 1.0f, 0.0f}};
    s.sizeOverLifetime = {true, 0.3f, 1.5f};
    return s;
}

// Keeps the timing, world space and fade of Sparkles, then swaps the spray for one still particle
// of size 1.0 at the centre, which grows by the size curve from 0.4 to 1.6.
engine::ParticleSettings Glow() {
    engine::ParticleSettings s = Sparkles();
    s.main.startLifetime = engine::FloatRange::Constant(0.7f);
    s.main.startSpeed = engine::FloatRange::Constant(0.0f);
    s.main.startSize = engine::FloatRange::Constant(1.0f);
    s.main.startColor = engine::ColorRange::Constant({1.0f, 0.93f, 0.65f, 0.5f});
    s.main.maxParticles = 2;
    s.emission.bursts = {{0.0f, 1}};
    s.shape = {engine::EmitterShape::Point, 0.0f, 0.0f, {}};
    s.sizeOverLifetime = {true, 0.4f, 1.6f};
    return s;
}

// Up along +z: the confetti's nodes turn that upwards.
constexpr Vec3 kUp{-90.0f, 0.0f, 0.0f};

// The three nodes are given no turn here and rely on the parent already being turned by kUp.
void ConfettiColours(ArtKit& kit, engine::Node& at) {
    kit.Node("Blue", &at.GetTransform())
        .AddComponent<engine::ParticleSystem>(Confetti(pal::kBlue, pal::kTeal));
    kit.Node("Pink", &at.GetTransform())
        .AddComponent<engine::ParticleSystem>(Confetti(pal::kPink, pal::kPurple));
    kit.Node("Green", &at.GetTransform())
        .AddComponent<engine::ParticleSystem>(Confetti(pal::kUiGreen, pal::kWhite));
}

}  // namespace

CelebrationArt BuildCelebration(ArtKit& kit, Vec3 benchSpot, Vec3 shopSpot) {
    CelebrationArt art;
    // Confetti leaves from just above the find and falls around it.
    const Vec3 lift{0.0f, 0.3f, 0.0f};
    engine::Node& confetti = kit.Node("Confetti", nullptr, benchSpot + lift, kUp);
    art.confettiEffect =
        confetti.AddComponent<engine::ParticleSystem>(Confetti(pal::kRed, pal::kYellow));
    ConfettiColours(kit, confetti);
    // The shop's copy: a child placed at the turntable (the root's turn carried along).
    engine::Node& shopConfetti = kit.Node("Shop Confetti", nullptr, shopSpot + lift, kUp);
    // The node is placed while it has no parent because shopSpot is in the same space as
    // benchSpot, not relative to the turned root.
    shopConfetti.GetTransform().SetParent(&confetti.GetTransform());
    shopConfetti.AddComponent<engine::ParticleSystem>(Confetti(pal::kRed, pal::kYellow));
    ConfettiColours(kit, shopConfetti);

    engine::Node& shine = kit.Node("Shine", nullptr, benchSpot);
    art.shineEffect = shine.AddComponent<engine::ParticleSystem>(Sparkles());
    kit.Node("Glow", &shine.GetTransform()).AddComponent<engine::ParticleSystem>(Glow());
    engine::Node& shopShine = kit.Node("Shop Shine", nullptr, shopSpot);
    shopShine.GetTransform().SetParent(&shine.GetTransform());
    shopShine.AddComponent<engine::ParticleSystem>(Sparkles());
    kit.Node("Glow", &shopShine.GetTransform()).AddComponent<engine::ParticleSystem>(Glow());
    return art;
}

}  // namespace content::art
