/*
 * Builds the harbour scene as a tree of nodes under one root, from sky, sun and sea to coast,
 * clouds, gulls, boats and the pier. Still shapes are gathered by the dozen into a PropMesh and
 * turned into a few meshes, while things that move get a node with an Animator playing one looping
 * clip. The clips find their joints by child name, so those names and the clip paths must change
 * together. BuildHarbour runs the builders and returns a HarbourArt, into which some of them put
 * handles to what they made. BuildMarkerBuoys stands apart: it is called with a list of spots and
 * reuses the buoy mesh and bobbing of the channel buoys.
 */
#include "content/art/Harbour.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/art/ArtKit.h"
#include "content/art/ClipBuilder.h"
#include "content/art/Palette.h"
#include "content/art/PropMesh.h"
#include "content/art/Variation.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/MeshBuilder.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/TextureBuilder.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace content::art {
namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;
namespace pal = palette;

constexpr float kDeck = HarbourArt::kDeckHeight;
constexpr float kHalf = HarbourArt::kPierHalfWidth;
constexpr float kPierStart = -26.0f;  // z where the pier meets the shore
// A marker buoy floats this far (x, z) from the spot it marks, a little behind it as the
// harbour camera looks, so it does not hide what lies under the water; at this size.
constexpr Vec2 kMarkerOffset{0.35f, 0.45f};
constexpr float kMarkerScale = 0.6f;

// A controller of one looping clip played from the start.
engine::AnimatorControllerPtr LoopController(const std::string& name,
                                             engine::AnimationClipPtr clip) {
    // The state takes the clip's own name, so the name given to ClipBuilder is also the state's
    // name in the controller; `name` names only the controller itself.
    auto controller = std::make_shared<engine::AnimatorController>(name);
    controller->AddState(clip->Name(), clip);
    return controller;
}

void BuildSkyAndLight(ArtKit& kit, engine::Node& root, HarbourArt& art) {
    engine::Node& settingsNode = kit.Node("Render Settings", &root.GetTransform());
    auto& settings = settingsNode.AddComponent<engine::RenderSettings>();
    settings.SetAmbientColor(pal::kAmbient);
    settings.SetSkyEnabled(true);
    settings.SetSky({pal::kSkyTop, pal::kSkyHorizon, pal::kSkyBottom});
    settings.SetFogEnabled(true);
    settings.SetFog({pal::kFog, 40.0f, 340.0f, 0.72f});
    art.renderSettings = settings;

    // A low morning sun behind the fisher's left shoulder: shadows fall forward and to
    // the right, across the deck and out over the water.
    engine::Node& sunNode = kit.Node("Sun", &root.GetTransform());
    // The vector is the way the light travels. Its length is about 0.996, hence the normalize. The
    // sun stands asin(0.52 / 0.996), about 31 degrees, above the horizon, so a shadow on level
    // ground is about 1.6 times as long as its caster is tall: the 1.15 m rope posts throw about
    // 1.9 m.
    sunNode.GetTransform().SetLocalRotation(
        engine::LookRotation(glm::normalize(Vec3(0.62f, -0.52f, 0.58f))));
    auto& sun = sunNode.AddComponent<engine::Light>();
    sun.SetColor(pal::kSun);
    sun.SetIntensity(1.0f);
    sun.SetCastsShadows(true);
    sun.SetShadowStrength(0.72f);
    sun.SetShadowSoftness(0.05f);
    sun.SetShadowDistance(20.0f);
    sun.SetShadowResolution(2048);
    art.sun = sun;
}

void BuildSea(ArtKit& kit, engine::Node& root, HarbourArt& art) {
    engine::NoiseTextureSettings look;
    look.width = look.height = 128;
    look.cells = 6;
    look.octaves = 3;
    look.gain = 0.55f;
    look.low = pal::kSeaRipple;
    look.high = Color::White();
    look.name = "Sea Ripples";
    auto water = std::make_shared<engine::Material>("Sea", engine::ShadingKind::Water);
    water->SetColor(engine::properties::kColor, pal::kSea);
    water->SetTexture(engine::properties::kMainTex, engine::TextureBuilder::Noise(look, 2024u));
    water->SetTextureScale(engine::properties::kMainTex, {90.0f, 90.0f});
    water->SetColor(engine::properties::kSpecColor, {1.0f, 0.92f, 0.78f, 1.0f});
    water->SetFloat(engine::properties::kBumpScale, 0.6f);

    // One plane to the haze in every direction the cameras look; the fog hides its rim.
    constexpr float kSize = 900.0f;
    // With half of 900 m to each side of this centre, the plane runs from x -450 to 450 and from z
    // -200 to 700. That reaches under the shore behind the pier as well as past the far hills, the
    // furthest of which has its middle at z 330.
    const Vec3 centre{0.0f, HarbourArt::kSeaLevel, 250.0f};
    engine::MeshRenderer& sea = kit.Mesh("Sea", &root.GetTransform(),
                                         engine::MeshBuilder::Plane({kSize, kSize}), water, centre);
    sea.SetCastsShadows(false);
    sea.GetNode().SetTag("Sea");
    // The trigger covers the water in front of the pier out to 140 m and 70 m to each
    // side; its top is the surface.
    const Vec3 triggerSize{140.0f, HarbourArt::kSeaTriggerDepth, 140.0f};
    // The collider's centre is relative to the sea's node, which stands at `centre`, so that is
    // taken off again. Along z this gives 72 - 250 = -178 locally, which is 72 in the world, and
    // the box spans z 2 to 142. Half the depth down puts its top face at world height 0. Moving
    // the plane therefore leaves the trigger where it is.
    const Vec3 triggerCentre = Vec3(0.0f, -0.5f * HarbourArt::kSeaTriggerDepth, 72.0f) - centre;
    auto& trigger = sea.GetNode().AddComponent<engine::BoxCollider>(triggerSize, triggerCentre);
    trigger.SetTrigger(true);
    art.sea = sea.GetNode();
    art.seaRenderer = sea;
    art.seaCollider = trigger;
}

