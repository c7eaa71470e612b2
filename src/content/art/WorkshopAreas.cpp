#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "content/art/ArtKit.h"
#include "content/art/ClipBuilder.h"
#include "content/art/Palette.h"
#include "content/art/PropMesh.h"
#include "content/art/WorkshopParts.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Node.h"

namespace content::art::workshop {

using engine::Color;
using engine::Vec2;
using engine::Vec3;
namespace pal = palette;

namespace {

constexpr float kTop = WorkshopArt::kBenchTop;

// A stand under the bench spot: a foot on the bench, a column and a plate at kStandTop.
void Stand(PropMesh& m, Color plate, Color column) {
    const Vec3 s = kBenchSpot;
    m.Cylinder({s.x, kTop + 0.02f, s.z}, 0.17f, 0.04f, 10, column);
    m.Cylinder({s.x, (kTop + kStandTop) * 0.5f, s.z}, 0.035f, kStandTop - kTop, 8, column);
    m.Cylinder({s.x, kStandTop - 0.02f, s.z}, 0.24f, 0.04f, 12, plate);
    m.Cylinder({s.x, kStandTop + 0.003f, s.z}, 0.2f, 0.008f, 12, pal::Shade(plate, 0.8f));
}

engine::AnimatorControllerPtr Controller(const char* name,
                                         std::initializer_list<engine::AnimationClipPtr> clips) {
    auto controller = std::make_shared<engine::AnimatorController>(name);
    for (const engine::AnimationClipPtr& clip : clips) controller->AddState(clip->Name(), clip);
    return controller;
}

}  // namespace

void BuildChiselArea(ArtKit& kit, engine::Node& root, engine::Node& spot,
                     WorkshopArt::Chisel& art) {
    const Vec3 s = kBenchSpot;
    engine::Node& area = AreaRoot(kit, root, "Chisel Area", s + Vec3(-0.12f, 0.5f, -2.2f),
                                  s + Vec3(0.16f, -0.06f, 0.0f), 48.0f, art);
    PropMesh props;
    Stand(props, pal::kPlank, pal::kIron);
    // A dust sheet on the bench with crumbs of dried mud.
    props.Box({s.x + 0.1f, kTop + 0.004f, s.z - 0.05f}, {1.2f, 0.008f, 0.9f}, pal::kCream,
              {0.0f, 6.0f, 0.0f});
    for (int i = 0; i < 9; ++i) {
        const float a = 0.7f * static_cast<float>(i);
        props.Sphere({s.x + 0.42f * std::cos(a), kTop + 0.015f, s.z + 0.32f * std::sin(a) - 0.05f},
                     0.025f + 0.006f * (i % 3), 5, 3, pal::kWoodDark, {1.3f, 0.6f, 1.0f});
    }
    kit.Mesh("Chisel Props", &area.GetTransform(), props.Build("Chisel Props"), kit.paint);

    engine::Node& objectParent = kit.Node("Chisel Holder", &spot.GetTransform());
    art.objectParent = objectParent.GetTransform();

    // The tool comes at the find from the front right and strikes along its carrier's
    // +z, which points at the spot from 0.68 m away.
    constexpr float kYaw = -35.0f;
    const Vec3 forward{std::sin(glm::radians(kYaw)), 0.0f, std::cos(glm::radians(kYaw))};
    engine::Node& rig =
        kit.Node("Chisel Rig", &area.GetTransform(), s - forward * 0.68f, {0.0f, kYaw, 0.0f});
    engine::Node& carrier = kit.Node("Chisel Carrier", &rig.GetTransform());
    engine::Node& tool = kit.Node("Chisel", &carrier.GetTransform());
    engine::Node& reach = kit.Node("Chisel Reach", &tool.GetTransform(), {0.0f, 0.0f, 0.42f});
    art.equipmentParent = carrier.GetTransform();
    art.equipment = tool.GetTransform();
    art.chiselTransform = reach.GetTransform();
    art.horizontalMovement = {-0.26f, 0.26f};
    art.verticalMovement = {-0.24f, 0.22f};

    // The chisel's cutting edge at the reach node, its body back along -z.
    PropMesh blade;
    blade.Box({0.0f, 0.0f, -0.008f}, {0.04f, 0.006f, 0.016f}, pal::kSteel, {6.0f, 0.0f, 0.0f});
    blade.Box({0.0f, 0.0f, -0.075f}, {0.036f, 0.012f, 0.12f}, pal::kSteel);
    blade.Cylinder({0.0f, 0.0f, -0.145f}, 0.021f, 0.03f, 8, pal::kBrass, {90.0f, 0.0f, 0.0f});
    blade.Cylinder({0.0f, 0.0f, -0.22f}, 0.026f, 0.13f, 8, pal::kRed, {90.0f, 0.0f, 0.0f});
    blade.Cylinder({0.0f, 0.0f, -0.295f}, 0.03f, 0.02f, 8, pal::kIron, {90.0f, 0.0f, 0.0f});
    kit.Mesh("Blade", &reach.GetTransform(), blade.Build("Chisel Blade"), kit.gloss);
    // The mallet hangs from a pivot above the chisel's end and swings back and forth
    // about it; at rest its face meets the end.
    engine::Node& mallet = kit.Node("Mallet", &reach.GetTransform(), {0.0f, 0.22f, -0.38f});
    PropMesh head;
    head.Cylinder({0.0f, -0.05f, 0.0f}, 0.014f, 0.18f, 6, pal::kPlankLight);
    head.Box({0.0f, -0.22f, 0.0f}, {0.09f, 0.09f, 0.13f}, pal::kPlankDark);
    head.Box({0.0f, -0.22f, 0.066f}, {0.094f, 0.094f, 0.01f}, pal::Shade(pal::kPlankDark, 0.8f));
    kit.Mesh("Head", &mallet.GetTransform(), head.Build("Chisel Mallet"), kit.paint);

    // Striking: the mallet lands as each 0.3 s loop starts (when the stage strikes), the
    // chisel jolts in, the mallet bounces and swings back again.
    constexpr float kLoop = 0.3f;
    auto hit = ClipBuilder("ChiselHitAnimation", kLoop, true)
                   .Rotate("Mallet", {{0.0f, {0.0f, 0.0f, 0.0f}},
                                      {0.05f, {16.0f, 0.0f, 0.0f}, Curve::EaseOut},
                                      {0.2f, {62.0f, 0.0f, 0.0f}, Curve::Smooth},
                                      {kLoop, {0.0f, 0.0f, 0.0f}, Curve::EaseIn}})
                   .Move("Blade", {{0.0f, {0.0f, 0.0f, 0.018f}},
                                   {0.08f, {0.0f, 0.0f, 0.0f}, Curve::EaseOut},
                                   {0.27f, {0.0f, 0.0f, -0.01f}, Curve::Smooth},
                                   {kLoop, {0.0f, 0.0f, 0.018f}, Curve::EaseIn}})
                   .Build();
    auto rest = ClipBuilder("ChiselIdleAnimation", 2.4f, true)
                    .Rotate("Mallet", {{0.0f, {40.0f, 0.0f, 0.0f}},
                                       {1.2f, {46.0f, 0.0f, 2.0f}},
                                       {2.4f, {40.0f, 0.0f, 0.0f}}})
                    .Move("Blade", {{0.0f, {0.0f, 0.0f, -0.03f}},
                                    {1.2f, {0.0f, 0.008f, -0.035f}},
                                    {2.4f, {0.0f, 0.0f, -0.03f}}})
                    .Build();
    auto& animator = reach.AddComponent<engine::Animator>();
    animator.SetController(Controller("Chisel", {rest, hit}));
    art.chiselAnimator = animator;
}

void BuildScrapeArea(ArtKit& kit, engine::Node& root, engine::Node& spot,
                     WorkshopArt::Scrape& art) {
    const Vec3 s = kBenchSpot;
    engine::Node& area = AreaRoot(kit, root, "Scrape Area", s + Vec3(-0.3f, 0.5f, -2.05f),
                                  s + Vec3(0.1f, -0.1f, 0.0f), 45.0f, art);
    PropMesh props;
    // A padded block to rest the find on, and flakes of old crust on a tray.
    props.Box({s.x, (kTop + kStandTop) * 0.5f, s.z}, {0.36f, kStandTop - kTop, 0.36f},
              pal::kPlankDark);
    props.Box({s.x, kStandTop - 0.015f, s.z}, {0.4f, 0.03f, 0.4f}, pal::kVelvet);
    props.Box({s.x + 0.62f, kTop + 0.015f, s.z - 0.1f}, {0.42f, 0.03f, 0.3f}, pal::kSteel,
              {0.0f, -10.0f, 0.0f});
    for (int i = 0; i < 7; ++i) {
        props.Box({s.x + 0.52f + 0.04f * i, kTop + 0.035f, s.z - 0.16f + 0.02f * (i % 3)},
                  {0.05f, 0.01f, 0.04f}, pal::kRockDark, {0.0f, 30.0f * i, 8.0f});
    }
    kit.Mesh("Scrape Props", &area.GetTransform(), props.Build("Scrape Props"), kit.paint);
    engine::Node& objectParent = kit.Node("Scrape Holder", &spot.GetTransform());
    art.objectParent = objectParent.GetTransform();

    // The carrier's plane lies 0.22 m in front of the spot, the blade pointing into the
    // find and a little down: its edge sweeps from the front of a round find (0.2 m out
    // from the spot) back to the middle of a flat one (a coin's face is at the spot).
    engine::Node& rig = kit.Node("Spatula Rig", &area.GetTransform(), s + Vec3(0.0f, 0.0f, -0.22f));
    art.startPosition = {0.26f, -0.2f};
    engine::Node& carrier = kit.Node("Spatula Carrier", &rig.GetTransform(),
                                     {art.startPosition.x, art.startPosition.y, 0.0f});
    art.equipmentParent = carrier.GetTransform();
    art.horizontalMovement = {-0.32f, 0.32f};
    art.verticalMovement = {-0.3f, 0.32f};
    engine::Node& spatula =
        kit.Node("Spatula", &carrier.GetTransform(), Vec3(0.0f), {22.0f, -12.0f, 50.0f});
    PropMesh knife;
    knife.Box({0.0f, 0.0f, 0.08f}, {0.13f, 0.005f, 0.16f}, pal::kSteel);
    knife.Box({0.0f, 0.0f, 0.163f}, {0.13f, 0.003f, 0.01f}, pal::kWhite);
    knife.Box({0.0f, 0.005f, -0.005f}, {0.06f, 0.014f, 0.03f}, pal::kBrass);
    knife.Box({0.0f, 0.008f, -0.12f}, {0.045f, 0.032f, 0.2f}, pal::kBlue);
    knife.Box({0.0f, 0.008f, -0.225f}, {0.05f, 0.036f, 0.02f}, pal::kCharcoal);
    kit.Mesh("Knife", &spatula.GetTransform(), knife.Build("Spatula"), kit.gloss);
    auto& body = spatula.AddComponent<engine::Rigidbody>();
    body.SetKinematic(true);
    body.SetUseGravity(false);
    auto& trigger =
        spatula.AddComponent<engine::BoxCollider>(Vec3(0.12f, 0.06f, 0.3f), Vec3(0.0f, 0.0f, 0.1f));
    trigger.SetTrigger(true);
    art.spatula = spatula;
    art.spatulaBody = body;
    art.spatulaCollider = trigger;
}

void BuildWashArea(ArtKit& kit, engine::Node& root, engine::Node& spot, WorkshopArt::Wash& art) {
    const Vec3 s = kBenchSpot;
    engine::Node& area = AreaRoot(kit, root, "Wash Area", s + Vec3(-0.3f, 0.8f, -2.25f),
                                  s + Vec3(-0.05f, -0.12f, 0.0f), 46.0f, art);
    PropMesh props;
    // A tin basin with a grate and a stand, wet patches on the bench.
    const std::array<Vec2, 6> basin{Vec2(0.0f, 0.0f),   Vec2(0.42f, 0.0f), Vec2(0.5f, 0.16f),
                                    Vec2(0.47f, 0.16f), Vec2(0.4f, 0.03f), Vec2(0.0f, 0.03f)};
    props.Lathe({s.x, kTop, s.z}, basin, 14, pal::kSteel);
    props.Cylinder({s.x, kTop + 0.05f, s.z}, 0.41f, 0.01f, 14, {0.45f, 0.7f, 0.85f, 1.0f});
    Stand(props, pal::kSteel, pal::kIron);
    for (int i = 0; i < 3; ++i) {
        props.Cylinder({s.x - 0.75f + 0.2f * i, kTop + 0.002f, s.z - 0.3f + 0.12f * i},
                       0.06f + 0.02f * i, 0.004f, 8, {0.5f, 0.62f, 0.7f, 1.0f});
    }
    kit.Mesh("Wash Props", &area.GetTransform(), props.Build("Wash Props"), kit.gloss);
    engine::Node& objectParent = kit.Node("Wash Holder", &spot.GetTransform());
    art.objectParent = objectParent.GetTransform();

    // The pivot sits at the spot when its local height is 0.5. The camera looks from the
    // left, so the rig is turned a little that way: the gun stays on the screen over the
    // whole swing (from a little right of the find to well left of it).
    engine::Node& rig = kit.Node("Nozzle Rig", &area.GetTransform(), s - Vec3(0.0f, 0.5f, 0.0f),
                                 {0.0f, 14.0f, 0.0f});
    art.startPosition = {11.0f, 0.5f};
    engine::Node& pivot =
        kit.Node("Nozzle Pivot", &rig.GetTransform(), {0.0f, art.startPosition.y, 0.0f},
                 {0.0f, art.startPosition.x, 0.0f});
    art.equipmentParent = pivot.GetTransform();
    art.horizontalRotation = 24.0f;
    art.verticalMovement = {0.3f, 0.7f};
    engine::Node& gun = kit.Node("Spray Gun", &pivot.GetTransform(),
                                 {0.0f, 0.0f, -WorkshopArt::Wash::kNozzleReach});
    art.equipment = gun.GetTransform();
    PropMesh g;
    g.Box({0.0f, 0.0f, -0.04f}, {0.06f, 0.07f, 0.14f}, pal::kYellow);
    g.Cylinder({0.0f, 0.0f, 0.07f}, 0.018f, 0.1f, 8, pal::kCharcoal, {90.0f, 0.0f, 0.0f});
    g.Cone({0.0f, 0.0f, 0.14f}, 0.024f, 0.05f, 8, pal::kBrass, {90.0f, 0.0f, 0.0f});
    g.Box({0.0f, -0.09f, -0.09f}, {0.045f, 0.14f, 0.05f}, pal::kCharcoal, {-18.0f, 0.0f, 0.0f});
    g.Box({0.0f, -0.05f, -0.035f}, {0.012f, 0.05f, 0.02f}, pal::kRed, {-25.0f, 0.0f, 0.0f});
    // The hose drops from the grip and away.
    g.Rod({0.0f, -0.16f, -0.12f}, {0.0f, -0.3f, -0.16f}, 0.016f, 6, pal::kGreen);
    g.Rod({0.0f, -0.3f, -0.16f}, {0.02f, -0.52f, -0.3f}, 0.016f, 6, pal::kGreen);
    g.Rod({0.02f, -0.52f, -0.3f}, {0.06f, -0.9f, -0.42f}, 0.016f, 6, pal::kGreen);
    kit.Mesh("Gun", &gun.GetTransform(), g.Build("Spray Gun"), kit.gloss);

    // A tight jet of drops with a mist around it.
    engine::ParticleSettings spray;
    spray.main.durationSeconds = 1.0f;
    spray.main.looping = true;
    spray.main.playOnAwake = false;
    spray.main.startLifetime = engine::FloatRange::Between(0.14f, 0.2f);
    spray.main.startSpeed = engine::FloatRange::Between(4.0f, 5.0f);
    spray.main.startSize = engine::FloatRange::Between(0.024f, 0.044f);
    spray.main.startColor =
        engine::ColorRange::Between({0.75f, 0.9f, 1.0f, 0.95f}, {1.0f, 1.0f, 1.0f, 0.85f});
    spray.main.gravityModifier = 0.3f;
    spray.main.maxParticles = 90;
    spray.main.simulationSpace = engine::SimulationSpace::World;
    spray.emission.rateOverTime = 360.0f;
    spray.shape = {engine::EmitterShape::Cone, 5.0f, 0.01f, {}};
    spray.sizeOverLifetime = {true, 0.8f, 1.8f};
    engine::Node& water = kit.Node("Spray", &gun.GetTransform(), {0.0f, 0.0f, 0.17f});
    art.waterParticle = water.AddComponent<engine::ParticleSystem>(spray);
    engine::ParticleSettings mist = spray;
    mist.main.startLifetime = engine::FloatRange::Between(0.2f, 0.3f);
    mist.main.startSpeed = engine::FloatRange::Between(2.2f, 3.2f);
    mist.main.startSize = engine::FloatRange::Between(0.05f, 0.09f);
    mist.main.startColor = engine::ColorRange::Constant({0.9f, 0.97f, 1.0f, 0.35f});
    mist.main.maxParticles = 24;
    mist.emission.rateOverTime = 80.0f;
    mist.shape = {engine::EmitterShape::Cone, 14.0f, 0.02f, {}};
    mist.colorOverLifetime = {true, Color::White(), {1.0f, 1.0f, 1.0f, 0.0f}};
    mist.sizeOverLifetime = {true, 0.8f, 2.2f};
    kit.Node("Mist", &water.GetTransform()).AddComponent<engine::ParticleSystem>(mist);
}

}  // namespace content::art::workshop
