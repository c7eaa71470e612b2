/*
 * Builds the sea part of the scene: the magnet with its trail, splash and fishing line, and a
 * bobbing buoy for a find's position. Both builders create nodes straight in the given scene,
 * dress them through the kit helpers and hand back what the caller has to drive later. The
 * particle settings only describe effects; a node comes into being when a builder passes them to
 * kit::Effect. The two builders share no state, so they can run in either order.
 */
#include <memory>
#include <string>

#include "content/LookMesh.h"
#include "content/scene/Areas.h"
#include "content/scene/Layout.h"
#include "content/scene/SceneKit.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/MeshBuilder.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

// Stand-in look of the magnet, its trail and splash, the fishing line's points and the
// buoys that mark the finds.
namespace content::areas {
namespace {

using engine::MeshBuilder;
using engine::Vec3;
namespace L = content::layout;

constexpr int kRopePoints = 12;

// Zero speed in world space leaves each particle where it was born, so a trail shows only while
// the magnet moves the emitter. At 70 a second and 0.45 s of life about 32 are alive at once,
// under the cap of 64.
engine::ParticleSettings TrailSettings() {
    engine::ParticleSettings trail;
    trail.main.startLifetime = engine::FloatRange::Constant(0.45f);
    trail.main.startSpeed = engine::FloatRange::Constant(0.0f);
    trail.main.startSize = engine::FloatRange::Between(0.1f, 0.16f);
    trail.main.startColor = engine::ColorRange::Constant({1.0f, 1.0f, 1.0f, 0.8f});
    trail.main.simulationSpace = engine::SimulationSpace::World;
    trail.main.maxParticles = 64;
    trail.emission.rateOverTime = 70.0f;
    trail.shape.type = engine::EmitterShape::Point;
    trail.colorOverLifetime = {true, {1.0f, 1.0f, 1.0f, 1.0f}, {0.8f, 0.9f, 1.0f, 0.0f}};
    trail.sizeOverLifetime = {true, 1.0f, 0.3f};
    return trail;
}

// One burst of 60 at time 0 and no steady rate, so each play gives a single splash. The cap of 80
// has to stay above the burst, or part of it would be lost.
engine::ParticleSettings SplashSettings() {
    engine::ParticleSettings splash;
    splash.main.durationSeconds = 0.5f;
    splash.main.looping = false;
    splash.main.playOnAwake = false;
    splash.main.startLifetime = engine::FloatRange::Between(0.6f, 1.0f);
    splash.main.startSpeed = engine::FloatRange::Between(2.0f, 4.5f);
    splash.main.startSize = engine::FloatRange::Between(0.12f, 0.26f);
    splash.main.startColor =
        engine::ColorRange::Between({1.0f, 1.0f, 1.0f, 0.95f}, {0.7f, 0.88f, 1.0f, 0.9f});
    splash.main.gravityModifier = 0.9f;
    splash.main.simulationSpace = engine::SimulationSpace::World;
    splash.main.maxParticles = 80;
    splash.emission.rateOverTime = 0.0f;
    splash.emission.bursts = {{0.0f, 60}};
    splash.shape.type = engine::EmitterShape::Cone;
    splash.shape.angleDegrees = 35.0f;
    splash.shape.radius = 0.25f;
    splash.sizeOverLifetime = {true, 1.0f, 0.4f};
    return splash;
}

engine::ParticleSettings BubbleSettings() {
    engine::ParticleSettings bubbles;
    bubbles.main.startLifetime = engine::FloatRange::Between(0.8f, 1.4f);
    bubbles.main.startSpeed = engine::FloatRange::Between(0.25f, 0.5f);
    bubbles.main.startSize = engine::FloatRange::Between(0.06f, 0.14f);
    bubbles.main.startColor = engine::ColorRange::Constant({0.92f, 0.98f, 1.0f, 0.85f});
    bubbles.main.simulationSpace = engine::SimulationSpace::World;
    bubbles.main.maxParticles = 24;
    bubbles.emission.rateOverTime = 6.0f;
    bubbles.shape.type = engine::EmitterShape::Cone;
    bubbles.shape.angleDegrees = 10.0f;
    bubbles.shape.radius = 0.25f;
    return bubbles;
}

}  // namespace

// The body, tips, hanger, eye and trail are children of the magnet node and follow it. The splash
// and the line are made without a parent, so they do not move along with the magnet.
MagnetArt BuildMagnet(engine::Scene& scene, engine::Transform& parent) {
    MagnetArt out;
    engine::Node& magnet = scene.CreateNode("Magnet", &parent);
    out.magnet = &magnet;
    out.radius = 0.1f;
    out.catchRadius = 0.26f;
    kit::MeshNode(scene, "Magnet body", &magnet.GetTransform(),
                  BuildArcMesh(0.085f, 0.05f, 0.05f, 200.0f, 10),
                  kit::Colour("Magnet red", kit::Hex("#d23a2e")), {0.0f, -0.04f, 0.0f},
                  {0.0f, 0.0f, 180.0f});
    // The tips stand 0.085 to either side, the same number as the arc's first argument, and their
    // node repeats the body's -0.04 offset. Change these together or the tips leave the arc.
    kit::MeshBatch tips;
    for (const float x : {-0.085f, 0.085f}) {
        tips.Add(MeshBuilder::Box({0.052f, 0.05f, 0.052f}), {x, 0.0f, 0.0f});
    }
    kit::MeshNode(scene, "Magnet tips", &magnet.GetTransform(), tips.Build("Magnet tips"),
                  kit::Colour("Magnet steel", kit::Hex("#d7dade")), {0.0f, -0.04f, 0.0f});
    engine::Node& hanger =
        kit::Child(scene, "Magnet hanger", &magnet.GetTransform(), {0.0f, -0.4f, 0.0f});
    out.hanger = &hanger.GetTransform();
    engine::Node& eye = kit::Child(scene, "Magnet eye", &magnet.GetTransform(), {0.0f, 0.1f, 0.0f});
    out.lineEnd = &eye.GetTransform();
    engine::ParticleSystem& trail =
        kit::Effect(scene, "Magnet trail", &magnet.GetTransform(), TrailSettings());
    // The trail starts switched off and is returned as a node, so it is turned on by activating
    // that node.
    trail.GetNode().SetActive(false);
    out.trail = &trail.GetNode();

    // Turning by -90 degrees about X takes local +Z to world up, so the cone throws the drops
    // upwards.
    out.splash =
        &kit::Effect(scene, "Splash", nullptr, SplashSettings(), Vec3(0.0f), {-90.0f, 0.0f, 0.0f});

    engine::Node& line = scene.CreateNode("Fishing line");
    auto& lineRenderer = line.AddComponent<engine::LineRenderer>();
    lineRenderer.SetWidth(0.014f);
    lineRenderer.SetColor({0.15f, 0.15f, 0.17f, 1.0f});
    lineRenderer.SetMaterial(
        kit::Colour("Line", engine::Color::White(), engine::ShadingKind::Unlit));
    out.lineNode = &line;
    // The order matters: entry i of ropePoints is the node named "Line point i", from 0 to 11.
    for (int i = 0; i < kRopePoints; ++i) {
        out.ropePoints.push_back(
            &scene.CreateNode("Line point " + std::to_string(i)).GetTransform());
    }
    return out;
}

// Only x and z of `position` place the buoy, which floats at sea level. The y is used for the
// bubbles alone, so they start at the find's own depth.
engine::Node& BuildFindBuoy(engine::Scene& scene, Vec3 position) {
    engine::Node& buoy = kit::Child(scene, "Buoy", nullptr, {position.x, L::kSeaLevel, position.z});
    // The clip's tracks look this node up by the name "Float", so a rename here has to be made
    // there too. Animating the child leaves the buoy's own position alone.
    engine::Node& bob = kit::Child(scene, "Float", &buoy.GetTransform());
    kit::MeshNode(scene, "Float red", &bob.GetTransform(), MeshBuilder::Sphere(0.13f, 10, 6),
                  kit::Colour("Buoy red", kit::Hex("#e8442e")), {0.0f, 0.05f, 0.0f});
    kit::MeshNode(scene, "Float top", &bob.GetTransform(), MeshBuilder::Cylinder(0.03f, 0.24f, 6),
                  kit::Colour("Buoy white", kit::Hex("#f4f1ea")), {0.0f, 0.24f, 0.0f});
    auto clip = std::make_shared<engine::AnimationClip>("Bob", 2.0f, true);
    // The first and last keys are equal, so the two-second loop closes without a jump. At 1 s the
    // float is 0.06 lower and tilted the other way.
    clip->AddPositionTrack(
        "Float", {{0.0f, Vec3(0.0f)}, {1.0f, Vec3(0.0f, -0.06f, 0.0f)}, {2.0f, Vec3(0.0f)}});
    clip->AddRotationTrack("Float", {{0.0f, engine::EulerToQuat({6.0f, 0.0f, 0.0f})},
                                     {1.0f, engine::EulerToQuat({-6.0f, 0.0f, 4.0f})},
                                     {2.0f, engine::EulerToQuat({6.0f, 0.0f, 0.0f})}});
    auto controller = std::make_shared<engine::AnimatorController>("Buoy");
    controller->AddState("Bob", clip);
    buoy.AddComponent<engine::Animator>().SetController(controller);
    // Parented to the buoy rather than to the float, so the bobbing does not shake the source. A
    // find 3 units under the surface gives a local height of -3.
    kit::Effect(scene, "Bubbles", &buoy.GetTransform(), BubbleSettings(),
                {0.0f, position.y - L::kSeaLevel, 0.0f}, {-90.0f, 0.0f, 0.0f});
    return buoy;
}

}  // namespace content::areas
