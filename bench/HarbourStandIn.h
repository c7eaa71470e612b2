/*
 * Fills a scene in code alone: small helpers make meshes, materials and placed nodes, and one
 * builder calls them in turn for light, camera, sea, pier, props, workshop, effects and interface.
 * The harbour lies around x = 0 and the workshop around x = 40, and both are built whichever view
 * is asked for; the view changes just the camera and the sun's shadow settings. Meshes and
 * materials are shared pointers handed to many renderers, so changing one of them affects all its
 * users. Positions come from loop indices and noise from fixed seeds, with no random source here.
 */
#pragma once

// A scene the size and look of a low-poly harbour, for timing the renderer until the
// harbour scene itself exists: a drifting sea, a pier of 100 boxes, 200 flat-shaded
// vertex-coloured props on two quays, a fisher with a rod, five finds with a coat of
// corrosion and a dirt layer, a fishing line and a hanging rope, two particle effects,
// clouds, a workshop bench with a find and a chisel, and an interface of a money
// display, a hint, a panel with two buttons and a frame-rate label. The sun casts
// shadows; sky and fog are on.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/graphics/Camera.h"
#include "engine/graphics/GraphicsTweens.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshBuilder.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/TextureBuilder.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace bench {

using namespace engine;

// Where the stand-in's camera looks: out over the sea from the pier (the throwing
// stage), or close at the find on the workshop bench (a restoring stage).
enum class HarbourView { Sea, Workshop };