// A hill of faceted rock with a grassy cap.
void Hill(PropMesh& mesh, Vec3 base, Vec3 size, Color body, Color cap, int index) {
    // `base` is the middle of the hill, not its foot, and `size` holds the radii, because a sphere
    // of radius 1 is scaled by it. About half of each hill thus lies below `base`.
    const float turn = Variation(index, 21, 0.0f, 360.0f);
    mesh.Sphere(base, 1.0f, 7, 5, body, size, {0.0f, turn, 0.0f});
    // The cap's middle is raised by 0.35 of the height and its own height is 0.72, so it tops out
    // at 1.07 of size.y, just over the rock. Being narrower at 0.86, it is hidden inside the rock
    // lower down and comes out at roughly 0.6 of the height. The extra 20 degrees keep its seven
    // sides from lining up with those of the rock.
    mesh.Sphere(base + Vec3(0.0f, size.y * 0.35f, 0.0f), 1.0f, 7, 4, cap,
                {size.x * 0.86f, size.y * 0.72f, size.z * 0.86f}, {0.0f, turn + 20.0f, 0.0f});
}

// The house is put together round its own origin and then posed as one piece, so `turn` swings the
// walls, roof and door together about `base`. Door and window are on the -z side: at turn 0 the
// cottage looks towards -z, and a caller who wants it to look towards +z adds 180.
void Cottage(PropMesh& mesh, Vec3 base, float size, float turn, Color walls, Color roof) {
    const Vec3 body{size, size * 0.8f, size * 0.9f};
    PropMesh house;
    house.Box({0.0f, body.y * 0.5f, 0.0f}, body, walls);
    house.Wedge({0.0f, body.y, 0.0f}, {body.x * 1.12f, size * 0.55f, body.z * 1.15f}, roof);
    // The door and window are centred at 0.51 of the depth where the wall ends at 0.5, which keeps
    // their faces from coinciding with the wall's and flickering. For size 3 the wall is at z
    // -1.35 and the panels' middle at -1.377.
    house.Box({0.0f, size * 0.28f, -body.z * 0.51f}, {size * 0.22f, size * 0.45f, 0.04f},
              pal::kWoodDark);
    house.Box({body.x * 0.28f, body.y * 0.62f, -body.z * 0.51f}, {size * 0.2f, size * 0.2f, 0.04f},
              pal::kWindowGlow);
    house.Box({body.x * 0.32f, body.y + size * 0.45f, 0.0f},
              {size * 0.14f, size * 0.4f, size * 0.14f}, pal::kRockDark);
    mesh.Add(house, Pose(base, {0.0f, turn, 0.0f}));
}

void Tree(PropMesh& mesh, Vec3 base, float height, int index) {
    mesh.Cylinder(base + Vec3(0.0f, height * 0.2f, 0.0f), height * 0.05f, height * 0.4f, 5,
                  pal::kWoodDark);
    const Color leaf = Vary(pal::kGrassDark, index, 31, 0.15f);
    mesh.Cone(base + Vec3(0.0f, height * 0.55f, 0.0f), height * 0.3f, height * 0.6f, 6, leaf);
    // The upper tier varies the lower tier's colour rather than the palette's, so the two stay
    // close to each other while whole trees differ more.
    mesh.Cone(base + Vec3(0.0f, height * 0.8f, 0.0f), height * 0.22f, height * 0.45f, 6,
              Vary(leaf, index, 32, 0.08f));
}

void Lighthouse(PropMesh& mesh, Vec3 base) {
    // Lathe profiles are pairs of radius and height. This one begins and ends at radius 0, which
    // closes the tower at the foot and at the top.
    const std::array<Vec2, 4> tower{Vec2(0.0f, 0.0f), Vec2(1.6f, 0.0f), Vec2(1.05f, 9.0f),
                                    Vec2(0.0f, 9.0f)};
    mesh.Lathe(base, tower, 10, pal::kWhite);
    for (const float y : {2.2f, 5.4f}) {
        // The bands follow the tower's taper, from 1.6 at the foot to 1.05 at 9 m. For y 2.2 the
        // radii are about 1.47 below and 1.39 at 3.5, and the added 0.03 lifts the red clear of
        // the white. The numbers 1.6, 0.55 and 9 repeat the tower's profile and have to change
        // with it.
        const float r0 = 1.6f - 0.55f * (y / 9.0f);
        const float r1 = 1.6f - 0.55f * ((y + 1.3f) / 9.0f);
        const std::array<Vec2, 4> band{Vec2(0.0f, y), Vec2(r0 + 0.03f, y),
                                       Vec2(r1 + 0.03f, y + 1.3f), Vec2(0.0f, y + 1.3f)};
        mesh.Lathe(base, band, 10, pal::kRed);
    }
    // The pieces above are stacked by their middles: the gallery fills 9.0 to 9.3, the lamp room
    // 9.3 to 11.1 and the roof 11.1 to 12.1. A change of one height moves the middles of those
    // above it.
    mesh.Cylinder(base + Vec3(0.0f, 9.15f, 0.0f), 1.45f, 0.3f, 10, pal::kIron);
    mesh.Cylinder(base + Vec3(0.0f, 10.2f, 0.0f), 0.8f, 1.8f, 8, pal::kLampGlow);
    mesh.Cone(base + Vec3(0.0f, 11.6f, 0.0f), 1.0f, 1.0f, 8, pal::kRed);
}

