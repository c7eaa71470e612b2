/*
 * Builds the electrolysis stage of the workshop: the tank with its plates, power supply, liquid
 * and scum, the particle effects, the trigger volume, the holder for the find and the progress
 * panel on the canvas. BuildBathArea creates the area node first, since the tank and its effects
 * are parented to it, and finishes with BuildPanel; both write handles to the scene objects into
 * the same art struct. Nothing is animated here: the effects do not play on awake, the panel is
 * left hidden, and whoever holds the struct drives them. The tank constants at the top are shared
 * by meshes, effects, trigger and holder offsets, so changing one moves several parts together.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "content/art/ArtKit.h"
#include "content/art/Palette.h"
#include "content/art/PropMesh.h"
#include "content/art/WorkshopParts.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/graphics/ValueNoise.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace content::art::workshop {

using engine::Color;
using engine::Vec2;
using engine::Vec3;
namespace pal = palette;

namespace {

// Tank heights hang off the bench top, while the camera and the find's holder take theirs from
// kBenchSpot. Moving one without the other changes how deep the find sits in the liquid.
constexpr float kTop = WorkshopArt::kBenchTop;
// The tank: glass walls around a block of liquid, on the bench under the spot.
constexpr Vec3 kTankMin{-0.42f, kTop, kBenchSpot.z - 0.28f};
constexpr Vec3 kTankMax{0.42f, kTop + 0.6f, kBenchSpot.z + 0.28f};
// Leaves 0.08 of bare glass between the liquid and the rim of the 0.6 high tank.
constexpr float kLiquidTop = kTop + 0.52f;
constexpr float kHolderLift = 0.28f;  // the find hangs this far above the spot at first

// Scum: olive-brown blotches with ragged edges on transparent black.
engine::TexturePtr ScumTexture() {
    constexpr int kSize = 128;
    auto texture = std::make_shared<engine::Texture2D>(kSize, kSize, true, "Bath Scum");
    // The fixed seed gives the same blotches on every build.
    const engine::ValueNoise noise(77u, 8);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float u = static_cast<float>(x) / kSize;
            const float v = static_cast<float>(y) / kSize;
            const float n = noise.Fractal(u * 8.0f, v * 8.0f, 4, 0.55f);
            // Fade out towards the rim so the sprite has no hard edges.
            const float du = std::abs(u - 0.5f) * 2.0f;
            const float dv = std::abs(v - 0.5f) * 2.0f;
            // Fades over the outer tenth of each side: at u = 0.05, du is 0.9 and rim is 0.5; from
            // u = 0.1 inwards du is at most 0.8 and rim clamps to 1. Taking the larger of du and
            // dv makes the fade follow the square outline.
            const float rim = engine::Clamp01((1.0f - std::max(du, dv)) * 5.0f);
            // Noise below 0.42 leaves a clear gap and noise from 0.67 up is full scum, capped at
            // 0.9 so a little always shows through. The steep factor of 4 is what makes the
            // blotches ragged rather than misty.
            const float a = engine::Clamp01((n - 0.42f) * 4.0f) * rim * 0.9f;
            // Thicker scum is also lighter: n = 0.5 gives the plain colour, n = 0.7 gives 1.1
            // times it.
            const float shade = 0.75f + 0.5f * n;
            texture->SetPixel(x, y, {0.46f * shade, 0.40f * shade, 0.24f * shade, a});
        }
    }
    texture->SetWrap(engine::TextureWrap::Clamp);
    texture->Apply();
    return texture;
}

// Each call makes its own material, so the liquid and the glass can be tinted separately.
engine::MaterialPtr SeeThrough(const char* name, Color color) {
    auto material = std::make_shared<engine::Material>(name, engine::ShadingKind::LitTransparent);
    material->SetColor(engine::properties::kColor, color);
    material->SetColor(engine::properties::kSpecColor, {0.6f, 0.6f, 0.6f, 1.0f});
    material->SetFloat(engine::properties::kShininess, 60.0f);
    return material;
}

engine::ParticleSettings Bubbles() {
    engine::ParticleSettings s;
    s.main.durationSeconds = 1.0f;
    s.main.looping = true;
    s.main.playOnAwake = false;
    s.main.startLifetime = engine::FloatRange::Between(1.0f, 1.5f);
    s.main.startSpeed = engine::FloatRange::Between(0.15f, 0.3f);
    s.main.startSize = engine::FloatRange::Between(0.015f, 0.04f);
    s.main.startColor =
        engine::ColorRange::Between({1.0f, 1.0f, 1.0f, 0.8f}, {0.8f, 1.0f, 0.95f, 0.6f});
    s.main.gravityModifier = -0.02f;
    // Above what the emission can reach: 55 a second living at most 1.5 s is about 83 alive. Raise
    // this along with the rate or the lifetime, or the stream will be cut short.
    s.main.maxParticles = 90;
    s.main.simulationSpace = engine::SimulationSpace::World;
    s.emission.rateOverTime = 55.0f;
    s.shape.type = engine::EmitterShape::Box;
    // Thin in local z because the emitter's node is turned a quarter about x, which lays this
    // sheet flat over the tank floor, inside the 0.84 by 0.56 walls.
    s.shape.boxSize = {0.7f, 0.42f, 0.02f};
    s.colorOverLifetime = {true, Color::White(), {1.0f, 1.0f, 1.0f, 0.3f}};
    return s;
}

engine::ParticleSettings Sparks() {
    engine::ParticleSettings s;
    s.main.durationSeconds = 0.5f;
    s.main.looping = true;
    s.main.playOnAwake = false;
    s.main.startLifetime = engine::FloatRange::Between(0.2f, 0.4f);
    s.main.startSpeed = engine::FloatRange::Between(0.9f, 1.9f);
    s.main.startSize = engine::FloatRange::Between(0.03f, 0.055f);
    s.main.startColor = engine::ColorRange::Between(pal::kSpark, {0.8f, 0.97f, 1.0f, 1.0f});
    s.main.gravityModifier = 1.0f;
    s.main.maxParticles = 50;
    s.main.simulationSpace = engine::SimulationSpace::World;
    s.emission.rateOverTime = 45.0f;
    // On top of the steady rate, each half-second loop spits 8 sparks at its start and 6 halfway,
    // which gives the crackle its uneven beat. At most two bursts and 18 steady sparks overlap
    // within a 0.4 s lifetime, 32 in all, so the cap of 50 is not reached.
    s.emission.bursts = {{0.0f, 8}, {0.25f, 6}};
    s.shape = {engine::EmitterShape::Cone, 50.0f, 0.02f, {}};
    s.sizeOverLifetime = {true, 1.0f, 0.2f};
    return s;
}

// Blue-white flashes where the sparks leave the electrode.
engine::ParticleSettings Flashes() {
    // Starts from the spark settings, so looping, the half-second cycle, world space and shrinking
    // with age carry over. A change to Sparks reaches the flashes too unless it is overridden
    // below.
    engine::ParticleSettings s = Sparks();
    s.main.startLifetime = engine::FloatRange::Between(0.06f, 0.12f);
    s.main.startSpeed = engine::FloatRange::Constant(0.0f);
    s.main.startSize = engine::FloatRange::Between(0.1f, 0.18f);
    s.main.startColor = engine::ColorRange::Constant({0.7f, 0.9f, 1.0f, 0.8f});
    s.main.gravityModifier = 0.0f;
    s.main.maxParticles = 6;
    s.emission.rateOverTime = 16.0f;
    // Drops the bursts copied from Sparks; with them, 8 flashes at once would run into the cap of
    // 6.
    s.emission.bursts = {};
    s.shape = {engine::EmitterShape::Point, 0.0f, 0.0f, {}};
    return s;
}

// The panel at the top of the screen. In canvas units (1080 wide); the panel's centre
// is the arrow's reference point, the bar spans -365 to 365 there and the arrow sits 70
// below it.
void BuildPanel(ArtKit& kit, engine::Transform& canvas, float perfectProgress,
                WorkshopArt::Bath& art) {
    engine::Scene& scene = kit.scene;
    // Anchored to the top centre of the canvas with its pivot in the middle, so the panel covers
    // 165 to 495 units below the top edge whatever the screen's height.
    engine::Node& panel = ui::Rect(scene, "Electrolysis Panel", canvas, {0.5f, 1.0f}, {0.5f, 1.0f},
                                   {0.5f, 0.5f}, {0.0f, -330.0f}, {900.0f, 330.0f});
    art.electrolysePanel = panel;
    ui::Panel(kit, ui::Box(scene, "Backing", panel.GetTransform(), {0.0f, 10.0f}, {900.0f, 330.0f}),
              pal::kUiPanel);
    ui::Label(ui::Box(scene, "Title", panel.GetTransform(), {40.0f, 118.0f}, {700.0f, 70.0f}),
              "ELECTROLYSIS", 50.0f, pal::kUiPaper);

    // The bar: corroded up to the perfect zone, the zone itself, overdone past 0.8.
    const float half = 365.0f;
    // Maps progress to x in the panel: 0 gives -365, 0.5 gives 0, 0.8 gives 219 and 1 gives 365.
    // Segments, edges and the zone label all go through it, which keeps them lined up.
    const auto along = [&](float progress) { return -half + 2.0f * half * progress; };
    const float barHeight = 56.0f;
    engine::Node& bar = ui::Box(scene, "Bar", panel.GetTransform(), {0.0f, 0.0f},
                                {2.0f * half + 20.0f, barHeight + 20.0f});
    ui::Panel(kit, bar, pal::kUiInk);
    // Takes the ends as progress and derives centre and width, so from must not exceed to. With a
    // perfect zone from 0.6 to 0.8 the ends are 73 and 219, giving a box 146 wide centred on 146.
    const auto segment = [&](const char* name, float from, float to, Color color) {
        engine::Node& n =
            ui::Box(scene, name, panel.GetTransform(), {(along(from) + along(to)) * 0.5f, 0.0f},
                    {along(to) - along(from), barHeight});
        return &ui::Picture(n, nullptr, color);
    };
    segment("Corroded", 0.0f, perfectProgress * 0.5f, {0.55f, 0.4f, 0.22f, 1.0f});
    segment("Clearing", perfectProgress * 0.5f, perfectProgress, {0.85f, 0.62f, 0.25f, 1.0f});
    // The zone's upper end, 0.8, is written out again for the overdone segment, the edges and the
    // label; all of them have to change together.
    segment("Perfect Zone", perfectProgress, 0.8f, pal::kUiGreen);
    segment("Overdone", 0.8f, 1.0f, {0.62f, 0.16f, 0.14f, 1.0f});
    // Bright edges mark the window, and a label names it.
    for (const float p : {perfectProgress, 0.8f}) {
        ui::Picture(ui::Box(scene, "Zone Edge", panel.GetTransform(), {along(p), 0.0f},
                            {6.0f, barHeight + 16.0f}),
                    nullptr, pal::kUiPaper);
    }
    ui::Label(ui::Box(scene, "Zone Label", panel.GetTransform(),
                      {(along(perfectProgress) + along(0.8f)) * 0.5f, 56.0f}, {260.0f, 40.0f}),
              "PERFECT", 30.0f, pal::kUiGreen);

    // The position is read from art, not set here, so it has to hold its starting value before
    // this function runs.
    engine::Node& arrow =
        ui::Box(scene, "Arrow", panel.GetTransform(), art.arrowStartPosition, {56.0f, 56.0f});
    ui::Picture(arrow, kit.ui.arrowUp, pal::kUiGold);
    art.arrowTransform = *arrow.GetComponent<engine::RectTransform>();

    // In-bath and out-of-bath lamps on the left of the title.
    const auto lamp = [&](const char* name, Color color, const char* caption) -> engine::Node& {
        // Both lamps are built at this same spot, so only one should be active at a time; the red
        // one starts out shown.
        engine::Node& n =
            ui::Box(scene, name, panel.GetTransform(), {-330.0f, 118.0f}, {60.0f, 60.0f});
        ui::Picture(ui::Box(scene, "Glow", n.GetTransform(), {0.0f, 0.0f}, {110.0f, 110.0f}),
                    kit.ui.glow, pal::WithAlpha(color, 0.6f));
        ui::Picture(ui::Box(scene, "Lamp", n.GetTransform(), {0.0f, 0.0f}, {50.0f, 50.0f}),
                    kit.ui.disc, color);
        ui::Label(ui::Box(scene, "Caption", n.GetTransform(), {0.0f, -52.0f}, {160.0f, 30.0f}),
                  caption, 24.0f, pal::kUiPaper);
        return n;
    };
    art.greenIndicator = lamp("Green Indicator", pal::kUiGreen, "IN BATH");
    art.redIndicator = lamp("Red Indicator", pal::kUiRed, "OUT");
    art.greenIndicator->SetActive(false);

    // The rating pops over the bar when the find comes out.
    engine::Node& rating =
        ui::Box(scene, "Rating", panel.GetTransform(), {0.0f, -30.0f}, {880.0f, 150.0f});
    art.feedbackText = ui::Label(rating, "Perfect", 120.0f, pal::kUiGold);
    // Scaled to nothing rather than deactivated: the text stays invisible until something scales
    // it up.
    rating.GetTransform().SetLocalScale(Vec3(0.0f));
    panel.SetActive(false);
}

}  // namespace

// Expects perfectProgress between 0 and 0.8, the fixed end of the perfect zone, and spot standing
// at kBenchSpot. Use a fresh art struct for each call, because the spark handles are appended, not
// replaced.
void BuildBathArea(ArtKit& kit, engine::Node& root, engine::Node& spot, engine::Transform& canvas,
                   float perfectProgress, WorkshopArt::Bath& art) {
    const Vec3 s = kBenchSpot;
    // Close enough that the find reads in the liquid, the hanging find clear of the panel.
    engine::Node& area = AreaRoot(kit, root, "Bath Area", s + Vec3(0.0f, 0.6f, -2.05f),
                                  s + Vec3(0.0f, 0.1f, 0.0f), 57.0f, art);
    // Kept beside the handles so the value that scores the bath is the one the bar is drawn from.
    art.perfectProgress = perfectProgress;

    // The frame, electrodes, cables and the power supply.
    PropMesh frame;
    const Vec3 lo = kTankMin;
    const Vec3 hi = kTankMax;
    const Vec3 mid = (lo + hi) * 0.5f;
    const Vec3 size = hi - lo;
    const float e = 0.025f;
    for (const float x : {lo.x, hi.x}) {
        for (const float z : {lo.z, hi.z}) frame.Box({x, mid.y, z}, {e, size.y, e}, pal::kIron);
        frame.Box({x, hi.y, mid.z}, {e, e, size.z}, pal::kIron);
        // Raised by half the bar's thickness so the lower rails rest on the bench top instead of
        // sinking into it.
        frame.Box({x, lo.y + e * 0.5f, mid.z}, {e, e, size.z}, pal::kIron);
    }
    for (const float z : {lo.z, hi.z}) {
        frame.Box({mid.x, hi.y, z}, {size.x, e, e}, pal::kIron);
        frame.Box({mid.x, lo.y + e * 0.5f, z}, {size.x, e, e}, pal::kIron);
    }
    frame.Box({mid.x, lo.y + 0.005f, mid.z}, {size.x, 0.01f, size.z}, pal::kCharcoal);
    const float plateX = 0.32f;
    for (const float side : {-1.0f, 1.0f}) {
        const float x = plateX * side;
        // The plates reach from 0.35 below the liquid's surface to 0.11 above it, which ends 0.03
        // over the rim, inside the clips. They are set 0.08 back from the middle, away from the
        // camera side.
        frame.Box({x, kLiquidTop - 0.12f, mid.z + 0.08f}, {0.012f, 0.46f, 0.26f}, pal::kCopper);
        frame.Box({x, hi.y + 0.02f, mid.z + 0.08f}, {0.05f, 0.06f, 0.05f},
                  side < 0.0f ? pal::kCharcoal : pal::kRed);
    }
    const Vec3 supply{-0.85f, kTop, s.z + 0.15f};
    frame.Box(supply + Vec3(0.0f, 0.14f, 0.0f), {0.38f, 0.28f, 0.26f}, pal::kNavy);
    frame.Box(supply + Vec3(0.0f, 0.2f, -0.131f), {0.24f, 0.07f, 0.01f}, pal::kCharcoal);
    frame.Cylinder(supply + Vec3(-0.09f, 0.08f, -0.14f), 0.03f, 0.03f, 8, pal::kWhite,
                   {90.0f, 0.0f, 0.0f});
    frame.Cylinder(supply + Vec3(0.02f, 0.08f, -0.14f), 0.018f, 0.03f, 6, pal::kRed,
                   {90.0f, 0.0f, 0.0f});
    frame.Cylinder(supply + Vec3(0.1f, 0.08f, -0.14f), 0.018f, 0.03f, 6, pal::kCharcoal,
                   {90.0f, 0.0f, 0.0f});
    // Cables sag from the supply to the electrodes' clips.
    const auto cable = [&](Vec3 from, Vec3 to, Color color) {
        Vec3 prev = from;
        for (int i = 1; i <= 5; ++i) {
            const float t = static_cast<float>(i) / 5.0f;
            // The sag term 4t(1 - t) is zero at both ends, so the cable still meets the terminal
            // and the clip. With five rods the lowest joints are at t = 0.4 and 0.6, about 0.115
            // under the straight line.
            const Vec3 at =
                from + (to - from) * t + Vec3(0.0f, -0.12f * 4.0f * t * (1.0f - t), 0.0f);
            frame.Rod(prev, at, 0.01f, 5, color);
            prev = at;
        }
    };
    cable(supply + Vec3(0.02f, 0.08f, -0.14f), {-plateX, hi.y + 0.04f, mid.z + 0.08f},
          pal::kCharcoal);
    cable(supply + Vec3(0.1f, 0.08f, -0.14f), {plateX, hi.y + 0.04f, mid.z + 0.08f}, pal::kRed);
    kit.Mesh("Bath Frame", &area.GetTransform(), frame.Build("Bath Frame"), kit.gloss);
    // A mesh of its own because it takes the glow material, while the frame is gloss. It stands
    // 0.003 proud of the dark screen behind it, so the two faces do not flicker.
    PropMesh readout;
    readout.Box(supply + Vec3(0.0f, 0.2f, -0.137f), {0.2f, 0.05f, 0.004f},
                {0.45f, 1.0f, 0.55f, 1.0f});
    kit.Mesh("Bath Readout", &area.GetTransform(), readout.Build("Bath Readout"), kit.glow);

    // Liquid, then glass: both see-through, drawn after everything solid.
    PropMesh liquid;
    // Starts on top of the 0.01 floor plate and stays 0.015 inside the tank on each side, clear of
    // the glass and the frame bars, so no faces coincide. The boxes are white to leave the tint to
    // the material.
    liquid.Box({mid.x, (lo.y + 0.01f + kLiquidTop) * 0.5f, mid.z},
               {size.x - 0.03f, kLiquidTop - lo.y - 0.01f, size.z - 0.03f}, Color::White());
    kit.Mesh("Liquid", &area.GetTransform(), liquid.Build("Bath Liquid"),
             SeeThrough("Bath Liquid", pal::kLiquid))
        .SetCastsShadows(false);
    PropMesh glass;
    const float g = 0.008f;
    glass.Box({mid.x, mid.y, lo.z}, {size.x, size.y, g}, Color::White());
    glass.Box({mid.x, mid.y, hi.z}, {size.x, size.y, g}, Color::White());
    glass.Box({lo.x, mid.y, mid.z}, {g, size.y, size.z}, Color::White());
    glass.Box({hi.x, mid.y, mid.z}, {g, size.y, size.z}, Color::White());
    kit.Mesh("Glass", &area.GetTransform(), glass.Build("Bath Glass"),
             SeeThrough("Bath Glass", pal::kGlass))
        .SetCastsShadows(false);

    // Scum floating on the liquid and clinging to the front pane.
    const engine::TexturePtr scum = ScumTexture();
    // Turned a quarter about x to lie flat, and lifted 3 mm so it does not fight with the liquid's
    // top face.
    engine::Node& up = kit.Node("Up Dirt", &area.GetTransform(),
                                {mid.x, kLiquidTop + 0.003f, mid.z}, {90.0f, 0.0f, 0.0f});
    auto& upSprite = up.AddComponent<engine::SpriteRenderer>();
    upSprite.SetTexture(scum);
    upSprite.SetSize({size.x - 0.06f, size.z - 0.06f});
    upSprite.SetSortingOrder(1);
    art.upDirtRenderer = upSprite;
    // A band just under the surface, clear of the find dipped below it.
    engine::Node& side =
        kit.Node("Side Dirt", &area.GetTransform(), {mid.x, kLiquidTop - 0.03f, lo.z - 0.006f});
    auto& sideSprite = side.AddComponent<engine::SpriteRenderer>();
    sideSprite.SetTexture(scum);
    sideSprite.SetSize({size.x - 0.04f, 0.06f});
    sideSprite.SetSortingOrder(1);
    art.sideDirtRenderer = sideSprite;

    // The volume a find's trigger must enter: the liquid below a hand's width under its
    // surface, on a kinematic body.
    const float volumeTop = kLiquidTop - 0.15f;
    engine::Node& volume = kit.Node("Bath Volume", &area.GetTransform(),
                                    {mid.x, (lo.y + 0.03f + volumeTop) * 0.5f, mid.z});
    auto& volumeBody = volume.AddComponent<engine::Rigidbody>();
    // Kinematic and without gravity, so the volume stays fixed in the tank while finds move
    // through it.
    volumeBody.SetKinematic(true);
    volumeBody.SetUseGravity(false);
    auto& trigger = volume.AddComponent<engine::BoxCollider>(
        Vec3(size.x - 0.06f, volumeTop - lo.y - 0.03f, size.z - 0.06f));
    trigger.SetTrigger(true);
    art.bathVolume = volume;
    art.bathTrigger = trigger;

    engine::Node& bubbles = kit.Node("Bubbles", &area.GetTransform(), {mid.x, lo.y + 0.04f, mid.z},
                                     {-90.0f, 0.0f, 0.0f});
    art.bubbleParticle = bubbles.AddComponent<engine::ParticleSystem>(Bubbles());
    for (const float hand : {-1.0f, 1.0f}) {
        engine::Node& sparks =
            kit.Node(hand < 0.0f ? "Sparks L" : "Sparks R", &area.GetTransform(),
                     {plateX * hand, kLiquidTop + 0.01f, mid.z + 0.08f}, {-90.0f, 0.0f, 0.0f});
        // Handles are stored left first, then right. The flash gets no handle of its own; it hangs
        // under its spark node as a child effect, to be played with its parent.
        art.electricParticles.emplace_back(sparks.AddComponent<engine::ParticleSystem>(Sparks()));
        kit.Node("Flash", &sparks.GetTransform()).AddComponent<engine::ParticleSystem>(Flashes());
    }

    // The holder hangs the find over the bath; drags lower it into the liquid.
    engine::Node& holderRoot =
        kit.Node("Bath Holder", &spot.GetTransform(), {0.0f, kHolderLift, 0.0f});
    engine::Node& objectParent = kit.Node("Bath Object", &holderRoot.GetTransform());
    art.objectParent = objectParent.GetTransform();
    // Local height of the object parent at which its origin is 0.21 under the surface, 0.06 inside
    // the trigger volume. Subtracting the holder's resting height, 1.45 + 0.28 = 1.73, turns the
    // workshop height into a local one; the sum comes to kTop - 1.42.
    art.stateChangeYPosition = kLiquidTop - 0.21f - (s.y + kHolderLift);
    // Cancels the holder's lift, so at this local height the find is exactly at the bench spot.
    art.completeYPosition = -kHolderLift;

    BuildPanel(kit, canvas, perfectProgress, art);
}

}  // namespace content::art::workshop