namespace harbour {

// The matrices apply from right to left: scale, then rotation, then translation, so the position
// is not scaled. With scale 2 and position x = 5, a point at x = 1 lands at 7; the reverse order
// would put it at 12.
inline Mat4 At(Vec3 position, Vec3 eulerDegrees = Vec3(0.0f), Vec3 scale = Vec3(1.0f)) {
    return glm::translate(Mat4(1.0f), position) * glm::mat4_cast(EulerToQuat(eulerDegrees)) *
           glm::scale(Mat4(1.0f), scale);
}

// A low-poly rock: a coarse sphere with its points pushed in and out, flat-shaded.
inline MeshPtr Rock(std::uint32_t seed, Color color) {
    // Dereferencing copies the mesh, so the points can be moved without touching the one the
    // builder returned.
    Mesh mesh = *MeshBuilder::Sphere(0.5f, 7, 5);
    // Keeps the salt between 0 and 96, small enough not to swamp the coordinates in the sine.
    // Seeds 97 apart, such as 1 and 98, give the same rock.
    const float salt = static_cast<float>(seed % 97u);
    for (Vec3& p : mesh.positions) {
        // The same push for points at one place, so the seam stays closed.
        const float key =
            std::sin(p.x * 12.9898f + p.y * 78.233f + p.z * 37.719f + salt) * 43758.5453f;
        // The fractional part turns the key into a factor from 0.75 to 1.25, so a point at radius
        // 0.5 ends between 0.375 and 0.625. Floor also serves negative keys: -3.2 gives 0.8 and a
        // factor of 1.15.
        p *= 0.75f + 0.5f * (key - std::floor(key));
    }
    // One colour for each vertex of the coarse sphere, set before flat shading, which takes the
    // mesh in its final shape.
    mesh.colors.assign(mesh.VertexCount(), color);
    return MeshBuilder::FlatShaded(mesh, "Rock");
}

// Merging comes first, so a prop of several coloured parts becomes one mesh for one renderer. The
// parts can't be moved separately afterwards.
inline MeshPtr Flat(std::vector<MeshInstance> parts, const char* name) {
    return MeshBuilder::FlatShaded(*MeshBuilder::Merge(parts), name);
}

// A white base colour leaves the differences between parts to their vertex colours, so one such
// material can serve props, fisher and chisel alike.
inline MaterialPtr Painted() {
    auto material = std::make_shared<Material>("Painted", ShadingKind::LitOpaque);
    material->SetColor(properties::kColor, Color::White());
    return material;
}

// The node has no parent, so its local placement is also its place in the world. The returned
// renderer lets a caller go on, as the sea does for its tween, the clouds for their shadows and a
// find for its second material.
inline MeshRenderer& Place(Scene& scene, const char* name, MeshPtr mesh, MaterialPtr material,
                           Vec3 position, Vec3 euler = Vec3(0.0f), Vec3 scale = Vec3(1.0f)) {
    Node& node = scene.CreateNode(name);
    node.GetTransform().SetLocalPosition(position);
    node.GetTransform().SetLocalEulerAngles(euler);
    node.GetTransform().SetLocalScale(scale);
    auto& renderer = node.AddComponent<MeshRenderer>();
    renderer.SetMesh(std::move(mesh));
    renderer.SetSharedMaterial(std::move(material));
    return renderer;
}

// Both anchors are the same point of the parent, so the size is fixed and the position is that of
// the rect's centre. The money display, anchored at the top right with x = -200 and width 320,
// spans 360 to 40 units left of the right edge.
inline Node& Rect(Scene& scene, const char* name, Node& parent, Vec2 anchor, Vec2 position,
                  Vec2 size) {
    Node& node = scene.CreateNode(name, &parent.GetTransform());
    auto& rect = node.AddComponent<RectTransform>();
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return node;
}

// The anchors are opposite corners, so the text area follows the parent's size and the centred
// text stays in its middle.
inline void Label(Scene& scene, Node& parent, const char* text, float size) {
    Node& node = scene.CreateNode("Label", &parent.GetTransform());
    auto& rect = node.AddComponent<RectTransform>();
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    auto& label = node.AddComponent<Text>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetColor(Color::White());
    label.SetAlignment(HorizontalAlignment::Center, VerticalAlignment::Middle);
}

// A find: a lathe body, corroded coat over clean metal, and a dirt layer of 256 x 256.
inline MeshRenderer& Find(Scene& scene, Vec3 position, std::uint32_t seed, float coat) {
    // Pairs of radius and height, from the bottom up. The first and last radius are 0, which
    // closes the body at both ends. The base is at height 0, so a find stands on the point it is
    // placed at; scaled by 1.6 it is 0.96 high.
    const Vec2 profile[] = {{0.0f, 0.0f},   {0.18f, 0.0f}, {0.22f, 0.08f},
                            {0.25f, 0.22f}, {0.2f, 0.36f}, {0.1f, 0.45f},
                            {0.09f, 0.55f}, {0.13f, 0.6f}, {0.0f, 0.6f}};
    auto metal = std::make_shared<Material>("Find", ShadingKind::LitCoated);
    NoiseTextureSettings rust;
    rust.width = rust.height = 128;
    rust.cells = 6;
    rust.octaves = 3;
    rust.low = {0.25f, 0.42f, 0.33f, 0.2f};
    rust.high = {0.45f, 0.36f, 0.22f, 1.6f};
    metal->SetTexture(properties::kMainTex, TextureBuilder::Noise(rust, seed));
    // The alpha carries the amount of coat: 1.0 for the finds in the sea, 0.6 for the one on the
    // bench.
    metal->SetColor(properties::kColor, {1.0f, 1.0f, 1.0f, coat});
    metal->SetColor(properties::kUnderColor, {0.86f, 0.62f, 0.3f, 1.0f});
    metal->SetColor(properties::kSpecColor, {0.6f, 0.5f, 0.3f, 1.0f});
    auto dirt = std::make_shared<Material>("Dirt", ShadingKind::LitOpaque);
    NoiseTextureSettings mud;
    mud.cells = 8;
    mud.octaves = 3;
    // From low to high the alpha passes 0 at about 31% of the way and 1 at about 69%, so much of
    // the range lies beyond full absence or full cover.
    mud.low = {0.28f, 0.2f, 0.12f, -0.8f};
    mud.high = {0.34f, 0.25f, 0.15f, 1.8f};
    // The next seed keeps the dirt's pattern apart from the rust's. A find thus uses two seeds,
    // which is why the callers' seeds are at least two apart: 20 and 21, 22 and 23, and so on.
    dirt->SetTexture(properties::kMainTex, TextureBuilder::Noise(mud, seed + 1));
    MeshRenderer& find = Place(scene, "Find", MeshBuilder::Lathe(profile, 20), metal, position,
                               {0, 0, 0}, Vec3(1.6f));
    // Place sets a single material, so the list is set again here, metal first and dirt second.
    // Each find makes its own mesh, textures and materials, unlike the planks and props, which
    // share theirs.
    find.SetSharedMaterials({metal, dirt});
    return find;
}

}  // namespace harbour