void BuildCoast(ArtKit& kit, engine::Node& root) {
    PropMesh coast;
    // The headland on the left, with its lighthouse and a few pines.
    Hill(coast, {-46.0f, -2.0f, 70.0f}, {30.0f, 13.0f, 42.0f}, pal::kRock, pal::kGrass, 0);
    Hill(coast, {-28.0f, -3.0f, 46.0f}, {14.0f, 9.0f, 16.0f}, pal::kRock, pal::kGrass, 1);
    Hill(coast, {-62.0f, -2.0f, 110.0f}, {34.0f, 18.0f, 40.0f}, pal::kRock, pal::kGrassDark, 2);
    for (int i = 0; i < 5; ++i) {
        coast.Sphere({-17.5f - 3.0f * i, -0.4f, 38.0f + 6.0f * i}, Variation(i, 41, 1.2f, 2.6f), 6,
                     4, Vary(pal::kRockDark, i, 42, 0.1f), {1.2f, 0.8f, 1.0f},
                     {0.0f, Variation(i, 43, 0.0f, 90.0f), 0.0f});
    }
    // The tower's foot at 4.6 is sunk into the second hill, whose cap peaks at -3 + 9 * 1.07,
    // about 6.6. This height and those of the trees below are written by hand and not taken from
    // the hills, so moving or resizing a hill means adjusting them too.
    Lighthouse(coast, {-27.0f, 4.6f, 47.0f});
    for (int i = 0; i < 6; ++i) {
        Tree(coast, {-38.0f - 4.5f * i, 8.5f + 0.8f * i, 58.0f + 5.0f * i}, 4.5f + 0.5f * i, i);
    }

    // The town on the far shore to the right.
    coast.Box({60.0f, -0.5f, 118.0f}, {90.0f, 1.6f, 26.0f}, pal::kSand, {0.0f, -8.0f, 0.0f});
    Hill(coast, {74.0f, -2.0f, 140.0f}, {46.0f, 16.0f, 26.0f}, pal::kGrass, pal::kGrassDark, 3);
    const Color walls[] = {pal::kWhite, pal::kYellow, pal::kCream, pal::kPink, pal::kTeal};
    const Color roofs[] = {pal::kRedDark, pal::kNavy, pal::kRed, pal::kWoodDark};
    for (int i = 0; i < 9; ++i) {
        // The row steps back 1 m for each 6.5 m to the right, about 9 degrees, which keeps it
        // along the sand bank turned by 8. The shift of at most 1 m either way leaves neighbours
        // at least 4.5 m apart in x. Five wall and four roof colours share no factor, so a pairing
        // would come back only after 20 houses and all nine here differ.
        const float x = 26.0f + 6.5f * i + Variation(i, 51, -1.0f, 1.0f);
        const float z = 112.0f + 1.0f * i + Variation(i, 52, 0.0f, 3.0f);
        Cottage(coast, {x, 0.3f, z}, Variation(i, 53, 3.0f, 4.5f), Variation(i, 54, -12.0f, 12.0f),
                walls[i % 5], roofs[i % 4]);
    }
    // Nothing of it deeper than the hills' middles (3 m down): their lower halves would
    // lie under the water in front of most of the sea.
    kit.Mesh("Coast", &root.GetTransform(), coast.BuildAbove("Coast", -3.0f), kit.paint);

    // Hills in the haze all along the horizon.
    PropMesh far;
    const std::array<Vec3, 7> hills{Vec3(-170.0f, -6.0f, 260.0f), Vec3(-90.0f, -6.0f, 300.0f),
                                    Vec3(-10.0f, -8.0f, 330.0f),  Vec3(70.0f, -6.0f, 300.0f),
                                    Vec3(150.0f, -6.0f, 250.0f),  Vec3(210.0f, -6.0f, 180.0f),
                                    Vec3(-220.0f, -6.0f, 170.0f)};
    for (std::size_t i = 0; i < hills.size(); ++i) {
        const int k = static_cast<int>(i);
        far.Sphere(hills[i], 1.0f, 8, 4, Vary(pal::kHillFar, k, 61, 0.08f),
                   {Variation(k, 62, 50.0f, 80.0f), Variation(k, 63, 22.0f, 40.0f), 40.0f},
                   {0.0f, Variation(k, 64, 0.0f, 90.0f), 0.0f});
    }
    // The cut at -8 is the middle of the deepest of these hills, the third; the others, with
    // middles at -6, keep 2 m more below theirs. Raising the cut above the waterline would leave a
    // gap between the hills and the sea.
    engine::MeshRenderer& farHills =
        kit.Mesh("Far Hills", &root.GetTransform(), far.BuildAbove("Far Hills", -8.0f), kit.paint);
    farHills.SetCastsShadows(false);

    // The shore behind the pier: a beach, a grassy bank and the fishing village's huts.
    PropMesh shore;
    // The 2 degree tilt makes the beach fall towards the water. The box's top is at 0.5 in the
    // middle, and 15 m either way at 2 degrees is about 0.52, so it goes from about 1.0 at the
    // back to about 0 at the front.
    shore.Box({0.0f, -0.2f, -40.0f}, {160.0f, 1.4f, 30.0f}, pal::kSand, {2.0f, 0.0f, 0.0f});
    Hill(shore, {-30.0f, -2.0f, -62.0f}, {40.0f, 12.0f, 22.0f}, pal::kGrass, pal::kGrassDark, 4);
    Hill(shore, {25.0f, -2.0f, -66.0f}, {45.0f, 14.0f, 24.0f}, pal::kGrass, pal::kGrassDark, 5);
    for (int i = 0; i < 6; ++i) {
        // The extra 6 m from the fourth hut on opens a gap behind the pier: the huts stand at -16,
        // -9.6 and -3.2, then 9.2, 15.6 and 22, so that one gap is 12.4 m instead of 6.4.
        const float x = -16.0f + 6.4f * i + (i >= 3 ? 6.0f : 0.0f);
        // The half turn brings the door side, -z as built, round to face the pier and the sea.
        Cottage(shore, {x, 0.5f, -38.0f - Variation(i, 71, 0.0f, 4.0f)},
                Variation(i, 72, 3.2f, 4.2f), Variation(i, 73, -8.0f, 8.0f) + 180.0f,
                walls[(i + 2) % 5], roofs[(i + 1) % 4]);
    }
    for (int i = 0; i < 8; ++i) {
        // Counting from 10 keeps these trees' colour variation apart from the headland's, which
        // use 0 to 5.
        Tree(shore,
             {-30.0f + 8.0f * i + Variation(i, 74, -2.0f, 2.0f), 0.4f,
              -48.0f - Variation(i, 75, 0.0f, 5.0f)},
             Variation(i, 76, 4.0f, 6.5f), i + 10);
    }
    kit.Mesh("Shore", &root.GetTransform(), shore.BuildAbove("Shore", -3.0f), kit.paint);
}

