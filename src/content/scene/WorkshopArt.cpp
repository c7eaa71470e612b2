/*
 * Builds the workshop: a room that stays visible, the bench spot that holds the find, and four
 * stage areas for chiselling, washing, bathing and scraping. BuildWorkshopRoom has to come first,
 * because the area builders read the spot from the Bench it returns and place their camera and
 * tools around it. Each area hangs under its own root, which starts switched off, so showing a
 * stage means activating that root. The roots get no position of their own, so their direct
 * children are placed in world coordinates. The returned structs hold the parts a stage moves,
 * switches or plays.
 */
#include <memory>
#include <string>

#include "content/scene/Areas.h"
#include "content/scene/Layout.h"
#include "content/scene/SceneKit.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshBuilder.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/graphics/TextureBuilder.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

// Stand-in look of the workshop: the room, the bench spot, and one area per stage with its
// camera and tool.
namespace content::areas {
namespace {

using engine::MeshBuilder;
using engine::Vec2;
using engine::Vec3;
namespace L = content::layout;

constexpr engine::Color kWorkshopClear{0.2f, 0.17f, 0.15f, 1.0f};

// The root is switched off before anything is added, so an area's camera does not draw until its
// stage activates it. Giving the root an offset would shift the whole area away from the bench
// spot.
engine::Node& Area(engine::Scene& scene, const char* name) {
    engine::Node& content = scene.CreateNode(name);
    content.SetActive(false);
    return content;
}

// `position` and `target` are world points, which works because the area's root has no offset.
// They must differ, or there is no direction to look along.
engine::Camera& StageCamera(engine::Scene& scene, engine::Node& content, const char* name,
                            Vec3 position, Vec3 target, float fieldOfView) {
    engine::Node& node = scene.CreateNode(name, &content.GetTransform());
    node.GetTransform().SetLocalPositionAndRotation(position,
                                                    engine::LookRotation(target - position));
    auto& camera = node.AddComponent<engine::Camera>();
    camera.SetFieldOfView(fieldOfView);
    camera.SetClipPlanes(0.1f, 60.0f);
    camera.SetClearColor(kWorkshopClear);
    camera.SetDepth(1.0f);
    return camera;
}

// The work table under the bench spot with its turntable and the thin mount the find
// is held on.
void Table(engine::Scene& scene, engine::Node& content, const std::string& name) {
    // Reads the layout constant, while the area builders read bench.spot. The two agree as long as
    // the bench has not been moved before the areas are built.
    const Vec3 spot = L::kBenchSpot;
    kit::MeshBatch wood;
    // The board is 0.08 thick and centred 0.04 under kBenchTop, so its upper face lies exactly at
    // that height. The legs below fill the rest down to y 0, which needs kBenchTop to be above
    // 0.08.
    wood.Add(MeshBuilder::Box({1.5f, 0.08f, 0.9f}), {spot.x, L::kBenchTop - 0.04f, spot.z + 0.1f});
    for (const float x : {-0.66f, 0.66f}) {
        for (const float z : {-0.28f, 0.48f}) {
            wood.Add(MeshBuilder::Box({0.08f, L::kBenchTop - 0.08f, 0.08f}),
                     {spot.x + x, (L::kBenchTop - 0.08f) * 0.5f, spot.z + z});
        }
    }
    kit::MeshNode(scene, name + " table", &content.GetTransform(), wood.Build(name + " table"),
                  kit::Colour("Bench wood", kit::Hex("#8a6240")));
    kit::MeshBatch steel;
    steel.Add(MeshBuilder::Cylinder(0.26f, 0.04f, 20), {spot.x, L::kBenchTop + 0.02f, spot.z});
    // Length of the rod from the table top up to the spot, so the spot must lie above the table. A
    // gap of 0.4 gives a rod 0.4 long, centred 0.2 above the top.
    const float mount = spot.y - L::kBenchTop;
    steel.Add(MeshBuilder::Cylinder(0.012f, mount, 6),
              {spot.x, L::kBenchTop + mount * 0.5f, spot.z});
    kit::MeshNode(scene, name + " turntable", &content.GetTransform(),
                  steel.Build(name + " turntable"), kit::Colour("Turntable", kit::Hex("#5d6670")));
}

engine::AnimatorControllerPtr ChiselController() {
    // The blade backs off along the strike line and jabs in, over and over while held.
    const Vec3 back{0.0f, 0.0f, -0.08f};
    // The jab forward takes 0.09 s and the return 0.16 s, so the strike looks sharper than the
    // withdrawal. It overshoots the blade's zero point by 0.005.
    auto hit = std::make_shared<engine::AnimationClip>("ChiselHit", 0.25f, true);
    hit->AddPositionTrack("Blade",
                          {{0.0f, back}, {0.09f, Vec3(0.0f, 0.0f, 0.005f)}, {0.25f, back}});
    // Stays drawn back and drifts a little, to z -0.10 at 0.8 s. Both clips begin at `back`, so
    // starting one from the other's first pose causes no jump.
    auto idle = std::make_shared<engine::AnimationClip>("ChiselIdle", 1.6f, true);
    idle->AddPositionTrack("Blade",
                           {{0.0f, back}, {0.8f, back + Vec3(0.0f, 0.01f, -0.02f)}, {1.6f, back}});
    auto controller = std::make_shared<engine::AnimatorController>("Chisel");
    // The state names differ from the clip names ("ChiselHitAnimation" against "ChiselHit");
    // states are selected by the former.
    controller->AddState("ChiselIdleAnimation", idle);
    controller->AddState("ChiselHitAnimation", hit);
    controller->SetDefaultState("ChiselIdleAnimation");
    return controller;
}

// Drops fly between about 0.45 (2.8 for 0.16 s) and 0.86 (3.6 for 0.24 s), which is enough to
// reach the find from the nozzle; shorten either number and the spray may stop in front of it. At
// most about 62 are alive at once, under the cap of 200. World space keeps drops already in flight
// on their course when the nozzle turns.
engine::ParticleSettings WaterSettings() {
    engine::ParticleSettings water;
    water.main.playOnAwake = false;
    water.main.startLifetime = engine::FloatRange::Between(0.16f, 0.24f);
    water.main.startSpeed = engine::FloatRange::Between(2.8f, 3.6f);
    water.main.startSize = engine::FloatRange::Between(0.03f, 0.06f);
    water.main.startColor =
        engine::ColorRange::Between({0.75f, 0.9f, 1.0f, 0.85f}, {1.0f, 1.0f, 1.0f, 0.7f});
    water.main.simulationSpace = engine::SimulationSpace::World;
    water.main.maxParticles = 200;
    water.emission.rateOverTime = 260.0f;
    water.shape.type = engine::EmitterShape::Cone;
    water.shape.angleDegrees = 6.0f;
    water.shape.radius = 0.015f;
    water.sizeOverLifetime = {true, 0.6f, 1.8f};
    return water;
}

// Bubbles travel between about 0.4 and 1.0 before they vanish. At 70 a second and up to 1.3 s of
// life at most 91 are alive, so the cap of 120 leaves some room. The box has to stay within the
// tank's inner width and depth.
engine::ParticleSettings BathBubbleSettings() {
    engine::ParticleSettings bubbles;
    bubbles.main.playOnAwake = false;
    bubbles.main.startLifetime = engine::FloatRange::Between(0.9f, 1.3f);
    bubbles.main.startSpeed = engine::FloatRange::Between(0.45f, 0.75f);
    bubbles.main.startSize = engine::FloatRange::Between(0.025f, 0.06f);
    bubbles.main.startColor = engine::ColorRange::Constant({0.9f, 1.0f, 0.95f, 0.8f});
    bubbles.main.simulationSpace = engine::SimulationSpace::World;
    bubbles.main.maxParticles = 120;
    bubbles.emission.rateOverTime = 70.0f;
    bubbles.shape.type = engine::EmitterShape::Box;
    bubbles.shape.boxSize = {1.0f, 0.7f, 0.02f};
    return bubbles;
}

// Short, slow flights keep the sparks close to their electrode: 1.6 for 0.2 s is 0.32 at most,
// plus the sphere's radius.
engine::ParticleSettings SparkSettings() {
    engine::ParticleSettings sparks;
    sparks.main.playOnAwake = false;
    sparks.main.startLifetime = engine::FloatRange::Between(0.08f, 0.2f);
    sparks.main.startSpeed = engine::FloatRange::Between(0.6f, 1.6f);
    sparks.main.startSize = engine::FloatRange::Between(0.02f, 0.05f);
    sparks.main.startColor =
        engine::ColorRange::Between({0.6f, 0.95f, 1.0f, 1.0f}, {1.0f, 1.0f, 0.8f, 1.0f});
    sparks.main.simulationSpace = engine::SimulationSpace::World;
    sparks.main.maxParticles = 60;
    sparks.emission.rateOverTime = 90.0f;
    sparks.shape.type = engine::EmitterShape::Sphere;
    sparks.shape.radius = 0.05f;
    return sparks;
}

// Both ends of the noise are white and differ only in alpha, from clear to 0.95, so the sprite's
// own colour decides the tint. The seed changes the pattern; the two dirt layers of the bath pass
// different ones.
engine::TexturePtr GrimeTexture(std::uint32_t seed) {
    engine::NoiseTextureSettings grime;
    grime.width = grime.height = 64;
    grime.cells = 5;
    grime.octaves = 2;
    grime.low = {1.0f, 1.0f, 1.0f, 0.0f};
    grime.high = {1.0f, 1.0f, 1.0f, 0.95f};
    grime.name = "Grime";
    return engine::TextureBuilder::Noise(grime, seed);
}

}  // namespace

// Unlike the stage areas, the room is left active and serves as the backdrop for all four. Its
// node has no offset, so the workshop origin is added to each piece instead.
Bench BuildWorkshopRoom(engine::Scene& scene) {
    const Vec3 o = L::kWorkshopOrigin;
    engine::Node& room = scene.CreateNode("Workshop");
    kit::MeshNode(
        scene, "Workshop floor", &room.GetTransform(), MeshBuilder::Box({6.0f, 0.1f, 9.0f}),
        kit::Colour("Workshop floor", kit::Hex("#6e5641")), o + Vec3(0.0f, -0.05f, -1.5f));
    // There is no wall on the -Z side, because the stage cameras look in from there.
    kit::MeshBatch walls;
    walls.Add(MeshBuilder::Box({6.0f, 3.2f, 0.1f}), o + Vec3(0.0f, 1.6f, 1.7f));
    walls.Add(MeshBuilder::Box({0.1f, 3.2f, 6.0f}), o + Vec3(-2.6f, 1.6f, 0.0f));
    walls.Add(MeshBuilder::Box({0.1f, 3.2f, 6.0f}), o + Vec3(2.6f, 1.6f, 0.0f));
    kit::MeshNode(scene, "Workshop walls", &room.GetTransform(), walls.Build("Workshop walls"),
                  kit::Colour("Workshop wall", kit::Hex("#c7b08a")));
    kit::MeshBatch shelf;
    shelf.Add(MeshBuilder::Box({2.4f, 0.05f, 0.3f}), o + Vec3(0.0f, 2.0f, 1.5f));
    // Five jars from x -0.9 to 0.9, spaced evenly about the middle of the shelf.
    for (int i = 0; i < 5; ++i) {
        shelf.Add(MeshBuilder::Cylinder(0.08f, 0.22f, 8),
                  o + Vec3(-0.9f + 0.45f * static_cast<float>(i), 2.14f, 1.5f));
    }
    kit::MeshNode(scene, "Workshop shelf", &room.GetTransform(), shelf.Build("Workshop shelf"),
                  kit::Colour("Shelf", kit::Hex("#7b8f86")));

    // The spot is a child of the bench at zero offset, so it starts at kBenchSpot and follows the
    // bench if that moves.
    engine::Node& bench = kit::Child(scene, "Bench", nullptr, L::kBenchSpot);
    engine::Node& spot = scene.CreateNode("Bench spot", &bench.GetTransform());
    return Bench{&spot.GetTransform()};
}

// Builds a chain of nodes with one job each: the rig fixes the origin in front of the find, the
// carrier is moved, the tool is switched on and off, the chisel holds the animator, and the blade
// is animated. Keeping these apart stops the animation from overwriting the carrier's movement.
// `bench.spot` must be set.
ChiselArea BuildChiselArea(engine::Scene& scene, const Bench& bench) {
    ChiselArea out;
    const Vec3 spot = bench.spot->Position();
    engine::Node& content = Area(scene, "Chisel area");
    out.content = &content;
    out.camera = &StageCamera(scene, content, "Chisel camera", spot + Vec3(0.0f, 0.45f, -2.4f),
                              spot + Vec3(0.0f, 0.02f, 0.0f), 38.0f);
    Table(scene, content, "Chisel");

    // The camera looks along +Z, so -0.45 puts the tool between the camera and the find.
    engine::Node& rig =
        kit::Child(scene, "Chisel rig", &content.GetTransform(), spot + Vec3(0.0f, 0.0f, -0.45f));
    engine::Node& carrier = scene.CreateNode("Chisel carrier", &rig.GetTransform());
    engine::Node& tool = scene.CreateNode("Chisel tool", &carrier.GetTransform());
    // The tool is hidden until it is needed; the carrier above it stays active and can be placed
    // beforehand.
    tool.SetActive(false);
    engine::Node& chisel = scene.CreateNode("Chisel", &tool.GetTransform());
    // The clips find this node by the name "Blade" below the animator's node. Its offset equals
    // their `back` pose, so it does not jump when the animation starts.
    engine::Node& blade = kit::Child(scene, "Blade", &chisel.GetTransform(), {0.0f, 0.0f, -0.08f});
    // The chisel's tip is the blade node's origin; the tool leans back up and to the right.
    engine::Node& lean =
        kit::Child(scene, "Chisel lean", &blade.GetTransform(), Vec3(0.0f), {30.0f, -25.0f, 0.0f});
    // The steel is 0.16 long and centred at -0.08, so its front end lies on the blade's origin.
    kit::MeshNode(scene, "Chisel steel", &lean.GetTransform(),
                  MeshBuilder::Box({0.024f, 0.01f, 0.16f}),
                  kit::Colour("Chisel steel", kit::Hex("#b9c0c8")), {0.0f, 0.0f, -0.08f});
    // A quarter turn about X lays the cylinder along Z. It covers -0.31 to -0.15 and so overlaps
    // the steel by 0.01, which hides the joint.
    kit::MeshNode(scene, "Chisel handle", &lean.GetTransform(),
                  MeshBuilder::Cylinder(0.022f, 0.16f, 8),
                  kit::Colour("Chisel handle", kit::Hex("#c2412f")), {0.0f, 0.0f, -0.23f},
                  {90.0f, 0.0f, 0.0f});
    auto& animator = chisel.AddComponent<engine::Animator>();
    animator.SetController(ChiselController());
    out.carrier = &carrier.GetTransform();
    out.tool = &tool.GetTransform();
    out.chisel = &chisel.GetTransform();
    out.chiselAnimator = &animator;
    out.horizontal = {-0.3f, 0.3f};
    out.vertical = {-0.36f, 0.36f};
    return out;
}

// Only the pivot has to be turned or raised: the nozzle and the spray are below it and follow,
// still pointing at it.
WashArea BuildWashArea(engine::Scene& scene, const Bench& bench) {
    WashArea out;
    const Vec3 spot = bench.spot->Position();
    engine::Node& content = Area(scene, "Wash area");
    out.content = &content;
    out.camera = &StageCamera(scene, content, "Wash camera", spot + Vec3(0.0f, 0.5f, -2.4f),
                              spot + Vec3(0.0f, 0.02f, 0.0f), 38.0f);
    Table(scene, content, "Wash");

    // The pivot stands behind the find and the nozzle in front of it, both turned about the
    // pivot: the spray crosses the find on its way to the pivot, so turning the nozzle
    // (a drag to the right turns it so) moves the spray right over the find, and raising
    // the pivot raises the spray. The rig's origin is half a metre below the spot's
    // level, so the washing stage's start height of 0.5 aims at the middle of the find.
    engine::Node& rig =
        kit::Child(scene, "Wash rig", &content.GetTransform(), spot + Vec3(0.0f, -0.5f, 0.3f));
    engine::Node& pivot = kit::Child(scene, "Wash pivot", &rig.GetTransform(), {0.0f, 0.5f, 0.0f});
    const Vec3 offset{0.0f, 0.28f, -0.7f};
    engine::Node& nozzle = kit::Child(scene, "Nozzle", &pivot.GetTransform(), offset);
    // Looking along the negated offset points the nozzle's +Z at the pivot. From 0.28 above and
    // 0.4 in front of the spot the line drops to 0.12 above the spot's level at the find's depth.
    // Change the offset and the aim follows, but that crossing height shifts.
    nozzle.GetTransform().SetLocalRotation(engine::LookRotation(-offset));
    nozzle.SetActive(false);
    kit::MeshNode(scene, "Nozzle tip", &nozzle.GetTransform(), MeshBuilder::Cone(0.03f, 0.09f, 10),
                  kit::Colour("Nozzle brass", kit::Hex("#d1a23f")), {0.0f, 0.0f, 0.0f},
                  {90.0f, 0.0f, 0.0f});
    kit::MeshNode(
        scene, "Nozzle grip", &nozzle.GetTransform(), MeshBuilder::Cylinder(0.035f, 0.2f, 10),
        kit::Colour("Nozzle grip", kit::Hex("#2f7ec2")), {0.0f, 0.0f, -0.14f}, {90.0f, 0.0f, 0.0f});
    // The spray starts 0.05 ahead along the nozzle's aim. Activating the nozzle does not start it,
    // since playOnAwake is off; it has to be played as well.
    out.water = &kit::Effect(scene, "Water spray", &nozzle.GetTransform(), WaterSettings(),
                             {0.0f, 0.0f, 0.05f});
    out.pivot = &pivot.GetTransform();
    out.nozzle = &nozzle.GetTransform();
    // The range reaches 0.34 to either side of the pivot's starting height of 0.5, so that start
    // lies in its middle.
    out.heights = {0.16f, 0.84f};
    out.yawLimit = 38.0f;
    return out;
}

// The tank takes the table's place here. Its heights come from the bath constants, measured from y
// 0, while the spot gives x and z, so moving the spot up or down does not move the tank.
BathArea BuildBathArea(engine::Scene& scene, const Bench& bench) {
    BathArea out;
    const Vec3 spot = bench.spot->Position();
    engine::Node& content = Area(scene, "Bath area");
    out.content = &content;
    out.camera = &StageCamera(scene, content, "Bath camera", Vec3(spot.x, 1.35f, spot.z - 2.9f),
                              Vec3(spot.x, 0.82f, spot.z), 40.0f);

    // The walls end 0.1 above the liquid. `tank` holds the outer measures as width, height and
    // depth, and most of the sizes below derive from it.
    const float rim = L::kBathSurface + 0.1f;
    const Vec3 tank{1.3f, rim, 1.0f};
    // The bottom, the back and the two sides are steel. The front is a separate node further down,
    // because it needs a transparent material and one batch has only one.
    kit::MeshBatch metal;
    metal.Add(MeshBuilder::Box({tank.x, 0.05f, tank.z}), {spot.x, 0.025f, spot.z});
    metal.Add(MeshBuilder::Box({tank.x, rim, 0.04f}), {spot.x, rim * 0.5f, spot.z + tank.z * 0.5f});
    metal.Add(MeshBuilder::Box({0.04f, rim, tank.z}), {spot.x - tank.x * 0.5f, rim * 0.5f, spot.z});
    metal.Add(MeshBuilder::Box({0.04f, rim, tank.z}), {spot.x + tank.x * 0.5f, rim * 0.5f, spot.z});
    // The gantry the find hangs from.
    metal.Add(MeshBuilder::Box({0.06f, 2.1f, 0.06f}), {spot.x - 0.8f, 1.05f, spot.z + 0.3f});
    metal.Add(MeshBuilder::Box({0.06f, 2.1f, 0.06f}), {spot.x + 0.8f, 1.05f, spot.z + 0.3f});
    // The beam is 1.66 long: 1.6 between the posts' centres plus half a post, 0.03, at each end,
    // so it finishes flush with their outer faces.
    metal.Add(MeshBuilder::Box({1.66f, 0.06f, 0.06f}), {spot.x, 2.1f, spot.z + 0.3f});
    kit::MeshNode(scene, "Bath tank", &content.GetTransform(), metal.Build("Bath tank"),
                  kit::Colour("Tank steel", kit::Hex("#6f7c85")));
    kit::MeshNode(
        scene, "Bath glass", &content.GetTransform(), MeshBuilder::Box({tank.x, rim, 0.02f}),
        kit::Colour("Tank glass", {0.75f, 0.9f, 0.95f, 0.22f}, engine::ShadingKind::LitTransparent),
        {spot.x, rim * 0.5f, spot.z - tank.z * 0.5f});
    // The liquid fills the tank from kBathFloor to kBathSurface, so the surface must be the higher
    // one. Its box is 0.08 narrower than the tank, which leaves 0.02 between it and the inner face
    // of each side wall and avoids faces in the same plane.
    const float depth = L::kBathSurface - L::kBathFloor;
    kit::MeshNode(scene, "Bath liquid look", &content.GetTransform(),
                  MeshBuilder::Box({tank.x - 0.08f, depth, tank.z - 0.08f}),
                  kit::Colour("Electrolyte", {0.35f, 0.72f, 0.62f, 0.45f},
                              engine::ShadingKind::LitTransparent),
                  {spot.x, L::kBathFloor + depth * 0.5f, spot.z});

    // The trigger repeats the size and centre of the visible liquid. Change both together, or the
    // find will touch the liquid at a height other than the one shown.
    engine::Node& liquid = kit::Child(scene, "Bath liquid", &content.GetTransform(),
                                      {spot.x, L::kBathFloor + depth * 0.5f, spot.z});
    liquid.AddComponent<engine::BoxCollider>(Vec3(tank.x - 0.08f, depth, tank.z - 0.08f))
        .SetTrigger(true);
    // Kinematic, so the simulation does not let the volume fall or be pushed away.
    liquid.AddComponent<engine::Rigidbody>().SetKinematic(true);
    out.trigger = &liquid;

    kit::MeshBatch electrodes;
    // The plates stand on y 0 and rise 0.1 above the rim.
    for (const float x : {-0.52f, 0.52f}) {
        electrodes.Add(MeshBuilder::Box({0.04f, rim + 0.1f, 0.3f}),
                       {spot.x + x, (rim + 0.1f) * 0.5f, spot.z + 0.2f});
    }
    kit::MeshNode(scene, "Electrodes", &content.GetTransform(), electrodes.Build("Electrodes"),
                  kit::Colour("Electrode", kit::Hex("#3a3d42")));
    // Each source sits 0.04 further in than its plate's centre, which is 0.02 clear of the plate's
    // inner face, and 0.12 below the surface. The left one is entry 0.
    for (const float x : {-0.48f, 0.48f}) {
        out.sparks.push_back(&kit::Effect(scene, x < 0.0f ? "Sparks left" : "Sparks right",
                                          &content.GetTransform(), SparkSettings(),
                                          {spot.x + x, L::kBathSurface - 0.12f, spot.z + 0.2f}));
    }
    // The turn of -90 degrees about X sends the bubbles up and lays the emitter's 0.7 side along
    // the tank's depth.
    out.bubbles = &kit::Effect(scene, "Bath bubbles", &content.GetTransform(), BathBubbleSettings(),
                               {spot.x, L::kBathFloor + 0.03f, spot.z}, {-90.0f, 0.0f, 0.0f});

    // Laid flat and raised 0.005 above the liquid, since two faces at the same height would
    // flicker. At 1.2 by 0.9 the sprite stays just inside the liquid's edges.
    engine::Node& top = kit::Child(scene, "Dirt on the liquid", &content.GetTransform(),
                                   {spot.x, L::kBathSurface + 0.005f, spot.z}, {90.0f, 0.0f, 0.0f});
    out.topDirt = &top.AddComponent<engine::SpriteRenderer>();
    out.topDirt->SetTexture(GrimeTexture(71));
    out.topDirt->SetSize({tank.x - 0.1f, tank.z - 0.1f});
    // Hangs between the glass and the liquid: its z is 0.02 behind the inner face of the glass and
    // 0.01 in front of the liquid. With a height of 0.26 it covers 0.01 to 0.27 below the surface.
    engine::Node& side =
        kit::Child(scene, "Dirt on the glass", &content.GetTransform(),
                   {spot.x, L::kBathSurface - 0.14f, spot.z - tank.z * 0.5f + 0.03f});
    out.sideDirt = &side.AddComponent<engine::SpriteRenderer>();
    out.sideDirt->SetTexture(GrimeTexture(72));
    out.sideDirt->SetSize({tank.x - 0.1f, 0.26f});
    // Converts a world height, 0.37 above the bath's floor, into an offset from the spot. With a
    // floor at 0.2 and a spot at 1.0 it would be 0.57 - 1.0 = -0.43.
    out.lowest = (L::kBathFloor + 0.37f) - spot.y;
    return out;
}

// The carrier moves the spatula in the plane of the find; the spatula node holds the collider and
// the body, and its look is a child, so the drawn blade can sit elsewhere than the collider's
// centre.
ScrapeArea BuildScrapeArea(engine::Scene& scene, const Bench& bench) {
    ScrapeArea out;
    const Vec3 spot = bench.spot->Position();
    engine::Node& content = Area(scene, "Scrape area");
    out.content = &content;
    // Far and narrow, so the spatula in front of the find shows where it scrapes.
    out.camera = &StageCamera(scene, content, "Scrape camera", spot + Vec3(0.0f, 0.3f, -4.4f),
                              spot + Vec3(0.0f, 0.0f, 0.0f), 18.0f);
    Table(scene, content, "Scrape");

    engine::Node& rig = kit::Child(scene, "Scrape rig", &content.GetTransform(), spot);
    // Set before the carrier is made, because the carrier is created at this point. It has to lie
    // inside the ranges set at the end: 0.26 within 0.3 and -0.3 within 0.36.
    out.start = {0.26f, -0.3f};
    engine::Node& carrier =
        kit::Child(scene, "Scrape carrier", &rig.GetTransform(), {out.start.x, out.start.y, 0.0f});
    engine::Node& spatula = scene.CreateNode("Spatula", &carrier.GetTransform());
    // Deep along the view: whatever crust lies under the blade on the find's front meets it.
    out.blade = &spatula.AddComponent<engine::BoxCollider>(Vec3(0.05f, 0.09f, 0.9f));
    out.blade->SetTrigger(true);
    // The collider starts off, so the spatula touches nothing until it is enabled, even when the
    // area is already shown.
    out.blade->SetEnabled(false);
    spatula.AddComponent<engine::Rigidbody>().SetKinematic(true);
    out.spatula = &spatula;
    // Moved 0.3 towards the camera so the find does not hide it. The collider reaches 0.45 to
    // either side along Z, so the drawn blade still lies within its depth.
    engine::Node& look = kit::Child(scene, "Spatula look", &spatula.GetTransform(),
                                    {0.0f, 0.0f, -0.3f}, {0.0f, 0.0f, 0.0f});
    kit::MeshNode(scene, "Spatula blade", &look.GetTransform(),
                  MeshBuilder::Box({0.1f, 0.13f, 0.008f}),
                  kit::Colour("Spatula steel", kit::Hex("#c9cfd6")));
    // The tilt of 28 degrees brings the handle's upper end to about (0.04, -0.06), right at the
    // blade's lower edge of -0.065. Adjust offset, length and angle together to keep them joined.
    kit::MeshNode(scene, "Spatula handle", &look.GetTransform(),
                  MeshBuilder::Box({0.035f, 0.22f, 0.03f}),
                  kit::Colour("Spatula handle", kit::Hex("#3f8f4e")), {0.09f, -0.16f, -0.02f},
                  {0.0f, 0.0f, 28.0f});
    out.carrier = &carrier.GetTransform();
    out.horizontal = {-0.3f, 0.3f};
    out.vertical = {-0.36f, 0.36f};
    return out;
}

}  // namespace content::areas