// Adds nodes and removes none, so a second call on the same scene would double everything. Later
// blocks reuse what earlier ones made (the sky's horizon colour, wood, stone, the ball mesh, the
// paint, the vector of line points), which limits how blocks can be reordered.
inline void BuildHarbourStandIn(Scene& scene, HarbourView view) {
    using namespace harbour;

    // Light, sky and fog.
    auto& look = scene.CreateNode("Render Settings").AddComponent<RenderSettings>();
    look.SetAmbientColor({0.42f, 0.46f, 0.55f, 1.0f});
    SkyGradient sky;
    sky.top = {0.22f, 0.47f, 0.85f, 1.0f};
    sky.horizon = {0.80f, 0.88f, 0.95f, 1.0f};
    sky.bottom = {0.18f, 0.36f, 0.48f, 1.0f};
    look.SetSky(sky);
    look.SetSkyEnabled(true);
    // The fog takes the horizon's colour, so that the far sea fades into the sky without a visible
    // edge.
    look.SetFog({sky.horizon, 25.0f, 110.0f, 1.0f});
    look.SetFogEnabled(true);
    Node& sunNode = scene.CreateNode("Sun");
    // The direction points down and towards positive z, the way the sea camera looks, so the light
    // comes from behind that camera.
    sunNode.GetTransform().SetLocalRotation(
        LookRotation(glm::normalize(Vec3(0.45f, -0.7f, 0.55f))));
    Light& sun = sunNode.AddComponent<Light>();
    sun.SetIntensity(1.05f);
    sun.SetCastsShadows(true);
    sun.SetShadowStrength(0.75f);
    sun.SetShadowDistance(28.0f);

    Node& cameraNode = scene.CreateNode("Camera");
    auto& camera = cameraNode.AddComponent<Camera>();
    // The sea is centred at z = 100 and 300 deep, so it ends at z = 250, which is 259 from the sea
    // camera and still inside the far plane.
    camera.SetClipPlanes(0.1f, 300.0f);
    if (view == HarbourView::Sea) {
        cameraNode.GetTransform().SetLocalPositionAndRotation({0.0f, 4.2f, -9.0f},
                                                              EulerToQuat({14.0f, 0.0f, 0.0f}));
    } else {
        // The eye is 0.9 above its target and 2.6 in front of it, a look down of about 19 degrees.
        // The target at height 1.4 is near the middle of the find, which reaches from 1.0 to 1.96.
        const Vec3 eye{40.0f, 2.3f, -2.6f};
        cameraNode.GetTransform().SetLocalPositionAndRotation(
            eye, LookRotation(Vec3(40.0f, 1.4f, 0.0f) - eye));
        camera.SetFieldOfView(50.0f);
        // A close view: a small area, so texels are 6 mm, and an edge of one texel.
        sun.SetShadowArea({{40.0f, 1.0f, 0.0f}, 3.0f});
        sun.SetShadowSoftness(0.005f);
    }

    // The sea, its texture drifting.
    NoiseTextureSettings waves;
    waves.width = waves.height = 128;
    waves.cells = 8;
    waves.octaves = 2;
    waves.low = {0.55f, 0.78f, 0.88f, 1.0f};
    waves.high = Color::White();
    auto seaLook = std::make_shared<Material>("Sea", ShadingKind::Water);
    seaLook->SetColor(properties::kColor, {0.1f, 0.38f, 0.55f, 0.88f});
    seaLook->SetTexture(properties::kMainTex, TextureBuilder::Noise(waves, 11u));
    seaLook->SetTextureScale(properties::kMainTex, {40.0f, 40.0f});
    MeshRenderer& sea =
        Place(scene, "Sea", MeshBuilder::Plane({300.0f, 300.0f}), seaLook, {0.0f, 0.0f, 100.0f});
    // The offset eases out for 3 s and back for 3 s without end. Going back and forth avoids the
    // jump that a restart from zero would show.
    tweens::TextureOffset(sea, seaLook, {0.08f, 0.05f}, 3.0f)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo);

    // The pier: 60 planks, 36 posts, 4 rails = 100 boxes.
    NoiseTextureSettings grain;
    grain.width = grain.height = 64;
    grain.cells = 4;
    grain.octaves = 2;
    grain.low = {0.45f, 0.32f, 0.2f, 1.0f};
    grain.high = {0.62f, 0.47f, 0.3f, 1.0f};
    auto wood = std::make_shared<Material>("Wood", ShadingKind::LitOpaque);
    wood->SetTexture(properties::kMainTex, TextureBuilder::Noise(grain, 5u));
    // Three meshes and one material serve all 100 boxes, so the pier costs many nodes but little
    // mesh data.
    const MeshPtr plank = MeshBuilder::Box({3.0f, 0.12f, 0.42f});
    const MeshPtr post = MeshBuilder::Box({0.24f, 3.0f, 0.24f});
    const MeshPtr rail = MeshBuilder::Box({0.1f, 0.1f, 7.5f});
    // Planks 0.42 wide every 0.47 leave gaps of 0.05, and the last lies at z = -0.27. The yaw
    // cycles through 0, 0.8 and 1.6 degrees so the rows look hand-laid.
    for (int i = 0; i < 60; ++i) {
        Place(scene, "Plank", plank, wood, {0.0f, 1.5f, -28.0f + 0.47f * i},
              {0, 0.8f * (i % 3), 0});
    }
    for (int i = 0; i < 36; ++i) {
        // Even and odd indices are the two sides, and the integer i / 2 gives both posts of a pair
        // the same z: 18 pairs from -28 to -0.8.
        const float x = i % 2 == 0 ? -1.4f : 1.4f;
        Place(scene, "Post", post, wood, {x, 0.4f, -28.0f + 1.6f * (i / 2)});
    }
    // Two rails a side, centred at z = -20 and -12.5. Their spacing equals their length of 7.5, so
    // they meet end to end at -16.25.
    for (int i = 0; i < 4; ++i) {
        Place(scene, "Rail", rail, wood,
              {i % 2 == 0 ? -1.4f : 1.4f, 2.4f, -20.0f + 7.5f * static_cast<float>(i / 2)});
    }

    // 200 props of six kinds on two quays.
    const MeshPtr box = MeshBuilder::Box();
    const MeshPtr cylinder = MeshBuilder::Cylinder(0.5f, 1.0f, 10);
    const MeshPtr cone = MeshBuilder::Cone(0.5f, 1.0f, 10);
    const MeshPtr ball = MeshBuilder::Sphere(0.5f, 10, 6);
    const Color red{0.8f, 0.2f, 0.15f, 1.0f};
    const Color white{0.92f, 0.92f, 0.88f, 1.0f};
    const Color timber{0.55f, 0.38f, 0.22f, 1.0f};
    const Color dark{0.25f, 0.22f, 0.2f, 1.0f};
    // The order matters: the loop below picks by i % 6 and treats index 0 and index 5 specially.
    // Bands and hoops are slightly wider than the body they circle (0.84 against 0.8, 0.63 against
    // 0.6), so their faces don't coincide and flicker.
    const MeshPtr kinds[] = {
        Rock(1u, {0.52f, 0.5f, 0.47f, 1.0f}),
        Flat({{box, At({0, 0.4f, 0}, {}, Vec3(0.8f)), timber},
              {box, At({0, 0.4f, 0}, {}, {0.84f, 0.1f, 0.84f}), dark}},
             "Crate"),
        Flat({{cylinder, At({0, 0.5f, 0}, {}, {0.6f, 1.0f, 0.6f}), timber},
              {cylinder, At({0, 0.25f, 0}, {}, {0.63f, 0.06f, 0.63f}), dark},
              {cylinder, At({0, 0.75f, 0}, {}, {0.63f, 0.06f, 0.63f}), dark}},
             "Barrel"),
        Flat({{ball, At({0, 0.5f, 0}, {}, Vec3(0.8f)), red},
              {cone, At({0, 1.1f, 0}, {}, {0.3f, 0.5f, 0.3f}), white}},
             "Buoy"),
        Flat({{cylinder, At({0, 1.5f, 0}, {}, {0.1f, 3.0f, 0.1f}), dark},
              {box, At({0, 3.05f, 0}, {}, {0.35f, 0.4f, 0.35f}), {1.0f, 0.9f, 0.6f, 1.0f}},
              {cone, At({0, 3.4f, 0}, {}, {0.5f, 0.3f, 0.5f}), dark}},
             "Lamp"),
        Flat({{box, At({0, 0.35f, 0}, {}, {1.2f, 0.5f, 3.2f}), white},
              {box, At({0, 0.62f, 0}, {}, {1.25f, 0.08f, 3.25f}), red},
              {cylinder, At({0, 1.4f, 0.4f}, {}, {0.06f, 2.0f, 0.06f}), timber},
              {cone, At({0, 0.35f, 1.9f}, {90, 0, 0}, {0.6f, 0.7f, 0.5f}), white}},
             "Boat"),
    };
    auto painted = Painted();
    for (int i = 0; i < 200; ++i) {
        // Side and kind both depend on whether i is even, so the left quay gets kinds 0, 2 and 4
        // and the right one 1, 3 and 5.
        const int kind = i % 6;
        const bool left = i % 2 == 0;
        const float along = -12.0f + 0.55f * static_cast<float>(i / 2);
        // Three columns a side, at 9, 10.7 and 12.4 from the middle. For i = 7, i / 2 is 3, so the
        // prop stands at x = 9 and z = -10.35.
        const float x = (left ? -1.0f : 1.0f) * (9.0f + 1.7f * static_cast<float>((i / 2) % 3));
        // 0.9 is half the quay's height of 1.8, the level of its top, as the quays are centred at
        // y = 0.
        const float y = kind == 5 ? 0.0f : 0.9f;
        // Steps of 37 degrees repeat only after 360 props, so no two of the 200 share a heading.
        // Just the rocks vary in size, from 1.0 to 1.4.
        Place(scene, "Prop", kinds[kind], painted, {x, y, along}, {0.0f, 37.0f * i, 0.0f},
              Vec3(kind == 0 ? 1.0f + 0.1f * (i % 5) : 1.0f));
    }
    // The quays under them.
    const MeshPtr quay = MeshBuilder::Box({6.0f, 1.8f, 60.0f});
    auto stone = std::make_shared<Material>("Stone", ShadingKind::LitOpaque);
    stone->SetColor(properties::kColor, {0.6f, 0.58f, 0.54f, 1.0f});
    Place(scene, "Quay", quay, stone, {-11.5f, 0.0f, 16.0f});
    Place(scene, "Quay", quay, stone, {11.5f, 0.0f, 16.0f});

    // The fisher at the pier's end with a rod, all flat-shaded paint.
    const MeshPtr capsule = MeshBuilder::Capsule(0.5f, 2.0f, 12, 4);
    const MeshPtr head = MeshBuilder::Sphere(0.5f, 12, 8);
    const Color coat{0.95f, 0.75f, 0.15f, 1.0f};
    const Color skin{0.95f, 0.75f, 0.6f, 1.0f};
    const MeshPtr fisher =
        Flat({{capsule, At({0, 0.9f, 0}, {}, {0.5f, 0.5f, 0.4f}), coat},
              {capsule, At({-0.13f, 0.35f, 0}, {}, {0.2f, 0.35f, 0.2f}), {0.2f, 0.3f, 0.55f, 1.0f}},
              {capsule, At({0.13f, 0.35f, 0}, {}, {0.2f, 0.35f, 0.2f}), {0.2f, 0.3f, 0.55f, 1.0f}},
              {head, At({0, 1.55f, 0}, {}, Vec3(0.38f)), skin},
              {capsule, At({-0.32f, 1.05f, 0.1f}, {30, 0, 20}, {0.14f, 0.3f, 0.14f}), coat},
              {capsule, At({0.32f, 1.05f, 0.1f}, {30, 0, -20}, {0.14f, 0.3f, 0.14f}), coat},
              {cylinder, At({0.4f, 1.6f, 0.9f}, {-50, 0, 0}, {0.03f, 2.6f, 0.03f}), dark}},
             "Fisher");
    // The planks are centred at 1.5 and 0.12 thick, so 1.56 is the surface the feet stand on.
    Place(scene, "Fisher", fisher, painted, {0.0f, 1.56f, -3.0f});

    // Five finds in the sea and one on the workshop bench.
    for (int i = 0; i < 5; ++i) {
        // The base is 0.25 under the water at y = 0, so a find of 0.96 stands partly out of it.
        // The last one, i = 4, is at x = 3.4 and z = 9.
        Find(scene, {-3.0f + 1.6f * i, -0.25f, 7.0f + 2.0f * (i % 3)}, 20u + 2u * i, 1.0f);
    }
    // The workshop: a back wall, a floor, a bench, a find at the middle of the view and a
    // chisel over it.
    Place(scene, "Floor", MeshBuilder::Box({8.0f, 0.2f, 8.0f}), stone, {40.0f, -0.1f, 1.0f});
    Place(scene, "Wall", MeshBuilder::Box({8.0f, 4.0f, 0.2f}), wood, {40.0f, 2.0f, 2.5f});
    Place(scene, "Bench", MeshBuilder::Box({2.4f, 1.0f, 1.2f}), wood, {40.0f, 0.5f, 0.3f});
    // The bench is 1.0 high and centred at 0.5, so y = 1.0 sets the find on its top.
    Find(scene, {40.0f, 1.0f, 0.0f}, 40u, 0.6f);
    Place(scene, "Chisel",
          Flat({{cylinder, At({0, 0.0f, 0}, {}, {0.06f, 0.3f, 0.06f}), timber},
                {cone, At({0, -0.25f, 0}, {180, 0, 0}, {0.05f, 0.2f, 0.02f}), white}},
               "Chisel"),
          painted, {40.35f, 1.85f, -0.1f}, {0, 0, 25});

    // Clouds: unlit and casting nothing.
    auto cloud = std::make_shared<Material>("Cloud", ShadingKind::Unlit);
    cloud->SetColor(properties::kColor, {0.97f, 0.98f, 1.0f, 1.0f});
    for (int i = 0; i < 6; ++i) {
        Place(scene, "Cloud", ball, cloud, {-60.0f + 24.0f * i, 38.0f + 4.0f * (i % 2), 150.0f}, {},
              {18.0f, 5.0f, 8.0f})
            .SetCastsShadows(false);
    }

    // The fishing line from the rod's tip to the magnet, and a rope on the pier.
    Node& lineNode = scene.CreateNode("Fishing Line");
    auto& line = lineNode.AddComponent<LineRenderer>();
    std::vector<Vec3> points;
    for (int i = 0; i < 40; ++i) {
        // Dividing by one less than the number of points makes t reach exactly 1 at the last;
        // change both together. The line runs from y = 3.6 to -0.2, and the t * (1 - t) term is
        // zero at both ends and lifts the middle by 0.35.
        const float t = static_cast<float>(i) / 39.0f;
        points.push_back({0.4f, 3.6f - 3.8f * t + 1.4f * t * (1.0f - t), -1.3f + 9.0f * t});
    }
    line.SetPositions(points);
    line.SetWidth(0.02f);
    line.SetColor({0.1f, 0.1f, 0.1f, 1.0f});
    Node& ropeNode = scene.CreateNode("Rope");
    auto& rope = ropeNode.AddComponent<LineRenderer>();
    // The vector is reused; without this the rope would begin with the 40 points of the fishing
    // line.
    points.clear();
    for (int i = 0; i < 35; ++i) {
        const float t = static_cast<float>(i) / 34.0f;
        // 4 * t * (1 - t) is 0 at the ends and 1 in the middle, so 0.6 is the full sag: the rope
        // hangs from 2.4 down to 1.8 at i = 17.
        points.push_back({-1.45f, 2.4f - 0.6f * t * (1.0f - t) * 4.0f, -20.0f + 14.0f * t});
    }
    rope.SetPositions(points);
    rope.SetWidth(0.06f);
    rope.SetColor({0.75f, 0.62f, 0.4f, 1.0f});

    // Particles: the splash where the magnet fell and bubbles at the workshop's bath.
    ParticleSettings splash;
    splash.main.durationSeconds = 1.0f;
    splash.main.startLifetime = FloatRange::Between(1.6f, 2.0f);
    splash.main.startSpeed = FloatRange::Between(2.0f, 3.5f);
    splash.main.startSize = FloatRange::Between(0.06f, 0.16f);
    splash.main.startColor = ColorRange::Between({0.85f, 0.95f, 1.0f, 1.0f}, Color::White());
    splash.main.gravityModifier = 0.6f;
    // At 110 a second and a mean lifetime of 1.8 s about 198 particles live at once, which keeps
    // the buffer nearly full.
    splash.main.maxParticles = 200;
    splash.main.simulationSpace = SimulationSpace::World;
    splash.emission.rateOverTime = 110.0f;
    splash.shape.type = EmitterShape::Cone;
    splash.shape.angleDegrees = 25.0f;
    splash.shape.radius = 0.2f;
    splash.colorOverLifetime = {true, Color::White(), {1.0f, 1.0f, 1.0f, 0.0f}};
    // A copy, so it must follow the last splash setting; the bubbles differ in size, speed and
    // gravity alone. Their negative gravity makes them rise.
    ParticleSettings bubbles = splash;
    bubbles.main.startSize = FloatRange::Between(0.015f, 0.04f);
    bubbles.main.startSpeed = FloatRange::Between(0.3f, 0.6f);
    bubbles.main.gravityModifier = -0.05f;
    // The splash has the x and z of the fishing line's last point, at the water's surface.
    for (const auto& [at, settings] :
         {std::pair{Vec3(0.4f, 0.0f, 7.7f), splash}, std::pair{Vec3(40.6f, 1.0f, 0.4f), bubbles}}) {
        Node& effect = scene.CreateNode("Splash");
        // Turns the emitter's forward axis straight up. The second vector is given because an up
        // hint along y would be parallel to that direction and leave the roll undefined.
        effect.GetTransform().SetLocalPositionAndRotation(
            at, LookRotation(Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f)));
        effect.AddComponent<ParticleSystem>(settings);
    }

    // The interface.
    Node& canvas = scene.CreateNode("Canvas");
    canvas.AddComponent<Canvas>();
    Node& money = Rect(scene, "Money", canvas, {1.0f, 1.0f}, {-200.0f, -90.0f}, {320.0f, 110.0f});
    money.AddComponent<Image>().SetColor({0.05f, 0.1f, 0.2f, 0.75f});
    Label(scene, money, "$ 1,250", 60.0f);
    Node& hint = Rect(scene, "Hint", canvas, {0.5f, 0.5f}, {0.0f, -300.0f}, {800.0f, 120.0f});
    hint.AddComponent<Image>().SetColor({0.0f, 0.0f, 0.0f, 0.45f});
    Label(scene, hint, "Swipe up to throw the magnet", 56.0f);
    Node& panel = Rect(scene, "Panel", canvas, {0.5f, 0.0f}, {0.0f, 170.0f}, {960.0f, 260.0f});
    panel.AddComponent<Image>().SetColor({0.1f, 0.15f, 0.25f, 0.8f});
    // Anchors at a quarter and three quarters of the 960-wide panel put the centres at 240 and
    // 720; with buttons 380 wide, a gap of 100 stays between them.
    for (int i = 0; i < 2; ++i) {
        Node& button =
            Rect(scene, "Button", panel, {0.25f + 0.5f * i, 0.5f}, {0.0f, 0.0f}, {380.0f, 160.0f});
        button.AddComponent<Image>().SetColor(i == 0 ? Color{0.2f, 0.6f, 0.3f, 1.0f}
                                                     : Color{0.8f, 0.35f, 0.15f, 1.0f});
        Label(scene, button, i == 0 ? "Pull" : "Reel", 64.0f);
    }
    // Has a label but no image behind it. The text is fixed here and not measured.
    Node& fps = Rect(scene, "FPS", canvas, {0.0f, 1.0f}, {170.0f, -60.0f}, {300.0f, 70.0f});
    Label(scene, fps, "FPS: 60", 44.0f);
}

}  // namespace bench