void BuildClouds(ArtKit& kit, engine::Node& root, HarbourArt& art) {
    engine::Node& layer = kit.Node("Clouds", &root.GetTransform());
    // The puffs of all the clouds go into one mesh under this node, so moving or turning the layer
    // through the handle in `art` carries the whole sky along; single clouds cannot be moved.
    art.cloudLayer = layer;
    PropMesh clouds;
    constexpr int kClouds = 11;
    for (int c = 0; c < kClouds; ++c) {
        // The clouds are spread round the full circle about 32.7 degrees apart. The shift of up to
        // 12 degrees is less than half of that, so they keep their order, and neighbours' middles
        // stay at least about 8.7 degrees apart.
        const float angle = glm::radians(360.0f * static_cast<float>(c) / kClouds +
                                         Variation(c, 81, -12.0f, 12.0f));
        const float distance = Variation(c, 82, 170.0f, 250.0f);
        const Vec3 centre{distance * std::sin(angle), Variation(c, 83, 48.0f, 72.0f),
                          distance * std::cos(angle)};
        const float size = Variation(c, 84, 10.0f, 17.0f);
        // Five to seven puffs. It must stay at 2 or more, as the spacing below divides by puffs -
        // 1, and at 10 or fewer, or the numbers c * 10 + p would repeat from one cloud to the
        // next.
        const int puffs = 5 + c % 3;
        for (int p = 0; p < puffs; ++p) {
            // Runs evenly from -1.6 to 1.6 times `size`: with five puffs and size 10 the offsets
            // are -16, -8, 0, 8 and 16.
            const float along = (static_cast<float>(p) / (puffs - 1) - 0.5f) * 3.2f * size;
            // Half a sine wave makes the middle puffs the largest. With five puffs and size 10 the
            // first has sin(0.1 pi), about 0.31, giving a radius of 6.9, and the third has the
            // full 10, before the random factor.
            const float r = size * (0.55f + 0.45f * std::sin(3.1416f * (p + 0.5f) / puffs)) *
                            Variation(c * 10 + p, 85, 0.8f, 1.1f);
            // This is at right angles to the direction from the origin to the cloud, so each cloud
            // shows its long side to the harbour. The puffs are turned by the same angle, which
            // lays their wide axis along the row.
            const Vec3 sideways{std::cos(angle), 0.0f, -std::sin(angle)};
            // Larger puffs are raised more, which evens out the undersides. A puff reaches 0.62 r
            // below its middle and is lifted by 0.25 r, so radii of 10 and 6.9 end 3.7 and 2.6
            // below the centre line instead of 6.2 and 4.3.
            const Vec3 at = centre + sideways * along +
                            Vec3(0.0f, r * 0.25f + Variation(c * 10 + p, 86, -1.0f, 1.0f), 0.0f);
            clouds.Sphere(at, r, 8, 5, p % 2 == 0 ? pal::kCloud : pal::kCloudShade,
                          {1.25f, 0.62f, 0.9f}, {0.0f, glm::degrees(angle), 0.0f});
        }
    }
    // Clouds glow a little from inside, so the sides away from the sun stay bright.
    auto look = std::make_shared<engine::Material>("Cloud", engine::ShadingKind::LitOpaque);
    look->SetColor(engine::properties::kColor, {0.82f, 0.8f, 0.8f, 1.0f});
    look->SetColor(engine::properties::kEmissionColor, {0.42f, 0.38f, 0.38f, 1.0f});
    kit.Mesh("Cloud Puffs", &layer.GetTransform(), clouds.Build("Clouds"), look)
        .SetCastsShadows(false);
}

// A gull: body, head and beak, with two wings on joints that flap.
engine::Node& Gull(ArtKit& kit, engine::Transform* parent, const std::string& name, Vec3 at,
                   float yaw) {
    engine::Node& gull = kit.Node(name, parent, at, {0.0f, yaw, 0.0f});
    PropMesh body;
    body.Sphere({0.0f, 0.0f, 0.0f}, 0.2f, 6, 4, pal::kWhite, {0.9f, 0.8f, 2.0f});
    body.Sphere({0.0f, 0.08f, 0.36f}, 0.11f, 6, 4, pal::kWhite);
    body.Cone({0.0f, 0.06f, 0.5f}, 0.035f, 0.14f, 4, pal::kOrange, {90.0f, 0.0f, 0.0f});
    body.Box({0.0f, 0.02f, -0.42f}, {0.22f, 0.03f, 0.2f}, pal::kHairGrey);
    auto& bodyMesh = kit.Mesh("Body", &gull.GetTransform(), body.Build("Gull Body"), kit.paint);
    bodyMesh.SetCastsShadows(false);
    for (int side = -1; side <= 1; side += 2) {
        // The joint sits at the shoulder and the wing's boxes are offset outwards from it, the
        // inner one from 0.01 to 0.63, so turning the joint swings the wing from its root.
        // BuildGulls' flap clip looks the joints up as "Wing L" and "Wing R".
        engine::Node& joint = kit.Node(side < 0 ? "Wing L" : "Wing R", &gull.GetTransform(),
                                       {0.1f * side, 0.06f, 0.0f});
        PropMesh wing;
        wing.Box({0.32f * side, 0.0f, 0.0f}, {0.62f, 0.025f, 0.3f}, pal::kCloudShade);
        wing.Box({0.72f * side, 0.0f, -0.03f}, {0.3f, 0.02f, 0.2f}, pal::kCharcoal,
                 {0.0f, 12.0f * side, 0.0f});
        kit.Mesh("Wing", &joint.GetTransform(),
                 wing.Build(side < 0 ? "Gull Wing L" : "Gull Wing R"), kit.paint)
            .SetCastsShadows(false);
    }
    return gull;
}

void BuildGulls(ArtKit& kit, engine::Node& root) {
    // Three gulls on a wide circle high over the water, each flapping in its own time.
    engine::Node& centre = kit.Node("Gull Flight", &root.GetTransform(), {6.0f, 15.0f, 34.0f});
    // Two nodes share the work: the outer one holds the place over the water and the ring inside
    // it turns, with the gulls riding along. The clip's empty path means the ring itself, the node
    // the Animator is on.
    engine::Node& ring = kit.Node("Gulls", &centre.GetTransform());
    // One round takes 36 s, or 10 degrees a second, and the linear keys keep that speed even
    // across the quarter marks. Steps of 90 degrees leave no doubt which way round to turn, as a
    // single step from 0 to 360 would, those being the same orientation. For the same reason the
    // loop has no visible seam.
    auto circling = ClipBuilder("Circle", 36.0f, true)
                        .Rotate("", {{0.0f, {0.0f, 0.0f, 0.0f}},
                                     {9.0f, {0.0f, 90.0f, 0.0f}, Curve::Linear},
                                     {18.0f, {0.0f, 180.0f, 0.0f}, Curve::Linear},
                                     {27.0f, {0.0f, 270.0f, 0.0f}, Curve::Linear},
                                     {36.0f, {0.0f, 360.0f, 0.0f}, Curve::Linear}})
                        .Build();
    ring.AddComponent<engine::Animator>().SetController(LoopController("Gull Flight", circling));

    // The seats are offsets from the ring's centre, 15 m up. They put the gulls at heights of 15,
    // 17.2 and 13.6 m and at 9, 8.1 and 8.1 m from the axis, so their paths do not coincide.
    const std::array<Vec3, 3> seats{Vec3(9.0f, 0.0f, 0.0f), Vec3(-7.5f, 2.2f, 3.0f),
                                    Vec3(1.5f, -1.4f, -8.0f)};
    for (int g = 0; g < 3; ++g) {
        // Circling anticlockwise seen from above: each gull faces along the circle and
        // banks into the turn.
        const Vec3 at = seats[static_cast<std::size_t>(g)];
        const float yaw = glm::degrees(std::atan2(-at.z, at.x));
        engine::Node& gull = Gull(kit, &ring.GetTransform(), "Gull " + std::to_string(g), at, yaw);
        gull.GetTransform().SetLocalEulerAngles({0.0f, yaw, -14.0f});
        // The beats are 0.9, 1.05 and 1.2 s and each clip lasts three of them, 2.7, 3.15 and 3.6
        // s, so the gulls drift in and out of step.
        const float beat = 0.9f + 0.15f * g;
        // The right wing takes the left's angles with the sign turned, since the wings point
        // opposite ways along x. Each track ends on the value it began with, so the loop does not
        // jump.
        auto flap = ClipBuilder("Flap", beat * 3.0f, true, static_cast<std::uint32_t>(g))
                        // Two beats and a glide: wings up, down, up, down, then held level.
                        .Rotate("Wing L", {{0.0f, {0, 0, -8}},
                                           {beat * 0.5f, {0, 0, 28}},
                                           {beat, {0, 0, -22}},
                                           {beat * 1.5f, {0, 0, 28}},
                                           {beat * 2.0f, {0, 0, -8}},
                                           {beat * 3.0f, {0, 0, -8}}})
                        .Rotate("Wing R", {{0.0f, {0, 0, 8}},
                                           {beat * 0.5f, {0, 0, -28}},
                                           {beat, {0, 0, 22}},
                                           {beat * 1.5f, {0, 0, -28}},
                                           {beat * 2.0f, {0, 0, 8}},
                                           {beat * 3.0f, {0, 0, 8}}})
                        .Build();
        gull.AddComponent<engine::Animator>().SetController(LoopController("Gull", flap));
    }
}

