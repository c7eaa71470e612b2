// Lines, particles and sprites on screen: strips that face the camera with their widths,
// billboards, and the sprites' sorting order. The look of the world: distance fog, the
// sky, vertex colours, the sea catching the sun and mirroring the sky, coated surfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/graphics/Light.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/graphics/TextureBuilder.h"
#include "engine/particles/ParticleSystem.h"
#include "render/CaseName.h"
#include "render/RenderFixture.h"

namespace render::test {
namespace {

using namespace engine;

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};

bool Greenish(Rgba p) {
    return p.g > 150 && p.r < 60 && p.b < 60;
}

using ScenePassTest = RenderFixture;

TEST_F(ScenePassTest, LineIsAStripOfItsWidthsFacingTheCamera) {
    OrthographicCamera();
    Node& node = Scene().CreateNode("Line");
    auto& line = node.AddComponent<LineRenderer>();
    const Vec3 ends[] = {{-2.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}};
    line.SetPositions(ends);
    line.SetWidth(0.2f);  // 20 pixels: rows 90 to 110
    line.SetColor(kGreen);
    Draw();
    EXPECT_TRUE(Greenish(At(100, 100))) << At(100, 100);
    EXPECT_TRUE(Greenish(At(100, 92))) << At(100, 92);
    EXPECT_TRUE(Greenish(At(100, 108))) << At(100, 108);
    EXPECT_EQ(At(100, 86), kBlack);
    EXPECT_EQ(At(100, 114), kBlack);

    // 0.4 m at the start to 0 at the end: 0.28 m across at x = -0.8, 0.12 m at x = 0.8.
    line.SetStartWidth(0.4f);
    line.SetEndWidth(0.0f);
    Draw();
    EXPECT_TRUE(Greenish(At(20, 111))) << At(20, 111);
    EXPECT_EQ(At(180, 111), kBlack);
    EXPECT_TRUE(Greenish(At(180, 103))) << At(180, 103);
}

TEST_F(ScenePassTest, LineRunningAwayFromTheCameraStillShowsItsWidth) {
    // Seen along its own length a flat ribbon would vanish; a camera-facing strip does not.
    Node& eye = Scene().CreateNode("Camera");
    eye.GetTransform().SetLocalPosition({0.0f, 0.0f, -5.0f});
    Camera& camera = eye.AddComponent<Camera>();
    camera.SetClearColor(Color::Black());
    Node& node = Scene().CreateNode("Line");
    auto& line = node.AddComponent<LineRenderer>();
    const Vec3 points[] = {{0.3f, -0.3f, 0.0f}, {0.3f, -0.3f, 10.0f}};
    line.SetPositions(points);
    line.SetWidth(0.1f);
    line.SetColor(kGreen);
    Draw();
    const Vec3 near = camera.WorldToScreenPoint({0.3f, -0.3f, 1.0f}, Width(), Height());
    EXPECT_TRUE(Greenish(At(static_cast<int>(near.x), static_cast<int>(near.y))))
        << At(static_cast<int>(near.x), static_cast<int>(near.y));
}

TEST_F(ScenePassTest, LineInLocalSpaceMovesWithItsNode) {
    OrthographicCamera();
    Node& node = Scene().CreateNode("Line");
    node.GetTransform().SetLocalPosition({0.0f, 0.5f, 0.0f});
    auto& line = node.AddComponent<LineRenderer>();
    line.SetUseWorldSpace(false);
    const Vec3 ends[] = {{-2.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}};
    line.SetPositions(ends);
    line.SetWidth(0.1f);
    line.SetColor(kGreen);
    Draw();
    EXPECT_TRUE(Greenish(At(100, 150))) << At(100, 150);
    EXPECT_EQ(At(100, 100), kBlack);
}

TEST_F(ScenePassTest, ParticlesAreBillboardsFacingTheCamera) {
    // The camera looks at the particle from 60 degrees round: a quad fixed in the xy
    // plane would show at half its width, a billboard at its whole size.
    const Vec3 eye{-10.0f * 0.8660254f, 0.0f, -10.0f * 0.5f};
    Node& cameraNode = Scene().CreateNode("Camera");
    cameraNode.GetTransform().SetLocalPositionAndRotation(eye, LookRotation(-eye));
    Camera& camera = cameraNode.AddComponent<Camera>();
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(1.0f);
    camera.SetClearColor(Color::Black());

    ParticleSettings one;
    one.main.looping = false;
    one.main.durationSeconds = 1.0f;
    one.main.startLifetime = FloatRange::Constant(10.0f);
    one.main.startSpeed = FloatRange::Constant(0.0f);
    one.main.startSize = FloatRange::Constant(0.5f);  // 50 pixels across
    one.main.startColor = ColorRange::Constant(kGreen);
    one.main.simulationSpace = SimulationSpace::World;
    one.emission.rateOverTime = 0.0f;
    one.emission.bursts = {{0.0f, 1}};
    one.shape.type = EmitterShape::Point;
    Scene().CreateNode("Effect").AddComponent<ParticleSystem>(one);
    StepAndDraw();

    EXPECT_TRUE(Greenish(At(100, 100))) << At(100, 100);
    EXPECT_TRUE(Greenish(At(115, 100))) << "0.15 m right of centre: " << At(115, 100);
    EXPECT_TRUE(Greenish(At(100, 115))) << At(100, 115);
    EXPECT_EQ(At(130, 100), kBlack) << "round, not square: beyond its radius";
    EXPECT_EQ(At(120, 120), kBlack) << "the corner of its quad is clear";
}

// Two overlapping sprites: the sorting order decides which is on top; equal orders go
// back to front.
struct SpriteOrderCase {
    const char* name;
    int nearOrder;
    int farOrder;
    bool nearOnTop;
};

void PrintTo(const SpriteOrderCase& c, std::ostream* out) {
    *out << c.name;
}

class SpriteOrderTest : public RenderFixture,
                        public ::testing::WithParamInterface<SpriteOrderCase> {};

TEST_P(SpriteOrderTest, SortingOrderThenDepthDecideWhatIsOnTop) {
    const SpriteOrderCase& c = GetParam();
    OrthographicCamera();
    const auto sprite = [this](const char* name, float z, int order, Color color) {
        Node& node = Scene().CreateNode(name);
        node.GetTransform().SetLocalPosition({0.0f, 0.0f, z});
        auto& s = node.AddComponent<SpriteRenderer>();
        s.SetColor(color);
        s.SetSize({1.0f, 1.0f});
        s.SetSortingOrder(order);
    };
    sprite("Near", -1.0f, c.nearOrder, {1, 0, 0, 1});
    sprite("Far", 1.0f, c.farOrder, {0, 0, 1, 1});
    Draw();
    const Rgba expected = c.nearOnTop ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
    EXPECT_EQ(At(100, 100), expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteOrderTest,
    ::testing::Values(SpriteOrderCase{"SameOrderNearOnTop", 0, 0, true},
                      SpriteOrderCase{"HigherOrderWinsFromBehind", 0, 1, false},
                      SpriteOrderCase{"HigherOrderInFront", 2, -1, true}),
    [](const ::testing::TestParamInfo<SpriteOrderCase>& p) { return p.param.name; });

TEST_F(ScenePassTest, SpriteShowsItsTextureTintedByItsColour) {
    OrthographicCamera();
    auto texture = std::make_shared<Texture2D>(2, 1, false, "Halves");
    texture->SetPixel(0, 0, Color::White());
    texture->SetPixel(1, 0, Color::Clear());
    texture->SetFilter(TextureFilter::Point);
    texture->Apply(false);
    Node& node = Scene().CreateNode("Sprite");
    auto& sprite = node.AddComponent<SpriteRenderer>();
    sprite.SetTexture(texture);
    sprite.SetColor({1.0f, 1.0f, 0.0f, 1.0f});
    sprite.SetSize({2.0f, 2.0f});
    Draw();
    EXPECT_EQ(At(50, 100), (Rgba{255, 255, 0, 255}));
    EXPECT_EQ(At(150, 100), kBlack) << "transparent texels show what is behind";
}

// Lit materials seen under white ambient light and no lamp show their albedo as it is.
void PlainLight(engine::Scene& scene) {
    scene.CreateNode("Settings").AddComponent<RenderSettings>().SetAmbientColor(Color::White());
}

MaterialPtr Surface(ShadingKind kind, Color color) {
    auto material = std::make_shared<Material>(ToString(kind), kind);
    material->SetColor(properties::kColor, color);
    // Nothing but the albedo: no highlight, no mirrored sky.
    material->SetColor(properties::kSpecColor, Color::Black());
    material->SetFloat(properties::kReflectivity, 0.0f);
    return material;
}

// Three quads at 5, 20 and 50 m from the eye, fog from 10 to 30 m: the near one as it
// is, the middle one halfway to the fog colour, the far one all fog.
class FogTest : public RenderFixture, public ::testing::WithParamInterface<ShadingKind> {};

TEST_P(FogTest, DistantSurfacesBlendTowardTheFogColour) {
    const ShadingKind kind = GetParam();
    OrthographicCamera();  // the eye at z = -10
    auto& settings = Scene().CreateNode("Look").AddComponent<RenderSettings>();
    settings.SetAmbientColor(Color::White());
    const Color fogColor{0.8f, 0.9f, 1.0f, 1.0f};
    settings.SetFog({fogColor, 10.0f, 30.0f, 1.0f});
    settings.SetFogEnabled(true);
    const Color red{1.0f, 0.0f, 0.0f, 1.0f};
    const float z[] = {-5.0f, 10.0f, 40.0f};
    for (int i = 0; i < 3; ++i) {
        Quad("Quad", {-0.6f + 0.6f * i, 0.0f, z[i]}, Vec2(0.4f), Surface(kind, red));
    }
    Draw();
    const auto expected = [&](float share) { return ToRgba(red + (fogColor - red) * share); };
    EXPECT_TRUE(Near(At(ScreenOf({-0.6f, 0.0f})), expected(0.0f))) << At(ScreenOf({-0.6f, 0.0f}));
    EXPECT_TRUE(Near(At(ScreenOf({0.0f, 0.0f})), expected(0.5f))) << At(ScreenOf({0.0f, 0.0f}));
    EXPECT_TRUE(Near(At(ScreenOf({0.6f, 0.0f})), expected(1.0f))) << At(ScreenOf({0.6f, 0.0f}));

    settings.SetFogEnabled(false);
    Draw();
    EXPECT_TRUE(Near(At(ScreenOf({0.6f, 0.0f})), ToRgba(red))) << "no fog: as it is";
}

TEST_P(FogTest, LongSurfaceWhoseMiddleIsClearIsStillFoggedWhereItReachesIn) {
    // A strip 30 m long turned nearly edge-on to the eye: its middle lies nearer than
    // the fog's start, its far end well beyond it. It is fogged by distance all along.
    const ShadingKind kind = GetParam();
    OrthographicCamera();  // the eye at z = -10
    auto& settings = Scene().CreateNode("Look").AddComponent<RenderSettings>();
    settings.SetAmbientColor(Color::White());
    const Color fogColor{0.8f, 0.9f, 1.0f, 1.0f};
    settings.SetFog({fogColor, 10.0f, 30.0f, 1.0f});
    settings.SetFogEnabled(true);
    const Color red{1.0f, 0.0f, 0.0f, 1.0f};
    MeshRenderer& strip = Quad("Strip", {0.0f, 0.0f, -1.5f}, {30.0f, 0.5f}, Surface(kind, red));
    strip.GetTransform().SetLocalEulerAngles({0.0f, 86.0f, 0.0f});
    Draw();
    const Mat4& model = strip.GetTransform().LocalToWorldMatrix();
    const Vec3 eye{0.0f, 0.0f, -10.0f};
    int checked = 0;
    for (const float u : {-10.0f, -4.0f, 4.0f, 10.0f}) {
        const Vec3 p = Vec3(model * Vec4(u, 0.0f, 0.0f, 1.0f));
        if (p.z < eye.z + 1.0f) continue;  // behind the eye or at its near plane
        const float share = Clamp01((glm::distance(p, eye) - 10.0f) / 20.0f);
        const Rgba seen = At(ScreenOf({p.x, p.y}));
        EXPECT_TRUE(Near(seen, ToRgba(red + (fogColor - red) * share), 4))
            << "at " << glm::distance(p, eye) << " m: " << seen;
        ++checked;
    }
    EXPECT_EQ(checked, 3) << "the strip's far half and the middle are in view";
}

INSTANTIATE_TEST_SUITE_P(Kinds, FogTest,
                         ::testing::Values(ShadingKind::Unlit, ShadingKind::LitOpaque,
                                           ShadingKind::Water),
                         [](const ::testing::TestParamInfo<ShadingKind>& kind) {
                             return std::string(ToString(kind.param));
                         });

TEST_F(ScenePassTest, LinesAndParticlesAreFoggedToo) {
    OrthographicCamera();
    auto& settings = Scene().CreateNode("Look").AddComponent<RenderSettings>();
    const Color fogColor{0.2f, 0.4f, 0.9f, 1.0f};
    settings.SetFog({fogColor, 10.0f, 30.0f, 1.0f});
    settings.SetFogEnabled(true);
    Node& node = Scene().CreateNode("Far Line");
    auto& line = node.AddComponent<LineRenderer>();
    const Vec3 ends[] = {{-2.0f, 0.0f, 40.0f}, {2.0f, 0.0f, 40.0f}};
    line.SetPositions(ends);
    line.SetWidth(0.2f);
    line.SetColor(kGreen);
    Draw();
    EXPECT_TRUE(Near(At(100, 100), ToRgba(fogColor))) << At(100, 100);
}

// A perspective camera at the origin looking along `forward`.
Camera& LookingAlong(engine::Scene& scene, Vec3 forward, Vec3 up = Vec3(0, 1, 0)) {
    Node& node = scene.CreateNode("Camera");
    node.GetTransform().SetLocalRotation(LookRotation(forward, up));
    Camera& camera = node.AddComponent<Camera>();
    camera.SetClearColor({1.0f, 0.0f, 1.0f, 1.0f});  // must never show while the sky is on
    camera.SetFieldOfView(30.0f);
    return camera;
}

struct SkyCase {
    const char* name;
    Vec3 forward;
    Vec3 up;
    Color SkyGradient::*expected;
};

void PrintTo(const SkyCase& c, std::ostream* out) {
    *out << c.name;
}

class SkyTest : public RenderFixture, public ::testing::WithParamInterface<SkyCase> {};

TEST_P(SkyTest, SkyShowsItsGradientWhereNothingIsDrawn) {
    const SkyCase& c = GetParam();
    SkyGradient sky;
    sky.top = {0.1f, 0.3f, 0.9f, 1.0f};
    sky.horizon = {0.9f, 0.9f, 0.8f, 1.0f};
    sky.bottom = {0.2f, 0.5f, 0.3f, 1.0f};
    auto& settings = Scene().CreateNode("Look").AddComponent<RenderSettings>();
    settings.SetSky(sky);
    settings.SetSkyEnabled(true);
    LookingAlong(Scene(), c.forward, c.up);
    Draw();
    const Rgba expected = ToRgba(sky.*c.expected);
    EXPECT_TRUE(Near(At(100, 100), expected, 2)) << c.name << ": " << At(100, 100);
    // Off the centre the gradient moves on: towards the top when looking at the horizon.
    if (c.expected == &SkyGradient::horizon) {
        const Rgba above = At(100, 190);
        EXPECT_LT(above.r, expected.r - 20) << "towards the top above the horizon: " << above;
        EXPECT_GT(above.b, above.r) << above;
        const Rgba below = At(100, 10);
        EXPECT_LT(below.r, expected.r - 20) << "towards the bottom below it: " << below;
        EXPECT_GT(below.g, below.b) << below;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Directions, SkyTest,
    ::testing::Values(SkyCase{"StraightUpIsTheTop", {0, 1, 0}, {0, 0, 1}, &SkyGradient::top},
                      SkyCase{
                          "StraightDownIsTheBottom", {0, -1, 0}, {0, 0, 1}, &SkyGradient::bottom},
                      SkyCase{"LevelIsTheHorizon", {0, 0, 1}, {0, 1, 0}, &SkyGradient::horizon}),
    CaseName());

TEST_F(ScenePassTest, SkyStaysBehindWhatIsDrawnAndBehindTheSea) {
    SkyGradient sky;
    sky.top = sky.horizon = sky.bottom = {0.1f, 0.3f, 0.9f, 1.0f};
    auto& settings = Scene().CreateNode("Look").AddComponent<RenderSettings>();
    settings.SetAmbientColor(Color::White());
    settings.SetSky(sky);
    settings.SetSkyEnabled(true);
    OrthographicCamera({1.0f, 0.0f, 1.0f, 1.0f});
    Quad("Red", {-0.5f, 0.0f, 0.0f}, Vec2(0.5f), Unlit({1, 0, 0, 1}));
    // See-through water in front of the sky blends over it.
    Quad("Sea", {0.5f, 0.0f, 0.0f}, Vec2(0.5f), Surface(ShadingKind::Water, {0, 1, 0, 0.5f}));
    Draw();
    EXPECT_EQ(At(ScreenOf({-0.5f, 0.0f})), (Rgba{255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(ScreenOf({0.5f, 0.0f})), ToRgba({0.05f, 0.65f, 0.45f, 1.0f})))
        << At(ScreenOf({0.5f, 0.0f}));
    EXPECT_TRUE(Near(At(10, 10), ToRgba(sky.top))) << At(10, 10);
}

TEST_F(ScenePassTest, VertexColoursMultiplyTheMaterialsColour) {
    OrthographicCamera();
    PlainLight(Scene());
    // A flat-shaded prop of two halves painted by vertex colours, left (1, 0.5, 1) and
    // right (0.5, 1, 0), once unlit (top) and once lit (bottom).
    const MeshPtr quad = MeshBuilder::Quad(Vec2(1.0f));
    const MeshInstance halves[] = {
        {quad, glm::translate(Mat4(1.0f), Vec3(-0.5f, 0, 0)), {1.0f, 0.5f, 1.0f, 1.0f}},
        {quad, glm::translate(Mat4(1.0f), Vec3(0.5f, 0, 0)), {0.5f, 1.0f, 0.0f, 1.0f}}};
    const MeshPtr prop = MeshBuilder::FlatShaded(*MeshBuilder::Merge(halves));
    const std::pair<ShadingKind, float> rows[] = {{ShadingKind::Unlit, 0.5f},
                                                  {ShadingKind::LitOpaque, -0.5f}};
    for (const auto& [kind, y] : rows) {
        Quad(ToString(kind), {0.0f, y, 0.0f}, Vec2(1.0f), Surface(kind, {0.8f, 0.8f, 1.0f, 1.0f}))
            .SetMesh(prop);
    }
    Draw();
    for (const auto& [kind, y] : rows) {
        EXPECT_TRUE(Near(At(ScreenOf({-0.5f, y})), ToRgba({0.8f, 0.4f, 1.0f, 1.0f})))
            << ToString(kind) << ": " << At(ScreenOf({-0.5f, y}));
        EXPECT_TRUE(Near(At(ScreenOf({0.5f, y})), ToRgba({0.4f, 0.8f, 0.0f, 1.0f})))
            << ToString(kind) << ": " << At(ScreenOf({0.5f, y}));
    }
}

// The sea seen from 2 m up, the sun low ahead travelling towards the camera: its mirror
// image lies on the water 6.7 m ahead, where the camera looks.
class WaterTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        Scene()
            .CreateNode("Settings")
            .AddComponent<RenderSettings>()
            .SetAmbientColor({0.3f, 0.3f, 0.3f, 1.0f});
        const Vec3 eye{0.0f, 2.0f, -10.0f};
        const Vec3 glint{0.0f, 0.0f, -10.0f + 2.0f / std::tan(std::atan2(0.3f, 1.0f))};
        Node& cameraNode = Scene().CreateNode("Camera");
        cameraNode.GetTransform().SetLocalPositionAndRotation(eye, LookRotation(glint - eye));
        camera = &cameraNode.AddComponent<Camera>();
        camera->SetClearColor({0.6f, 0.75f, 0.9f, 1.0f});
        Node& sunNode = Scene().CreateNode("Sun");
        sunNode.GetTransform().SetLocalRotation(LookRotation(Vec3(0.0f, -0.3f, -1.0f)));
        sun = &sunNode.AddComponent<Light>();
        glintOnScreen = camera->WorldToScreenPoint(glint, Width(), Height());
    }
    MeshRenderer& Sea(MaterialPtr material) {
        Node& node = Scene().CreateNode("Sea");
        auto& drawer = node.AddComponent<MeshRenderer>();
        drawer.SetMesh(MeshBuilder::Plane({60.0f, 60.0f}));
        drawer.SetSharedMaterial(std::move(material));
        return drawer;
    }
    static int Brightness(Rgba p) { return p.r + p.g + p.b; }

    Camera* camera = nullptr;
    Light* sun = nullptr;
    Vec3 glintOnScreen{0.0f};
};

TEST_F(WaterTest, WaterGetsBrighterTowardTheSunsReflection) {
    auto sea = std::make_shared<Material>("Sea", ShadingKind::Water);
    sea->SetColor(properties::kColor, {0.1f, 0.3f, 0.5f, 0.9f});
    Sea(sea);
    Draw();
    const int x = static_cast<int>(glintOnScreen.x);
    const int y = static_cast<int>(glintOnScreen.y);
    ASSERT_NEAR(x, Width() / 2, 1);
    const int glint = Brightness(At(x, y));
    EXPECT_GT(glint, 600) << "the sun's image is nearly white: " << At(x, y);
    // Along the row and down the column the water darkens away from the sun's image.
    int previous = glint;
    for (const int dx : {5, 10, 20}) {
        const int here = Brightness(At(x + dx, y));
        EXPECT_LT(here, previous) << dx << " pixels aside: " << At(x + dx, y);
        previous = here;
    }
    EXPECT_LT(Brightness(At(x + 40, y)), glint - 200) << At(x + 40, y);
    EXPECT_LT(Brightness(At(x, y - 60)), glint - 200) << At(x, y - 60);

    // The same colour lit as a plain transparent surface has no such spot.
    sea->SetKind(ShadingKind::LitTransparent);
    Draw();
    EXPECT_LT(Brightness(At(x, y)), Brightness(At(x + 90, y)) + 6) << At(x, y);
}

TEST_F(WaterTest, WaterMirrorsTheSkyMoreAtGrazingAngles) {
    // The sun behind the camera: no highlight ahead, only the mirrored sky, which grows
    // towards the horizon (flatter views) and is absent where the reflectivity is 0.
    sun->GetTransform().SetLocalRotation(LookRotation(Vec3(0.0f, -0.5f, 1.0f)));
    auto sea = std::make_shared<Material>("Sea", ShadingKind::Water);
    sea->SetColor(properties::kColor, {0.05f, 0.2f, 0.3f, 1.0f});
    Sea(sea);
    Draw();
    // Points of the water 4, 10 and 40 m ahead of the camera.
    const auto row = [this](float ahead) {
        const Vec3 p = camera->WorldToScreenPoint({0.0f, 0.0f, -10.0f + ahead}, Width(), Height());
        return At(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    const int near = Brightness(row(4.0f));
    const int middle = Brightness(row(10.0f));
    const int far = Brightness(row(40.0f));
    EXPECT_LT(near, middle) << row(4.0f) << " " << row(10.0f);
    EXPECT_LT(middle, far) << row(40.0f);
    sea->SetFloat(properties::kReflectivity, 0.0f);
    Draw();
    EXPECT_LT(Brightness(row(40.0f)), far - 60) << "no mirror, no glare: " << row(40.0f);
    EXPECT_NEAR(Brightness(row(40.0f)), Brightness(row(4.0f)), 9) << "the same lit colour";
}

// The see-through sea under the sky: where nothing opaque lies under it, it blends itself
// over the sky's colour and the sky is not drawn there; over a find under the surface it
// blends over the find, only inside the screen boxes of what reaches under the surface
// (finds whose boxes overlap on screen are blended over once). Either way the picture is
// the one the sky drawn first and the sea blended over everything gives (drawn so when
// something blended comes before the sea).
TEST_F(ScenePassTest, SeaOverTheSkyDrawsWhatTheSeaBlendedOverTheSkyDraws) {
    const Vec3 eye{0.0f, 2.0f, -10.0f};
    Node& cameraNode = Scene().CreateNode("Camera");
    cameraNode.GetTransform().SetLocalPositionAndRotation(
        eye, LookRotation(Vec3(0.0f, 0.0f, -3.0f) - eye));
    const Camera& camera = cameraNode.AddComponent<Camera>();
    auto& settings = Scene().CreateNode("Settings").AddComponent<RenderSettings>();
    settings.SetAmbientColor({0.3f, 0.3f, 0.35f, 1.0f});
    settings.SetSkyEnabled(true);
    settings.SetSky(
        {{0.2f, 0.4f, 0.9f, 1.0f}, {0.95f, 0.85f, 0.7f, 1.0f}, {0.1f, 0.2f, 0.3f, 1.0f}});
    settings.SetFogEnabled(true);
    settings.SetFog({{0.8f, 0.8f, 0.85f, 1.0f}, 8.0f, 40.0f, 0.7f});
    Node& sunNode = Scene().CreateNode("Sun");
    sunNode.GetTransform().SetLocalRotation(LookRotation(glm::normalize(Vec3(0.3f, -0.6f, 0.7f))));
    auto& sun = sunNode.AddComponent<Light>();
    sun.SetCastsShadows(true);
    sun.SetShadowStrength(0.7f);

    NoiseTextureSettings ripples;
    ripples.width = ripples.height = 32;
    auto water = std::make_shared<Material>("Sea", ShadingKind::Water);
    water->SetColor(properties::kColor, {0.1f, 0.3f, 0.5f, 0.6f});
    water->SetTexture(properties::kMainTex, TextureBuilder::Noise(ripples, 3u));
    water->SetTextureScale(properties::kMainTex, {12.0f, 12.0f});
    water->SetColor(properties::kSpecColor, {1.0f, 0.9f, 0.8f, 1.0f});
    water->SetFloat(properties::kBumpScale, 0.6f);
    Node& seaNode = Scene().CreateNode("Sea");
    auto& sea = seaNode.AddComponent<MeshRenderer>();
    sea.SetMesh(MeshBuilder::Plane({60.0f, 60.0f}));
    sea.SetSharedMaterial(water);
    sea.SetCastsShadows(false);
    const auto box = [this](const char* name, Vec3 centre, Vec3 size, Color color) {
        Node& node = Scene().CreateNode(name);
        node.GetTransform().SetLocalPosition(centre);
        auto& drawer = node.AddComponent<MeshRenderer>();
        drawer.SetMesh(MeshBuilder::Box(size));
        drawer.SetSharedMaterial(Surface(ShadingKind::LitOpaque, color));
    };
    const Vec3 find{0.0f, -0.4f, -4.0f};
    box("Find", find, Vec3(0.8f, 0.3f, 0.8f), {0.9f, 0.2f, 0.1f, 1.0f});
    box("Post", {1.2f, 0.5f, -5.0f}, {0.3f, 2.0f, 0.3f}, {0.5f, 0.4f, 0.3f, 1.0f});
    // Behind the find and overlapping it on screen, and a crate wholly above the water.
    box("Second Find", {0.5f, -0.6f, -2.5f}, Vec3(0.9f, 0.3f, 0.6f), {0.2f, 0.8f, 0.2f, 1.0f});
    box("Crate", {-1.6f, 0.6f, -5.5f}, Vec3(0.5f), {0.8f, 0.7f, 0.2f, 1.0f});
    // An opaque line from above the water down into it.
    auto& line = Scene().CreateNode("Line").AddComponent<LineRenderer>();
    const Vec3 ends[] = {{-2.4f, 1.0f, -4.0f}, {-2.2f, -0.8f, -3.0f}};
    line.SetPositions(ends);
    line.SetWidth(0.05f);
    line.SetColor({0.9f, 0.9f, 0.9f, 1.0f});

    Draw();
    EXPECT_TRUE(renderer.Stats().waterOverSky);
    const std::vector<std::uint8_t> overSky = pixels;
    const Vec3 findOnScreen = camera.WorldToScreenPoint(find, Width(), Height());
    const Vec3 besideOnScreen =
        camera.WorldToScreenPoint(find + Vec3(-1.5f, 0.4f, 0.0f), Width(), Height());
    const Rgba overFind = At(static_cast<int>(findOnScreen.x), static_cast<int>(findOnScreen.y));
    const Rgba beside = At(static_cast<int>(besideOnScreen.x), static_cast<int>(besideOnScreen.y));
    EXPECT_GT(overFind.r - overFind.b, beside.r - beside.b + 40)
        << "the find shows red through the water: " << overFind << ", beside it " << beside;

    // A sprite far beyond the sea, out of sight above the view, comes first of the
    // blended queue: the sky is drawn under the whole sea and the sea blended over it.
    Node& far = Scene().CreateNode("Far Sprite");
    far.GetTransform().SetLocalPosition({0.0f, 150.0f, 300.0f});
    far.AddComponent<SpriteRenderer>().SetSize({1.0f, 1.0f});
    Draw();
    EXPECT_FALSE(renderer.Stats().waterOverSky);
    int worst = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        for (std::size_t k = 0; k < 3; ++k) {
            worst = std::max(worst, std::abs(int{pixels[i + k]} - int{overSky[i + k]}));
        }
    }
    EXPECT_LE(worst, 1) << "per channel, over the whole picture";
    EXPECT_NEAR(At(static_cast<int>(findOnScreen.x), static_cast<int>(findOnScreen.y)).r,
                overFind.r, 1);
}

// A coated surface: the coat ("_Color" x "_MainTex") covers the under-surface by its alpha,
// as the electrolysis bath takes a find's corrosion off and puts it back.
struct CoatCase {
    const char* name;
    Color coat;
    Color emission;
    Color expected;
};

void PrintTo(const CoatCase& c, std::ostream* out) {
    *out << c.name;
}

class CoatTest : public RenderFixture, public ::testing::WithParamInterface<CoatCase> {};

TEST_P(CoatTest, CoatCoversTheUnderSurfaceByItsAlpha) {
    const CoatCase& c = GetParam();
    OrthographicCamera();
    PlainLight(Scene());
    auto find = Surface(ShadingKind::LitCoated, c.coat);
    find->SetColor(properties::kUnderColor, {0.9f, 0.6f, 0.2f, 1.0f});  // clean bronze
    find->SetColor(properties::kEmissionColor, c.emission);
    Quad("Find", Vec3(0.0f), Vec2(2.0f), find);
    Draw();
    EXPECT_TRUE(Near(At(100, 100), ToRgba(c.expected))) << c.name << ": " << At(100, 100);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CoatTest,
    ::testing::Values(
        CoatCase{"Corroded", {0.2f, 0.5f, 0.4f, 1.0f}, Color::Black(), {0.2f, 0.5f, 0.4f, 1.0f}},
        CoatCase{
            "HalfCleaned", {0.2f, 0.5f, 0.4f, 0.5f}, Color::Black(), {0.55f, 0.55f, 0.3f, 1.0f}},
        CoatCase{"Clean", {0.2f, 0.5f, 0.4f, 0.0f}, Color::Black(), {0.9f, 0.6f, 0.2f, 1.0f}},
        CoatCase{"NoCoatAtAll", Color::Clear(), Color::Black(), {0.9f, 0.6f, 0.2f, 1.0f}},
        CoatCase{"GlowingBlack",
                 {0.0f, 0.0f, 0.0f, 1.0f},
                 {0.9f, 0.7f, 0.3f, 1.0f},
                 {0.9f, 0.7f, 0.3f, 1.0f}},
        CoatCase{"Darkening",
                 {0.0f, 0.0f, 0.0f, 0.5f},
                 {0.1f, 0.1f, 0.0f, 1.0f},
                 {0.55f, 0.4f, 0.1f, 1.0f}}),
    CaseName());

}  // namespace
}  // namespace render::test
