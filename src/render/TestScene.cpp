/*
 * Fills a scene, entirely from code, with a sample of what the renderer can draw: lit, coated,
 * transparent and water materials, shadows, sky and fog, a changing texture, a line, a sprite,
 * particles and a user interface. The world and the interface are built separately and share only
 * the scene. Small helpers create a node, attach its component and return a reference, which the
 * builders use to add rotation, motion or further settings. Textures and meshes are generated here
 * too, so no asset files are named.
 */
#include "render/TestScene.h"

#include <cmath>
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/graphics/Camera.h"
#include "engine/graphics/GraphicsTweens.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshBuilder.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/graphics/TextureBuilder.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "render/testscene/ClickCounter.h"
#include "render/testscene/FillSweep.h"
#include "render/testscene/PatternTexture.h"
#include "render/testscene/Spinner.h"
#include "render/testscene/WaveLine.h"

namespace render {
namespace {

using namespace engine;

// Each call makes a separate material, so later changes to one show only on the renderers that
// were given that same pointer.
MaterialPtr MakeMaterial(const std::string& name, ShadingKind kind, Color color) {
    auto material = std::make_shared<Material>(name, kind);
    material->SetColor(properties::kColor, color);
    return material;
}

// The node is created without a parent, so the local position is also its place in the world. The
// returned renderer leads back to its node and transform for callers that go on to tilt or spin
// the shape.
MeshRenderer& AddShape(Scene& scene, const char* name, MeshPtr mesh, Vec3 position,
                       MaterialPtr material) {
    Node& node = scene.CreateNode(name);
    node.GetTransform().SetLocalPosition(position);
    auto& renderer = node.AddComponent<MeshRenderer>();
    renderer.SetMesh(std::move(mesh));
    renderer.SetSharedMaterial(std::move(material));
    return renderer;
}

// A node under `parent` whose rectangle is placed by anchors, pivot, position and size.
Node& AddRect(Scene& scene, const char* name, Node& parent, Vec2 anchorMin, Vec2 anchorMax,
              Vec2 pivot, Vec2 position, Vec2 size) {
    Node& node = scene.CreateNode(name, &parent.GetTransform());
    auto& rect = node.AddComponent<RectTransform>();
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetPivot(pivot);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return node;
}

// The anchors span the whole parent, so the size is a difference from the parent's: -30 across
// leaves 15 units free at the left and right, and 0 keeps the full height.
Text& AddLabel(Scene& scene, const char* name, Node& parent, const char* text, float size) {
    Node& node = AddRect(scene, name, parent, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f},
                         {0.0f, 0.0f}, {-30.0f, 0.0f});
    auto& label = node.AddComponent<Text>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetColor(Color::White());
    label.SetAlignment(HorizontalAlignment::Center, VerticalAlignment::Middle);
    return label;
}

// A white disc on transparent black, for the sun sprite.
TexturePtr DiscTexture(int size) {
    auto texture = std::make_shared<Texture2D>(size, size, true, "Disc");
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The half texel moves the sample to the texel's centre, which keeps the disc
            // symmetric: with 32 texels, x runs from -0.484 to 0.484.
            const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) - 0.5f;
            const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) - 0.5f;
            const float r = 2.0f * std::sqrt(dx * dx + dy * dy);
            // r is 0 at the centre and 1 where the disc touches the texture's sides. Alpha stays 1
            // up to r = 0.875 and then falls to 0 at r = 1, a soft rim two texels wide in a
            // 32-texel texture. The corners, where r exceeds 1, clamp to 0.
            texture->SetPixel(x, y, {1.0f, 1.0f, 1.0f, Clamp01((1.0f - r) * 8.0f)});
        }
    }
    texture->SetWrap(TextureWrap::Clamp);
    texture->Apply();
    return texture;
}