// A red and white buoy with a little flag.
engine::MeshPtr BuoyMesh() {
    PropMesh buoy;
    // The profile's origin is the waterline: the hull reaches 0.3 below it and 0.55 above, so a
    // buoy is placed simply by putting its node at sea level.
    const std::array<Vec2, 6> hull{Vec2(0.0f, -0.3f),  Vec2(0.32f, -0.1f), Vec2(0.36f, 0.1f),
                                   Vec2(0.22f, 0.35f), Vec2(0.05f, 0.55f), Vec2(0.0f, 0.55f)};
    buoy.Lathe({0.0f, 0.0f, 0.0f}, hull, 8, pal::kRed);
    // The band is a straight cylinder from 0.07 to 0.21. It shows from about 0.13 up, where the
    // hull has narrowed below 0.345; further down it is hidden inside the red.
    buoy.Cylinder({0.0f, 0.14f, 0.0f}, 0.345f, 0.14f, 8, pal::kWhite);
    buoy.Cylinder({0.0f, 0.8f, 0.0f}, 0.025f, 0.6f, 4, pal::kIron);
    buoy.Box({0.12f, 0.98f, 0.0f}, {0.22f, 0.14f, 0.015f}, pal::kYellow);
    return buoy.Build("Buoy");
}

// A buoy bobbing at `at` (its float's child "Float" rocks), `scale` times the size of the
// mesh; `index` varies its beat.
engine::Node& Buoy(ArtKit& kit, engine::Transform* parent, const std::string& name,
                   const engine::MeshPtr& mesh, Vec3 at, float scale, int index) {
    // The holder keeps the place and heading while the clip writes the position and rotation of
    // its child "Float". Putting either on the child instead would see it overwritten by the clip.
    // The scale can sit there because the clip has no track for it.
    engine::Node& holder =
        kit.Node(name, parent, at, {0.0f, Variation(index, 91, 0.0f, 360.0f), 0.0f});
    kit.Mesh("Float", &holder.GetTransform(), mesh, kit.paint)
        .GetTransform()
        .SetLocalScale(Vec3(scale));
    // The period repeats every five indices, from 3.2 to 5.0 s. Channel buoys 0 to 2 get 3.2, 3.65
    // and 4.1 s, and buoys side by side in a list never bob in step.
    const float period = 3.2f + 0.45f * static_cast<float>(index % 5);
    // The heights are multiplied by `scale` because they are measured in the holder's space, which
    // is not scaled. At 0.6 the float moves between -0.036 and 0.048 m.
    auto bob = ClipBuilder("Bob", period, true, static_cast<std::uint32_t>(index))
                   .Move("Float", {{0.0f, {0.0f, -0.06f * scale, 0.0f}},
                                   {period * 0.5f, {0.0f, 0.08f * scale, 0.0f}},
                                   {period, {0.0f, -0.06f * scale, 0.0f}}})
                   .Rotate("Float", {{0.0f, {6.0f, 0.0f, -4.0f}},
                                     {period * 0.5f, {-5.0f, 0.0f, 5.0f}},
                                     {period, {6.0f, 0.0f, -4.0f}}})
                   .Build();
    holder.AddComponent<engine::Animator>().SetController(LoopController("Buoy", bob));
    return holder;
}

// Channel buoys out beyond where the magnet flies: the sea's far reaches, not marks.
void BuildBuoys(ArtKit& kit, engine::Node& root) {
    const engine::MeshPtr mesh = BuoyMesh();
    const std::array<Vec3, 3> spots{Vec3(-7.5f, 0.0f, 27.0f), Vec3(8.5f, 0.0f, 31.0f),
                                    Vec3(-3.0f, 0.0f, 44.0f)};
    for (std::size_t i = 0; i < spots.size(); ++i) {
        const int k = static_cast<int>(i);
        Buoy(kit, &root.GetTransform(), "Buoy " + std::to_string(i), mesh, spots[i], 1.0f, k);
    }
}

engine::ParticleSettings MarkerBubbles() {
    engine::ParticleSettings bubbles;
    bubbles.main.startLifetime = engine::FloatRange::Between(0.8f, 1.4f);
    bubbles.main.startSpeed = engine::FloatRange::Between(0.25f, 0.5f);
    bubbles.main.startSize = engine::FloatRange::Between(0.06f, 0.14f);
    bubbles.main.startColor = engine::ColorRange::Constant({0.92f, 0.98f, 1.0f, 0.85f});
    bubbles.main.simulationSpace = engine::SimulationSpace::World;
    // The limit leaves room to spare: at 6 bubbles a second living at most 1.4 s, about 8 are
    // alive at once. Raising the rate or the lifetime well beyond this would run into it.
    bubbles.main.maxParticles = 24;
    bubbles.emission.rateOverTime = 6.0f;
    bubbles.shape.type = engine::EmitterShape::Cone;
    bubbles.shape.angleDegrees = 10.0f;
    bubbles.shape.radius = 0.25f;
    bubbles.colorOverLifetime = {true, Color::White(), {1.0f, 1.0f, 1.0f, 0.0f}};
    return bubbles;
}

