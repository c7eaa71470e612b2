/*
 * Builds the fishing gear as nodes under a given parent and hands back references to the parts
 * that callers drive later. Each builder makes its nodes through the ArtKit, attaches components
 * and fills in their settings, and keeps no state between calls. The magnet is one mesh with
 * physics components and child anchor nodes, the splash is three particle effects derived from one
 * set of settings, and the line is a row of point nodes plus a renderer started on the same
 * positions.
 */
#include "content/art/Tackle.h"

#include <string>

#include "content/art/ArtKit.h"
#include "content/art/Palette.h"
#include "content/art/PropMesh.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/MeshBuilder.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Node.h"

namespace content::art {
namespace {

using engine::Color;
using engine::Vec3;
namespace pal = palette;

engine::ParticleSettings TrailLook() {
    engine::ParticleSettings s;
    s.main.durationSeconds = 1.0f;
    s.main.looping = true;
    s.main.startLifetime = engine::FloatRange::Between(0.45f, 0.65f);
    s.main.startSpeed = engine::FloatRange::Between(0.0f, 0.3f);
    s.main.startSize = engine::FloatRange::Between(0.15f, 0.24f);
    s.main.startColor =
        engine::ColorRange::Between({1.0f, 1.0f, 1.0f, 0.9f}, {0.75f, 0.92f, 1.0f, 0.9f});
    s.main.maxParticles = 80;
    // World space leaves each particle where it was born; in local space the streak would travel
    // along with the magnet.
    s.main.simulationSpace = engine::SimulationSpace::World;
    // At 90 particles a second, each living at most 0.65 s, about 59 are alive at once, so the cap
    // of 80 is not reached.
    s.emission.rateOverTime = 90.0f;
    s.shape.type = engine::EmitterShape::Sphere;
    s.shape.radius = 0.05f;
    s.colorOverLifetime = {true, Color::White(), {1.0f, 1.0f, 1.0f, 0.0f}};
    s.sizeOverLifetime = {true, 1.0f, 0.2f};
    return s;
}

}  // namespace

MagnetArt BuildMagnet(ArtKit& kit, engine::Transform* holder) {
    MagnetArt art;
    engine::Node& magnet = kit.Node("Magnet", holder);
    art.root = magnet;

    // Prongs down, the bend on top; 0.38 m from the ring to the poles.
    PropMesh body;
    constexpr float kBend = 0.1f;
    constexpr float kBar = 0.065f;
    body.Arc({0.0f, 0.0f, 0.0f}, kBend, 0.0f, 180.0f, 7, kBar, kBar, pal::kRed);
    // The red bars run from y 0 down to -0.14 and the steel poles from there to -0.20. The poles
    // are 4 mm thicker, so their sides stand proud of the bars.
    for (const float x : {-kBend, kBend}) {
        body.Box({x, -0.07f, 0.0f}, {kBar, 0.14f, kBar}, pal::kRed);
        body.Box({x, -0.17f, 0.0f}, {kBar + 0.004f, 0.06f, kBar + 0.004f}, pal::kSteel);
    }
    body.Box({0.0f, 0.01f, kBar * 0.5f + 0.002f}, {0.05f, 0.02f, 0.004f}, pal::kWhite);
    body.Torus({0.0f, kBend + kBar * 0.5f + 0.03f, 0.0f}, 0.028f, 0.009f, 8, 4, pal::kSteel,
               {90.0f, 0.0f, 0.0f});
    kit.Mesh("Body", &magnet.GetTransform(), body.Build("Magnet"), kit.gloss);

    auto& rigidbody = magnet.AddComponent<engine::Rigidbody>();
    rigidbody.SetMass(1.0f);
    // Kinematic, so gravity and contacts don't move the body; code has to place it.
    rigidbody.SetKinematic(true);
    art.body = rigidbody;
    // A plain box stands in for the horseshoe: 2 * 0.1 + 0.065 gives 0.265 m, the outer width
    // across both prongs, and the gap between them counts as solid.
    art.meshCollider = magnet.AddComponent<engine::MeshCollider>(
        engine::MeshBuilder::Box({2.0f * kBend + kBar, 0.36f, kBar}));
    auto& trigger = magnet.AddComponent<engine::SphereCollider>(MagnetArt::kReach);
    trigger.SetTrigger(true);
    art.trigger = trigger;

    engine::Node& trail = kit.Node("Trail", &magnet.GetTransform());
    trail.AddComponent<engine::ParticleSystem>(TrailLook());
    trail.SetActive(false);
    art.trail = trail;
    art.objectPullParent =
        kit.Node("Catch Hook", &magnet.GetTransform(), {0.0f, -0.22f, 0.0f}).GetTransform();
    // The eye lands at y 0.1 + 0.0325 + 0.05 = 0.1825, 2 cm above the ring's centre. Both heights
    // derive from kBend and kBar, so they move together when either changes.
    art.lineEye =
        kit.Node("Line Eye", &magnet.GetTransform(), {0.0f, kBend + kBar * 0.5f + 0.05f, 0.0f})
            .GetTransform();
    return art;
}

engine::Ref<engine::ParticleSystem> BuildSplash(ArtKit& kit, engine::Transform* parent) {
    // Effects emit along their node's +z: the root turns that upwards.
    engine::Node& root = kit.Node("Splash", parent, Vec3(0.0f), {-90.0f, 0.0f, 0.0f});

    engine::ParticleSettings drops;
    drops.main.durationSeconds = 1.2f;
    drops.main.looping = false;
    drops.main.playOnAwake = false;
    drops.main.startLifetime = engine::FloatRange::Between(0.55f, 1.0f);
    drops.main.startSpeed = engine::FloatRange::Between(3.5f, 6.5f);
    drops.main.startSize = engine::FloatRange::Between(0.16f, 0.32f);
    drops.main.startColor = engine::ColorRange::Between(Color::White(), {0.7f, 0.9f, 1.0f, 1.0f});
    drops.main.gravityModifier = 1.0f;
    drops.main.maxParticles = 80;
    drops.main.simulationSpace = engine::SimulationSpace::World;
    // With no steady rate, all 45 drops come from the burst at time 0. The burst must stay within
    // maxParticles, here 80, or part of it is lost.
    drops.emission.rateOverTime = 0.0f;
    drops.emission.bursts = {{0.0f, 45}};
    drops.shape = {engine::EmitterShape::Cone, 22.0f, 0.2f, {}};
    drops.sizeOverLifetime = {true, 1.0f, 0.5f};
    auto& effect = root.AddComponent<engine::ParticleSystem>(drops);

    // Foam starts as a copy of the drops and so keeps their one-shot timing, world space and zero
    // rate. A setting meant for every layer has to be made before this copy.
    engine::ParticleSettings foam = drops;
    foam.main.startLifetime = engine::FloatRange::Between(0.6f, 0.9f);
    foam.main.startSpeed = engine::FloatRange::Between(1.2f, 2.2f);
    foam.main.startSize = engine::FloatRange::Between(0.34f, 0.55f);
    foam.main.gravityModifier = 0.0f;
    foam.main.maxParticles = 30;
    foam.emission.bursts = {{0.0f, 28}};
    // An 88 degree cone is almost flat and spreads the foam outwards, where the drops' 22 degrees
    // throws them up.
    foam.shape = {engine::EmitterShape::Cone, 88.0f, 0.15f, {}};
    foam.colorOverLifetime = {true, Color::White(), {1.0f, 1.0f, 1.0f, 0.0f}};
    foam.sizeOverLifetime = {true, 0.8f, 1.3f};
    kit.Node("Foam", &root.GetTransform()).AddComponent<engine::ParticleSystem>(foam);

    // Copied from the drops, not the foam, so none of the foam's overrides carry over.
    engine::ParticleSettings mist = drops;
    mist.main.startLifetime = engine::FloatRange::Between(0.8f, 1.2f);
    mist.main.startSpeed = engine::FloatRange::Between(0.3f, 0.8f);
    mist.main.startSize = engine::FloatRange::Between(0.8f, 1.4f);
    mist.main.startColor = engine::ColorRange::Constant({1.0f, 1.0f, 1.0f, 0.45f});
    mist.main.gravityModifier = 0.0f;
    mist.main.maxParticles = 10;
    mist.emission.bursts = {{0.0f, 8}};
    mist.shape = {engine::EmitterShape::Sphere, 0.0f, 0.3f, {}};
    mist.colorOverLifetime = {true, Color::White(), {1.0f, 1.0f, 1.0f, 0.0f}};
    mist.sizeOverLifetime = {true, 0.6f, 1.6f};
    kit.Node("Mist", &root.GetTransform()).AddComponent<engine::ParticleSystem>(mist);
    return effect;
}

FishingLineArt BuildFishingLine(ArtKit& kit, engine::Transform* parent, Vec3 from, Vec3 to,
                                int pointCount) {
    // At least three points give a middle one between the ends, and keep the divisor pointCount -
    // 1 below from reaching zero.
    if (pointCount < 3) pointCount = 3;
    FishingLineArt art;
    std::vector<Vec3> laid;
    for (int i = 0; i < pointCount; ++i) {
        // Runs from exactly 0 to exactly 1, so both ends are hit: with 8 points the step is 1/7.
        const float t = static_cast<float>(i) / static_cast<float>(pointCount - 1);
        const Vec3 at = from + (to - from) * t;
        laid.push_back(at);
        art.ropePoints.emplace_back(
            kit.Node("Line Point " + std::to_string(i), parent, at).GetTransform());
    }
    auto& line = kit.Node("Fishing Line", parent).AddComponent<engine::LineRenderer>();
    line.SetStartWidth(0.014f);
    line.SetEndWidth(0.01f);
    line.SetColor({0.93f, 0.95f, 0.97f, 0.9f});
    line.SetUseWorldSpace(true);
    // The same numbers serve as node positions under the parent and as world positions here, so
    // the two coincide when the parent is null or has an identity transform.
    line.SetPositions(laid);
    art.line = line;
    return art;
}

}  // namespace content::art