void BuildWorld(Scene& scene) {
    Node& cameraNode = scene.CreateNode(test_scene::kCamera);
    const Vec3 eye{0.0f, 1.4f, -6.5f};
    // Turns the camera from the eye towards the origin, where the red cube stands.
    cameraNode.GetTransform().SetLocalPositionAndRotation(eye, LookRotation(-eye));
    auto& camera = cameraNode.AddComponent<Camera>();
    camera.SetClearColor({0.42f, 0.62f, 0.82f, 1.0f});
    camera.SetClipPlanes(0.1f, 200.0f);

    // The sun casts soft shadows over the deck; the sky shows where nothing is and the
    // sea fades into the haze at the horizon.
    Node& sunNode = scene.CreateNode("Sun Light");
    // The direction points down, towards +x and away from the camera, so the shapes throw their
    // shadows onto the deck below and behind them.
    sunNode.GetTransform().SetLocalRotation(
        LookRotation(glm::normalize(Vec3(0.35f, -0.75f, 0.55f))));
    auto& sun = sunNode.AddComponent<Light>();
    sun.SetIntensity(1.0f);
    sun.SetCastsShadows(true);
    sun.SetShadowStrength(0.7f);
    // The sphere is 8 metres across. Fitted by FitShadowView to the 1024 texels set below, one
    // texel covers about 8 millimetres; a larger radius needs a higher resolution to keep shadow
    // edges as fine.
    sun.SetShadowArea({{0.0f, -1.0f, 0.5f}, 4.0f});
    sun.SetShadowResolution(1024);
    sun.SetShadowSoftness(0.012f);
    auto& look = scene.CreateNode("Render Settings").AddComponent<RenderSettings>();
    look.SetAmbientColor({0.36f, 0.40f, 0.48f, 1.0f});
    SkyGradient sky;
    sky.top = {0.20f, 0.45f, 0.85f, 1.0f};
    sky.horizon = {0.80f, 0.88f, 0.95f, 1.0f};
    sky.bottom = {0.20f, 0.38f, 0.50f, 1.0f};
    look.SetSky(sky);
    look.SetSkyEnabled(true);
    // The fog takes the sky's horizon colour, so the distant sea melts into the sky. With two
    // different colours an edge would show where the water ends.
    look.SetFog({sky.horizon, 12.0f, 90.0f, 1.0f});
    look.SetFogEnabled(true);

    // A wooden deck under the shapes, to catch their shadows.
    NoiseTextureSettings grain;
    grain.width = grain.height = 64;
    grain.cells = 4;
    grain.octaves = 2;
    grain.low = {0.50f, 0.36f, 0.22f, 1.0f};
    grain.high = {0.66f, 0.50f, 0.32f, 1.0f};
    grain.name = "Wood";
    auto wood = MakeMaterial("Wood", ShadingKind::LitOpaque, Color::White());
    wood->SetTexture(properties::kMainTex, TextureBuilder::Noise(grain, 3u));
    AddShape(scene, "Deck", MeshBuilder::Box({5.0f, 0.25f, 3.2f}), {0.0f, -1.75f, 0.4f}, wood);

    // Flat-shaded props painted by vertex colours: a rock and a buoy.
    Mesh rock = *MeshBuilder::Sphere(0.35f, 7, 5);
    for (Vec3& p : rock.positions) {
        // A repeatable pseudo-random number made from the position alone, so vertices that share a
        // position move together and the surface does not split. Its fractional part, from 0 to 1,
        // scales the distance from the centre by 0.8 to 1.2: the radius of 0.35 ends between 0.28
        // and 0.42, and a fraction of 0.25 gives 0.315.
        const float key = std::sin(p.x * 41.0f + p.y * 17.0f + p.z * 29.0f) * 9137.0f;
        p *= 0.8f + 0.4f * (key - std::floor(key));
    }
    // One colour for each vertex, set before FlatShaded receives the mesh.
    rock.colors.assign(rock.VertexCount(), {0.55f, 0.53f, 0.5f, 1.0f});
    // White leaves the vertex colours untinted. The rock and the buoy share this material, so a
    // change to it shows on both.
    auto paint = MakeMaterial("Paint", ShadingKind::LitOpaque, Color::White());
    AddShape(scene, "Rock", MeshBuilder::FlatShaded(rock), {-1.95f, -1.4f, 0.2f}, paint);
    // Each part brings its own mesh, placement and colour. Merging them lets a single renderer
    // draw the buoy. Its ball, of radius 0.3 and centred at y = -2.15, floats about half sunk in
    // the sea at -2.2.
    const MeshInstance buoyParts[] = {
        {MeshBuilder::Sphere(0.3f, 10, 6), Mat4(1.0f), {0.85f, 0.2f, 0.15f, 1.0f}},
        {MeshBuilder::Cone(0.12f, 0.35f, 8),
         glm::translate(Mat4(1.0f), Vec3(0.0f, 0.4f, 0.0f)),
         {0.95f, 0.95f, 0.9f, 1.0f}}};
    AddShape(scene, "Buoy", MeshBuilder::FlatShaded(*MeshBuilder::Merge(buoyParts)),
             {-1.05f, -2.15f, -2.1f}, paint);

    // The red cube at the centre of the view, turning about its own tilted axis.
    MeshRenderer& cube =
        AddShape(scene, test_scene::kRedCube, MeshBuilder::Box(Vec3(1.1f)), Vec3(0.0f),
                 MakeMaterial("Red", ShadingKind::LitOpaque, {0.85f, 0.08f, 0.06f, 1.0f}));
    cube.GetTransform().SetLocalEulerAngles({-20.0f, 30.0f, 0.0f});
    cube.GetNode().AddComponent<Spinner>(Vec3(0.0f, 1.0f, 0.0f), 25.0f);

    AddShape(scene, "Blue Sphere", MeshBuilder::Sphere(0.5f, 32, 20), {-1.3f, 1.3f, 1.0f},
             MakeMaterial("Blue", ShadingKind::LitOpaque, {0.15f, 0.35f, 0.9f, 1.0f}));

    // A find: clean bronze under a patchy coat of corrosion (its alpha 0.8) and a dirt
    // layer over both, blended by the dirt's alpha.
    NoiseTextureSettings dirtLook;
    dirtLook.width = dirtLook.height = 128;
    dirtLook.cells = 6;
    dirtLook.octaves = 3;
    // A blend from -1 to 2 passes 0 a third of the way along and 1 at two thirds, so low noise is
    // bare, high noise is solid dirt and only the middle third is see-through. A range of 0 to 1
    // would give a thin veil nearly everywhere instead of patches.
    dirtLook.low = {0.30f, 0.22f, 0.12f, -1.0f};  // alpha clamps to 0: bare patches
    dirtLook.high = {0.36f, 0.26f, 0.14f, 2.0f};
    dirtLook.name = "Dirt";
    auto dirt = MakeMaterial("Dirt", ShadingKind::LitOpaque, Color::White());
    dirt->SetTexture(properties::kMainTex, TextureBuilder::Noise(dirtLook, 7u));
    NoiseTextureSettings rustLook;
    rustLook.width = rustLook.height = 128;
    rustLook.cells = 5;
    rustLook.octaves = 3;
    // The lower start of -1.6 moves the point where alpha leaves 0 to about 0.44 of the way,
    // against 0.33 for the dirt, so the corrosion leaves more of the metal bare.
    rustLook.low = {0.22f, 0.45f, 0.36f, -1.6f};
    rustLook.high = {0.35f, 0.55f, 0.42f, 2.0f};
    rustLook.name = "Corrosion";
    auto bronze = MakeMaterial("Bronze", ShadingKind::LitCoated, {1.0f, 1.0f, 1.0f, 0.8f});
    bronze->SetTexture(properties::kMainTex, TextureBuilder::Noise(rustLook, 5u));
    // The metal's own colour, seen where the corrosion texture is bare.
    bronze->SetColor(properties::kUnderColor, {0.85f, 0.6f, 0.28f, 1.0f});
    bronze->SetColor(properties::kSpecColor, {0.7f, 0.55f, 0.35f, 1.0f});
    bronze->SetFloat(properties::kShininess, 40.0f);
    MeshRenderer& find = AddShape(scene, "Dirty Find", MeshBuilder::Cylinder(0.35f, 1.0f, 32),
                                  {1.3f, 1.2f, 0.8f}, bronze);
    // The list replaces the renderer's materials, so the bronze is passed again. It comes first
    // because the dirt has to lie over it.
    find.SetSharedMaterials({find.SharedMaterial(), dirt});
    find.GetNode().AddComponent<Spinner>(Vec3(0.0f, 1.0f, 0.0f), -15.0f);

    MeshRenderer& torus = AddShape(
        scene, "Gold Ring", MeshBuilder::Torus(0.45f, 0.14f, 40, 16), {-1.2f, -1.0f, -0.4f},
        MakeMaterial("Gold", ShadingKind::LitOpaque, {0.95f, 0.75f, 0.2f, 1.0f}));
    // The gold material was made for this renderer alone, so changing it through the shared
    // pointer affects no other shape.
    torus.SharedMaterial()->SetColor(properties::kEmissionColor, {0.15f, 0.1f, 0.0f, 1.0f});
    torus.SharedMaterial()->SetColor(properties::kSpecColor, {1.0f, 0.9f, 0.6f, 1.0f});
    torus.GetTransform().SetLocalEulerAngles({60.0f, 0.0f, 0.0f});
    torus.GetNode().AddComponent<Spinner>(Vec3(0.0f, 1.0f, 0.0f), 40.0f);

    AddShape(scene, "Glass Sphere", MeshBuilder::Sphere(0.55f, 32, 20), {1.2f, -1.0f, -0.8f},
             MakeMaterial("Glass", ShadingKind::LitTransparent, {0.3f, 0.9f, 0.8f, 0.45f}));

    // The sea: see-through, mirroring the sky towards the horizon, its texture drifting
    // for ever.
    NoiseTextureSettings seaLook;
    seaLook.width = seaLook.height = 128;
    seaLook.cells = 8;
    seaLook.octaves = 2;
    seaLook.low = {0.55f, 0.75f, 0.85f, 1.0f};
    seaLook.high = Color::White();
    seaLook.name = "Sea";
    auto sea = MakeMaterial("Sea", ShadingKind::Water, {0.12f, 0.38f, 0.58f, 0.85f});
    sea->SetTexture(properties::kMainTex, TextureBuilder::Noise(seaLook, 11u));
    sea->SetTextureScale(properties::kMainTex, {30.0f, 30.0f});
    // Centred 80 metres ahead, so more of the plane lies in front of the camera than behind it.
    MeshRenderer& water =
        AddShape(scene, "Sea", MeshBuilder::Plane({200.0f, 200.0f}), {0.0f, -2.2f, 80.0f}, sea);
    // Every 30 seconds the offset grows by one texture width and half a height. Incremental loops
    // carry on from the last end value; a plain restart would jump by half a texture, since 0.5 is
    // not a whole repeat. Linear easing keeps the speed the same across the join.
    tweens::TextureOffset(water, sea, {1.0f, 0.5f}, 30.0f)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);

    // A quad whose texture is repainted every frame.
    auto pattern = std::make_shared<Texture2D>(64, 64, false, "Pattern");
    pattern->SetFilter(TextureFilter::Bilinear);
    pattern->SetWrap(TextureWrap::Clamp);
    auto patternLook = MakeMaterial("Pattern", ShadingKind::Unlit, Color::White());
    patternLook->SetTexture(properties::kMainTex, pattern);
    MeshRenderer& quad = AddShape(scene, test_scene::kChangingQuad, MeshBuilder::Quad({1.8f, 1.1f}),
                                  {0.0f, 2.4f, 1.5f}, patternLook);
    // The component and the material hold the same texture, so what is painted into it appears on
    // the quad without touching the material. The unlit shading shows those colours whatever the
    // sun does.
    quad.GetNode().AddComponent<PatternTexture>(pattern);

    Node& lineNode = scene.CreateNode(test_scene::kLine);
    auto& line = lineNode.AddComponent<LineRenderer>();
    line.SetStartWidth(0.05f);
    line.SetEndWidth(0.12f);
    line.SetColor({1.0f, 0.85f, 0.1f, 1.0f});
    // At z = -1.6 the line runs between the camera and the red cube, crossing in front of it.
    lineNode.AddComponent<WaveLine>(Vec3(-1.9f, -0.35f, -1.6f), Vec3(1.9f, -0.35f, -1.6f), 48,
                                    0.12f, 1.3f);

    Node& sunDisc = scene.CreateNode("Sun Sprite");
    sunDisc.GetTransform().SetLocalPosition({-2.3f, 3.3f, 8.0f});
    auto& sprite = sunDisc.AddComponent<SpriteRenderer>();
    sprite.SetTexture(DiscTexture(32));
    sprite.SetColor({1.0f, 0.95f, 0.7f, 1.0f});
    sprite.SetSize({0.9f, 0.9f});

    ParticleSettings fountain;
    fountain.main.durationSeconds = 2.0f;
    fountain.main.startLifetime = FloatRange::Between(1.2f, 1.8f);
    fountain.main.startSpeed = FloatRange::Between(2.0f, 2.8f);
    fountain.main.startSize = FloatRange::Between(0.08f, 0.16f);
    fountain.main.startColor =
        ColorRange::Between({1.0f, 0.8f, 0.3f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
    fountain.main.gravityModifier = 0.35f;
    // At 60 a second and at most 1.8 seconds of life, about 108 particles are alive at once, so
    // the limit does not cut the stream short. Raise it along with the rate or the lifetime.
    fountain.main.maxParticles = 200;
    fountain.main.simulationSpace = SimulationSpace::World;
    fountain.emission.rateOverTime = 60.0f;
    fountain.shape.type = EmitterShape::Cone;
    fountain.shape.angleDegrees = 12.0f;
    fountain.shape.radius = 0.05f;
    // Fading to clear, together with the shrinking below, keeps particles from vanishing abruptly
    // when their life ends.
    fountain.colorOverLifetime = {true, Color::White(), {1.0f, 1.0f, 1.0f, 0.0f}};
    fountain.sizeOverLifetime = {true, 1.0f, 0.4f};
    Node& fountainNode = scene.CreateNode(test_scene::kParticles);
    // The fountain faces straight up, so the usual up vector would be parallel to the forward one
    // and fix no rotation about it. The z axis serves as up instead.
    fountainNode.GetTransform().SetLocalPositionAndRotation(
        {-0.9f, -1.6f, -1.0f}, LookRotation(Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f)));
    fountainNode.AddComponent<ParticleSystem>(fountain);
}