// A rowing boat (moored by the pier) and a sailing boat out on the water, both bobbing.
void BuildBoats(ArtKit& kit, engine::Node& root) {
    PropMesh rowing;
    rowing.Box({0.0f, 0.15f, 0.0f}, {1.1f, 0.14f, 3.0f}, pal::kTeal);
    for (int side = -1; side <= 1; side += 2) {
        // The sides lean outwards by 14 degrees, mirrored through `side`. That moves the top edge
        // about 0.06 outwards, to 0.64, right under the white rail centred at 0.66.
        rowing.Box({0.58f * side, 0.42f, 0.0f}, {0.1f, 0.5f, 3.0f}, pal::kTeal,
                   {0.0f, 0.0f, -14.0f * side});
        rowing.Box({0.66f * side, 0.68f, 0.0f}, {0.14f, 0.06f, 3.02f}, pal::kWhite);
    }
    rowing.Wedge({0.0f, 0.08f, 1.75f}, {1.28f, 0.62f, 0.6f}, pal::kTeal, {90.0f, 0.0f, 0.0f});
    rowing.Box({0.0f, 0.42f, -1.48f}, {1.2f, 0.55f, 0.08f}, pal::kTeal);
    rowing.Box({0.0f, 0.3f, 0.0f}, {1.04f, 0.04f, 2.8f}, pal::kPlankLight);
    for (const float z : {-0.7f, 0.5f})
        rowing.Box({0.0f, 0.5f, z}, {1.12f, 0.05f, 0.28f}, pal::kPlank);
    rowing.Rod({-0.45f, 0.56f, -0.2f}, {0.3f, 0.62f, 1.1f}, 0.03f, 5, pal::kPlankDark);
    // As with the buoys, the node holds the mooring place and heading and the clip moves only
    // "Hull" below it, so its keys can be small values around zero.
    engine::Node& moored =
        kit.Node("Rowing Boat", &root.GetTransform(), {-3.6f, -0.1f, -5.5f}, {0.0f, 8.0f, 0.0f});
    kit.Mesh("Hull", &moored.GetTransform(), rowing.Build("Rowing Boat"), kit.paint);
    auto rock = ClipBuilder("Rock", 4.0f, true)
                    .Move("Hull", {{0.0f, {0.0f, 0.0f, 0.0f}},
                                   {2.0f, {0.0f, 0.07f, 0.0f}},
                                   {4.0f, {0.0f, 0.0f, 0.0f}}})
                    .Rotate("Hull", {{0.0f, {0.0f, 0.0f, -3.0f}},
                                     {2.0f, {1.5f, 0.0f, 3.0f}},
                                     {4.0f, {0.0f, 0.0f, -3.0f}}})
                    .Build();
    moored.AddComponent<engine::Animator>().SetController(LoopController("Rowing Boat", rock));

    // A white sloop sailing across the bay, its sails towards the pier.
    PropMesh sail;
    sail.Box({0.0f, 0.4f, 0.0f}, {1.5f, 0.8f, 4.4f}, pal::kWhite);
    sail.Wedge({0.0f, 0.05f, 2.45f}, {1.5f, 0.75f, 0.7f}, pal::kWhite, {90.0f, 0.0f, 0.0f});
    sail.Box({0.0f, 0.6f, 0.2f}, {1.54f, 0.12f, 5.0f}, pal::kNavy);
    sail.Box({0.0f, 0.86f, -0.6f}, {0.9f, 0.3f, 1.4f}, pal::kCream);
    sail.Cylinder({0.0f, 3.6f, 0.6f}, 0.06f, 5.6f, 5, pal::kPlankDark);
    sail.Box({0.0f, 1.3f, -0.7f}, {0.08f, 0.08f, 2.6f}, pal::kPlankDark);
    sail.Wedge({0.0f, 1.35f, -0.65f}, {0.04f, 4.8f, 2.5f}, pal::kWhite);
    sail.Wedge({0.0f, 1.05f, 1.55f}, {0.04f, 3.9f, 1.7f}, pal::kCream);
    sail.Box({0.0f, 6.35f, 0.85f}, {0.03f, 0.22f, 0.55f}, pal::kRed);
    // At -95 degrees the bow, which is +z as built, points along -x and very slightly back towards
    // the pier, so the boat is seen from the side.
    engine::Node& sailing =
        kit.Node("Sailing Boat", &root.GetTransform(), {13.0f, 0.0f, 70.0f}, {0.0f, -95.0f, 0.0f});
    kit.Mesh("Hull", &sailing.GetTransform(), sail.Build("Sailing Boat"), kit.paint)
        .SetCastsShadows(false);
    // The roll goes between -5 and -1 degrees and does not reach upright: the boat stays heeled to
    // one side, as under wind, where the moored one rocks evenly both ways.
    auto sway = ClipBuilder("Sway", 5.0f, true, 1)
                    .Move("Hull", {{0.0f, {0.0f, -0.05f, 0.0f}},
                                   {2.5f, {0.0f, 0.1f, 0.0f}},
                                   {5.0f, {0.0f, -0.05f, 0.0f}}})
                    .Rotate("Hull", {{0.0f, {2.0f, 0.0f, -5.0f}},
                                     {2.5f, {-2.0f, 0.0f, -1.0f}},
                                     {5.0f, {2.0f, 0.0f, -5.0f}}})
                    .Build();
    sailing.AddComponent<engine::Animator>().SetController(LoopController("Sailing Boat", sway));
}

// The pier: planks across two stringers on round piles, with its furniture.
void BuildPier(ArtKit& kit, engine::Node& root, HarbourArt& art) {
    PropMesh deck;
    constexpr float kPitch = 0.3f;
    int plank = 0;
    // Each plank is 35 mm shorter than the pitch, which leaves the gaps between them. Their tops
    // are exactly at kDeck, the height from which the furniture below is measured. No plank starts
    // within 0.1 m of the end, so the last one sticks out beyond it by less than 0.2 m.
    for (float z = kPierStart; z < HarbourArt::kPierEnd - 0.1f; z += kPitch, ++plank) {
        const float skew = Variation(plank, 101, -0.06f, 0.06f);
        deck.Box({skew, kDeck - 0.04f, z + kPitch * 0.5f},
                 {2.0f * kHalf + Variation(plank, 102, -0.05f, 0.12f), 0.08f, kPitch - 0.035f},
                 Vary(plank % 5 == 0 ? pal::kPlankLight : pal::kPlank, plank, 103, 0.09f),
                 {0.0f, Variation(plank, 104, -0.8f, 0.8f), 0.0f});
    }
    const float length = HarbourArt::kPierEnd - kPierStart;
    const float middle = (HarbourArt::kPierEnd + kPierStart) * 0.5f;
    // The stringers reach from 0.36 to 0.08 below the deck height, so their tops meet the
    // undersides of the 0.08 thick planks.
    for (const float x : {-1.15f, 1.15f}) {
        deck.Box({x, kDeck - 0.22f, middle}, {0.2f, 0.28f, length}, pal::kPlankDark);
    }
    deck.Box({0.0f, kDeck - 0.18f, HarbourArt::kPierEnd + 0.02f}, {2.0f * kHalf + 0.1f, 0.3f, 0.1f},
             pal::kPlankDark);
    for (const float x : {-kHalf - 0.02f, kHalf + 0.02f}) {
        deck.Box({x, kDeck - 0.14f, middle}, {0.08f, 0.22f, length}, pal::kPlankDark);
    }
    int pile = 0;
    // The piles are counted back from the sea end, so the first pair always stands 0.25 m inside
    // it, however long the pier is.
    for (float z = HarbourArt::kPierEnd - 0.25f; z > kPierStart; z -= 3.0f, ++pile) {
        for (const float x : {-kHalf + 0.1f, kHalf - 0.1f}) {
            // Middle and length are worked out from the two ends: with the top at t = kDeck - 0.1,
            // the middle (t - 3.2) / 2 and the length t + 3.2 give a pile from -3.2 up to t, just
            // under the planks.
            deck.Cylinder({x, (kDeck - 0.1f - 3.2f) * 0.5f, z}, 0.17f, kDeck - 0.1f + 3.2f, 8,
                          Vary(pal::kDriftwood, pile, 105, 0.08f));
            // A band of weed and wet where the tide reaches.
            deck.Cylinder({x, 0.05f, z}, 0.18f, 0.35f, 8, pal::kGrassDark);
        }
        // The brace tips the other way at every second pair, which makes a zigzag along the pier.
        deck.Box({0.0f, 0.45f, z}, {2.0f * kHalf - 0.3f, 0.12f, 0.1f}, pal::kPlankDark,
                 {0.0f, 0.0f, pile % 2 == 0 ? 18.0f : -18.0f});
    }

    // The decorative rope's two posts on the right edge by the pier's end, with rings
    // at their tops.
    const float postHeight = 1.15f;
    const std::array<float, 2> postZ{-2.9f, 1.1f};
    for (const float z : postZ) {
        const Vec3 base{kHalf - 0.12f, kDeck, z};
        deck.Box(base + Vec3(0.0f, postHeight * 0.5f, 0.0f), {0.18f, postHeight, 0.18f},
                 pal::kPlankDark);
        deck.Box(base + Vec3(0.0f, postHeight + 0.05f, 0.0f), {0.24f, 0.1f, 0.24f}, pal::kWoodDark);
        deck.Torus(base + Vec3(-0.1f, postHeight - 0.08f, 0.0f), 0.06f, 0.015f, 8, 4, pal::kIron,
                   {0.0f, 0.0f, 90.0f});
    }
    // Bollards at the end, a rope coil, crates, barrels, a bucket and a tackle box.
    const std::array<Vec2, 7> bollard{Vec2(0.0f, 0.0f),  Vec2(0.2f, 0.0f),   Vec2(0.15f, 0.08f),
                                      Vec2(0.13f, 0.4f), Vec2(0.22f, 0.46f), Vec2(0.16f, 0.54f),
                                      Vec2(0.0f, 0.54f)};
    for (const float x : {-1.2f, 0.85f}) {
        deck.Lathe({x, kDeck, HarbourArt::kPierEnd - 0.35f}, bollard, 10, pal::kIron);
    }
    // Each turn lies 0.055 higher and is 0.02 narrower than the one below: radii 0.26, 0.24 and
    // 0.22. The rope is 0.08 thick, so the turns sink into each other a little, and the first one
    // rests on the deck.
    for (int turn = 0; turn < 3; ++turn) {
        deck.Torus({1.05f, kDeck + 0.04f + 0.055f * turn, -1.0f}, 0.26f - 0.02f * turn, 0.04f, 12,
                   4, pal::kRope);
    }
    // A crate is built standing on its own origin and then posed into the deck mesh, so `base` is
    // the middle of its underside and `yaw` turns it on the spot.
    const auto crate = [&](Vec3 base, float size, float yaw, int index) {
        PropMesh c;
        const Color wood = Vary(pal::kPlankLight, index, 111, 0.08f);
        c.Box({0.0f, size * 0.5f, 0.0f}, Vec3(size * 0.96f), wood);
        for (const float y : {0.06f, 0.94f}) {
            c.Box({0.0f, size * y, 0.0f}, {size, size * 0.1f, size}, pal::kPlankDark);
        }
        for (const float x : {-0.46f, 0.46f}) {
            c.Box({size * x, size * 0.5f, 0.0f}, {size * 0.1f, size, size * 1.005f},
                  pal::kPlankDark);
        }
        // The slightly different depths keep the faces from coinciding: the upright slats at 1.005
        // lie outermost, the diagonal at 1.003 next and the rails at 1.0 behind them.
        c.Box({0.0f, size * 0.5f, 0.0f}, {size * 1.003f, size * 0.1f, size * 1.003f},
              pal::kPlankDark, {0.0f, 0.0f, 45.0f});
        deck.Add(c, Pose(base, {0.0f, yaw, 0.0f}));
    };
    crate({-0.95f, kDeck, -2.3f}, 0.62f, 8.0f, 0);
    // This one stands on the first crate: its 0.62 is that crate's size, and the two must change
    // together.
    crate({-0.92f, kDeck + 0.62f, -2.28f}, 0.5f, -14.0f, 1);
    crate({-0.35f, kDeck, -2.9f}, 0.5f, 30.0f, 2);
    const std::array<Vec2, 6> barrel{Vec2(0.0f, 0.0f),  Vec2(0.26f, 0.0f),  Vec2(0.32f, 0.22f),
                                     Vec2(0.32f, 0.5f), Vec2(0.26f, 0.72f), Vec2(0.0f, 0.72f)};
    for (int i = 0; i < 2; ++i) {
        // The second barrel is 0.68 to the side and 0.25 back, about 0.72 between middles, which
        // clears the hoops' diameter of 0.65.
        const Vec3 base{0.95f - 0.68f * i, kDeck, -4.6f - 0.25f * i};
        deck.Lathe(base, barrel, 10, Vary(pal::kPlank, i, 112, 0.1f));
        for (const float y : {0.16f, 0.56f}) {
            deck.Cylinder(base + Vec3(0.0f, y, 0.0f), 0.325f, 0.05f, 10, pal::kIron);
        }
    }
    const std::array<Vec2, 4> bucket{Vec2(0.0f, 0.0f), Vec2(0.15f, 0.0f), Vec2(0.2f, 0.3f),
                                     Vec2(0.0f, 0.3f)};
    deck.Lathe({-0.75f, kDeck, 0.35f}, bucket, 8, pal::kTeal);
    deck.Cylinder({-0.75f, kDeck + 0.29f, 0.35f}, 0.17f, 0.02f, 8, pal::kCharcoal);
    deck.Box({0.78f, kDeck + 0.12f, -0.2f}, {0.42f, 0.24f, 0.26f}, pal::kRed, {0.0f, 20.0f, 0.0f});
    deck.Box({0.78f, kDeck + 0.27f, -0.2f}, {0.2f, 0.05f, 0.05f}, pal::kCharcoal,
             {0.0f, 20.0f, 0.0f});

    // The lamp post on the right.
    const Vec3 lamp{kHalf - 0.18f, kDeck, -7.4f};
    deck.Cylinder(lamp + Vec3(0.0f, 0.1f, 0.0f), 0.12f, 0.2f, 8, pal::kIron);
    deck.Cylinder(lamp + Vec3(0.0f, 1.4f, 0.0f), 0.05f, 2.6f, 6, pal::kIron);
    deck.Box(lamp + Vec3(-0.2f, 2.66f, 0.0f), {0.45f, 0.05f, 0.05f}, pal::kIron);
    deck.Cone(lamp + Vec3(-0.38f, 2.74f, 0.0f), 0.17f, 0.14f, 6, pal::kIron);
    kit.Mesh("Pier", &root.GetTransform(), deck.Build("Pier"), kit.paint);

    // The lantern is a mesh of its own because it needs the glow material, and a mesh is drawn
    // with a single one.
    PropMesh glass;
    glass.Box(lamp + Vec3(-0.38f, 2.55f, 0.0f), {0.18f, 0.24f, 0.18f}, pal::kLampGlow);
    kit.Mesh("Pier Lamp", &root.GetTransform(), glass.Build("Pier Lamp"), kit.glow);

    // The anchors lie at the centres of the iron rings on the posts: 0.22 in from the edge is the
    // post's 0.12 plus the ring's 0.1. They share postZ and postHeight with the posts, but these
    // two offsets are repeated by hand.
    engine::Node& ropeA = kit.Node("Rope Anchor A", &root.GetTransform(),
                                   {kHalf - 0.22f, kDeck + postHeight - 0.08f, postZ[0]});
    engine::Node& ropeB = kit.Node("Rope Anchor B", &root.GetTransform(),
                                   {kHalf - 0.22f, kDeck + postHeight - 0.08f, postZ[1]});
    art.ropeStart = ropeA.GetTransform();
    art.ropeEnd = ropeB.GetTransform();
    // 17 points 0.255 m apart hang 4.08 m of rope over the posts' 4 m: a gentle sag of
    // about a third of a metre.
    art.ropePointCount = 17;
    art.ropeSegmentLength = 0.255f;
    engine::Node& ropeNode = kit.Node("Pier Rope", &root.GetTransform());
    auto& line = ropeNode.AddComponent<engine::LineRenderer>();
    // The line gets just its width and colour here; where its points lie depends on the anchors,
    // point count and segment length handed out in `art`.
    line.SetWidth(0.06f);
    line.SetColor(pal::kRope);
    art.ropeLine = line;

    // The height is that of the plank tops, so a figure whose feet are put at this spot stands on
    // the deck, 0.9 m short of the end.
    art.standSpot = {0.15f, kDeck, HarbourArt::kPierEnd - 0.9f};
}

}  // namespace