// The top elements are stacked by hand, each placed by its distance from the canvas's upper edge,
// so changing one height means moving those below it. The button hangs from the lower edge and is
// independent of them.
void BuildInterface(Scene& scene) {
    Node& canvasNode = scene.CreateNode("Canvas");
    canvasNode.AddComponent<Canvas>();  // 1080 x 1920 reference, fitting the width

    // Stretched across the top edge: on the 1080-unit reference width, -80 leaves a panel 1000
    // wide with margins of 40. It covers 50 to 200 units below the top.
    Node& panel = AddRect(scene, "Title Panel", canvasNode, {0.0f, 1.0f}, {1.0f, 1.0f},
                          {0.5f, 1.0f}, {0.0f, -50.0f}, {-80.0f, 150.0f});
    auto& panelImage = panel.AddComponent<Image>();
    panelImage.SetColor({0.05f, 0.08f, 0.14f, 0.85f});
    panelImage.SetRaycastTarget(false);
    AddLabel(scene, test_scene::kTitle, panel, "Seafinds renderer test", 64.0f);

    // Starts 240 units down, 40 below the title panel, and ends at 300. Its width on the reference
    // canvas is 1080 - 200 = 880.
    Node& back = AddRect(scene, test_scene::kFillBack, canvasNode, {0.0f, 1.0f}, {1.0f, 1.0f},
                         {0.5f, 1.0f}, {0.0f, -240.0f}, {-200.0f, 60.0f});
    auto& backImage = back.AddComponent<Image>();
    backImage.SetColor({0.1f, 0.1f, 0.15f, 1.0f});
    backImage.SetRaycastTarget(false);
    // Inset by 6 units on each side, so the back shows as a border. That makes it 868 by 48, and
    // the half fill below covers 434 of the width.
    Node& fill = AddRect(scene, test_scene::kHalfFill, back, {0.0f, 0.0f}, {1.0f, 1.0f},
                         {0.5f, 0.5f}, {0.0f, 0.0f}, {-12.0f, -12.0f});
    auto& fillImage = fill.AddComponent<Image>();
    fillImage.SetColor({0.25f, 0.85f, 0.35f, 1.0f});
    fillImage.SetType(ImageType::Filled);
    fillImage.SetFillMethod(FillMethod::Horizontal);
    fillImage.SetFillOrigin(0);
    fillImage.SetFillAmount(0.5f);
    fillImage.SetRaycastTarget(false);

    // Both anchors meet at the top right corner, so the size is taken as it stands: a 140-unit
    // square, 60 from the right edge and 40 below the bar.
    Node& radial = AddRect(scene, "Radial Fill", canvasNode, {1.0f, 1.0f}, {1.0f, 1.0f},
                           {1.0f, 1.0f}, {-60.0f, -340.0f}, {140.0f, 140.0f});
    auto& radialImage = radial.AddComponent<Image>();
    radialImage.SetColor({1.0f, 0.8f, 0.2f, 0.9f});
    radialImage.SetType(ImageType::Filled);
    radialImage.SetFillMethod(FillMethod::Radial360);
    radialImage.SetFillOrigin(2);
    radialImage.SetRaycastTarget(false);
    radial.AddComponent<FillSweep>(4.0f);

    const Color idle{0.12f, 0.45f, 0.8f, 1.0f};
    const Color pressed{0.85f, 0.35f, 0.15f, 1.0f};
    Node& buttonNode = AddRect(scene, test_scene::kButton, canvasNode, {0.5f, 0.0f}, {0.5f, 0.0f},
                               {0.5f, 0.0f}, {0.0f, 120.0f}, {520.0f, 150.0f});
    // Unlike the other images, this one is not taken out of raycasting: the button has to be hit
    // by the pointer.
    auto& buttonImage = buttonNode.AddComponent<Image>();
    buttonImage.SetColor(idle);
    auto& button = buttonNode.AddComponent<Button>();
    Text& label = AddLabel(scene, test_scene::kButtonLabel, buttonNode, "Tap me", 60.0f);
    // Added after the label and the image because it takes a Ref to both. It also receives the
    // idle colour already set on the image, so the first look and the one it knows as idle agree.
    auto& counter = buttonNode.AddComponent<ClickCounter>(Ref<Text>(label), Ref<Image>(buttonImage),
                                                          idle, pressed);
    button.AddListener(Ref<ClickCounter>(counter), &ClickCounter::OnClick);
}

}  // namespace

// Nothing here checks what the scene already holds, so a second call on the same scene adds
// everything again.
void BuildTestScene(engine::Scene& scene) {
    BuildWorld(scene);
    BuildInterface(scene);
}

}  // namespace render