// The root has no parent and is made first, since each builder hangs its nodes under it. The
// builders do not read one another's fields in `art`; those that take it fill in their own, and
// the rest leave nothing behind but their nodes.
HarbourArt BuildHarbour(ArtKit& kit) {
    HarbourArt art;
    engine::Node& root = kit.Node("Harbour", nullptr);
    art.root = root;
    BuildSkyAndLight(kit, root, art);
    BuildSea(kit, root, art);
    BuildCoast(kit, root);
    BuildClouds(kit, root, art);
    BuildGulls(kit, root);
    BuildBuoys(kit, root);
    BuildBoats(kit, root);
    BuildPier(kit, root, art);
    return art;
}

// The result runs parallel to `spots`: buoy i marks spot i, so a caller can find one by the index
// of its spot. An empty list gives an empty result. The nodes hang under `parent`, and positions
// are taken in its space.
std::vector<engine::Ref<engine::Node>> BuildMarkerBuoys(ArtKit& kit, engine::Transform* parent,
                                                        const std::vector<Vec3>& spots) {
    const engine::MeshPtr mesh = BuoyMesh();
    std::vector<engine::Ref<engine::Node>> buoys;
    for (std::size_t i = 0; i < spots.size(); ++i) {
        const int k = static_cast<int>(i);
        // Of the spot only x and z count here, as the buoy floats at sea level whatever the depth;
        // the offset's y is a step along z. A spot at x 2, z 10 gets its buoy at x 2.35, z 10.45.
        const Vec3 at{spots[i].x + kMarkerOffset.x, HarbourArt::kSeaLevel,
                      spots[i].z + kMarkerOffset.y};
        // Adding 7 gives the markers other variation numbers than the channel buoys' 0 to 2. The
        // bubbles hang on the holder, which is not scaled or rocked, so the spot's depth can be
        // used as it is: 1.5 m under the surface gives -1.5. Their tilt of -90 degrees turns the
        // emitter's +z axis straight up.
        engine::Node& buoy =
            Buoy(kit, parent, "Marker Buoy " + std::to_string(i), mesh, at, kMarkerScale, k + 7);
        // The bubbles rise from what lies below, beside the buoy.
        kit.Node("Bubbles", &buoy.GetTransform(),
                 {-kMarkerOffset.x, spots[i].y - HarbourArt::kSeaLevel, -kMarkerOffset.y},
                 {-90.0f, 0.0f, 0.0f})
            .AddComponent<engine::ParticleSystem>(MarkerBubbles());
        buoys.emplace_back(buoy);
    }
    return buoys;
}

}  // namespace content::art
