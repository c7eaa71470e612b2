// The sun's shadow: where the map lies (fitted to the view, snapped to whole texels) and
// what it does on screen (dark where an occluder stands, soft at its edge, nothing
// elsewhere, no self-shadowing speckles, no gap at the contact).
#include "render/ShadowMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/graphics/Light.h"
#include "engine/graphics/RenderSettings.h"
#include "render/CaseName.h"
#include "render/RenderFixture.h"

namespace render::test {
namespace {

using namespace engine;

// The eight corners of the camera's view from its near plane out to `distance`.
std::vector<Vec3> SliceCorners(const ViewVolume& v, Vec3 right, Vec3 up, float distance) {
    std::vector<Vec3> corners;
    const float tanY = std::tan(glm::radians(v.fieldOfViewDegrees) * 0.5f);
    for (const float z : {v.nearClip, distance}) {
        const float h = v.orthographic ? v.orthographicSize : z * tanY;
        const float w = h * v.aspect;
        for (const float sx : {-1.0f, 1.0f}) {
            for (const float sy : {-1.0f, 1.0f}) {
                corners.push_back(v.eye + v.forward * z + right * (sx * w) + up * (sy * h));
            }
        }
    }
    return corners;
}

TEST(ShadowFitTest, ViewAreaHoldsTheWholeViewAndKeepsItsSizeAsTheCameraTurns) {
    for (const bool orthographic : {false, true}) {
        for (const float aspect : {0.5625f, 1.0f, 2.0f}) {
            float firstRadius = -1.0f;
            for (const Vec3 forward : {Vec3(0, 0, 1), glm::normalize(Vec3(0.3f, -0.6f, 0.7f)),
                                       glm::normalize(Vec3(-1.0f, -0.2f, 0.1f))}) {
                ViewVolume v;
                v.eye = {3.0f, 2.0f, -5.0f};
                v.forward = forward;
                v.orthographic = orthographic;
                v.aspect = aspect;
                v.orthographicSize = 4.0f;
                const ShadowArea area = ViewShadowArea(v, 30.0f);
                const Vec3 right = glm::normalize(glm::cross(Vec3(0, 1, 0), forward));
                const Vec3 up = glm::cross(forward, right);
                for (const Vec3 corner : SliceCorners(v, right, up, 30.0f)) {
                    EXPECT_LE(glm::distance(corner, area.centre), area.radius * 1.0001f)
                        << (orthographic ? "orthographic" : "perspective") << " aspect " << aspect;
                }
                if (firstRadius < 0.0f) firstRadius = area.radius;
                EXPECT_NEAR(area.radius, firstRadius, 1e-4f) << "the size follows the shape only";
            }
        }
    }
    // A 60-degree portrait view out to 30 m is held by a sphere of about 21.5 m, far less
    // than the 30 m a sphere around the eye would need.
    ViewVolume portrait;
    portrait.aspect = 720.0f / 1280.0f;
    EXPECT_NEAR(ViewShadowArea(portrait, 30.0f).radius, 21.5f, 0.1f);
}

TEST(ShadowFitTest, MovingTheAreaMovesWorldPointsOnTheMapByWholeTexelsOnly) {
    const Vec3 light = glm::normalize(Vec3(0.4f, -0.8f, 0.45f));
    const int resolution = 1024;
    const Vec3 point{1.3f, 0.2f, -2.7f};
    const ShadowView first = FitShadowView(light, {Vec3(0.0f), 10.0f}, resolution);
    EXPECT_FLOAT_EQ(first.texelUv, 1.0f / resolution);
    EXPECT_FLOAT_EQ(first.depthRange, 20.0f);
    const Vec3 a = Vec3(first.lookup * Vec4(point, 1.0f));
    ASSERT_GT(a.x, 0.0f);
    ASSERT_LT(a.x, 1.0f);
    for (int step = 1; step <= 40; ++step) {
        // The camera creeps along: the map's centre follows it in whole texels, so the
        // point keeps its place within its texel (shadow edges do not crawl).
        const Vec3 centre = Vec3(0.037f, 0.011f, -0.023f) * static_cast<float>(step);
        const ShadowView moved = FitShadowView(light, {centre, 10.0f}, resolution);
        const Vec3 b = Vec3(moved.lookup * Vec4(point, 1.0f));
        for (const float shift : {(b.x - a.x) * resolution, (b.y - a.y) * resolution}) {
            EXPECT_NEAR(shift, std::round(shift), 2e-3f) << "step " << step;
        }
    }
    // Depth runs along the light: a point further along it lies deeper in the map.
    const Vec3 deeper = Vec3(first.lookup * Vec4(point + light * 2.0f, 1.0f));
    EXPECT_NEAR(deeper.z - a.z, 2.0f / first.depthRange, 1e-5f);
    EXPECT_NEAR(deeper.x, a.x, 1e-5f);
    EXPECT_NEAR(deeper.y, a.y, 1e-5f);
}

// A grey wall (a quad facing the camera at z = 1) and a box in front of it; the sun
// travels along +z and to the right (+x), so the box's shadow falls to its right.
constexpr float kAmbient = 0.2f;
const Vec3 kSunTravels = glm::normalize(Vec3(0.5f, 0.0f, 1.0f));

class ShadowTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        OrthographicCamera();
        Scene()
            .CreateNode("Settings")
            .AddComponent<RenderSettings>()
            .SetAmbientColor({kAmbient, kAmbient, kAmbient, 1.0f});
        Node& node = Scene().CreateNode("Sun");
        node.GetTransform().SetLocalRotation(LookRotation(kSunTravels));
        sun = &node.AddComponent<Light>();
        sun->SetColor(Color::White());
        sun->SetCastsShadows(true);
        sun->SetShadowStrength(1.0f);
        wall = &Quad("Wall", {0.0f, 0.0f, 1.0f}, Vec2(4.0f), Grey());
    }
    static MaterialPtr Grey() {
        auto material = std::make_shared<Material>("Grey", ShadingKind::LitOpaque);
        material->SetColor(properties::kColor, {0.5f, 0.5f, 0.5f, 1.0f});
        return material;
    }
    MeshRenderer& Box(Vec3 centre, Vec3 size) {
        MeshRenderer& box = Quad("Box", centre, Vec2(1.0f), Grey());
        box.SetMesh(MeshBuilder::Box(size));
        return box;
    }
    // The wall's colour in the sun and in full shadow.
    static int Lit() { return ToRgba({0.5f * (kAmbient + kSunTravels.z), 0, 0, 1}).r; }
    static int Dark() { return ToRgba({0.5f * kAmbient, 0, 0, 1}).r; }
    int RedAt(Vec2 metres) const { return At(ScreenOf(metres)).r; }

    Light* sun = nullptr;
    MeshRenderer* wall = nullptr;
};

struct ShadowCase {
    const char* name;
    bool fixedArea;  // the light's own area, or fitted to the view
    int resolution;
};

void PrintTo(const ShadowCase& c, std::ostream* out) {
    *out << c.name;
}

class ShadowCaseTest : public ShadowTest, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(ShadowCaseTest, OccluderDarkensTheWallBehindItAndNothingElse) {
    const ShadowCase& c = GetParam();
    if (c.fixedArea) sun->SetShadowArea({{0.0f, 0.0f, 0.5f}, 3.0f});
    sun->SetShadowResolution(c.resolution);
    // The box spans x and y from -0.2 to 0.2 and z from -0.2 to 0.2; its shadow falls on
    // the wall from x = 0.2 to 0.8, y from -0.2 to 0.2.
    Box(Vec3(0.0f), Vec3(0.4f));
    Draw();
    EXPECT_GE(renderer.Stats().shadowDrawCalls, 1u);
    EXPECT_NEAR(RedAt({0.55f, 0.0f}), Dark(), 3) << "in the shadow";
    EXPECT_NEAR(RedAt({0.4f, 0.1f}), Dark(), 3) << "in the shadow";
    EXPECT_NEAR(RedAt({0.0f, 0.0f}), Lit(), 3) << "the box's own face in the sun";
    // Everywhere clear of the shadow the wall shows its lit colour, pixel for pixel: no
    // speckles of self-shadowing on the wall or the box.
    int speckles = 0;
    for (int y = 0; y < Height(); y += 3) {
        for (int x = 0; x < Width(); x += 3) {
            const Vec2 m{static_cast<float>(x) / Width() * 2.0f - 1.0f,
                         static_cast<float>(y) / Height() * 2.0f - 1.0f};
            const bool nearShadow = m.x > 0.1f && m.x < 1.0f && std::abs(m.y) < 0.3f;
            if (!nearShadow && std::abs(At(x, y).r - Lit()) > 3) ++speckles;
        }
    }
    EXPECT_EQ(speckles, 0);

    sun->SetCastsShadows(false);
    Draw();
    EXPECT_EQ(renderer.Stats().shadowDrawCalls, 0u);
    EXPECT_NEAR(RedAt({0.55f, 0.0f}), Lit(), 3) << "no shadows: lit";
}

INSTANTIATE_TEST_SUITE_P(Cases, ShadowCaseTest,
                         ::testing::Values(ShadowCase{"FittedToTheView", false, 2048},
                                           ShadowCase{"FixedArea", true, 1024},
                                           ShadowCase{"SmallMap", true, 256}),
                         CaseName());

TEST_F(ShadowTest, EdgeIsSoftAndStrengthSetsHowDark) {
    // Texels of 4 m / 256 = 1.6 cm, softened by 12 cm (over 6 texels: the two-comparison
    // filter, its taps 2 texels apart): the edge is some 5 cm, several pixels, either side.
    sun->SetShadowArea({{0.0f, 0.0f, 0.5f}, 2.0f});
    sun->SetShadowResolution(256);
    sun->SetShadowSoftness(0.12f);
    Box(Vec3(0.0f), Vec3(0.4f));
    Draw();
    // Across the shadow's top edge (y = 0.2) the colour runs from dark to lit over a few
    // pixels, through values in between.
    int between = 0;
    int previous = RedAt({0.55f, 0.1f});
    EXPECT_NEAR(previous, Dark(), 3);
    for (float y = 0.1f; y <= 0.3f; y += 0.005f) {
        const int red = RedAt({0.55f, y});
        EXPECT_GE(red, previous - 1) << "brightens steadily at y " << y;
        if (red > Dark() + 6 && red < Lit() - 6) ++between;
        previous = red;
    }
    EXPECT_NEAR(previous, Lit(), 3);
    EXPECT_GE(between, 3) << "a soft edge, several pixels wide";
    EXPECT_LE(between, 20) << "but not a blur";

    sun->SetShadowStrength(0.5f);
    Draw();
    EXPECT_NEAR(RedAt({0.55f, 0.0f}), (Lit() + Dark()) / 2, 3) << "half the sunlight taken";
}

TEST_F(ShadowTest, SoftnessWithinSixTexelsIsReadByOneComparison) {
    // Texels of 4 m / 256 = 15.6 mm. Up to 94 mm of softness one comparison draws the
    // edge, over about a texel; beyond, two comparisons spread it wider. Either way the
    // shadow's middle is dark and the wall beside it lit.
    sun->SetShadowArea({{0.0f, 0.0f, 0.5f}, 2.0f});
    sun->SetShadowResolution(256);
    Box(Vec3(0.0f), Vec3(0.4f));
    const auto edgePixels = [this] {
        int between = 0;
        for (float y = 0.1f; y <= 0.3f; y += 0.002f) {
            const int red = RedAt({0.55f, y});
            if (red > Dark() + 6 && red < Lit() - 6) ++between;
        }
        return between;
    };
    const struct {
        float softness;  // metres
        bool soft;
    } cases[] = {{0.0f, false}, {0.03f, false}, {0.09f, false}, {0.095f, true}, {0.12f, true}};
    int hardEdge = 0;
    for (const auto& c : cases) {
        sun->SetShadowSoftness(c.softness);
        Draw();
        EXPECT_EQ(renderer.Stats().softShadows, c.soft) << "softness " << c.softness;
        EXPECT_EQ(renderer.Stats().shadowResolution, 256) << "softness " << c.softness;
        EXPECT_NEAR(RedAt({0.55f, 0.0f}), Dark(), 3) << "softness " << c.softness;
        EXPECT_NEAR(RedAt({-0.5f, 0.0f}), Lit(), 3) << "softness " << c.softness;
        const int edge = edgePixels();
        if (c.softness == 0.03f) hardEdge = edge;
        if (c.softness == 0.12f) {
            EXPECT_GT(edge, hardEdge + 2) << "two comparisons spread the edge wider";
        }
    }
    EXPECT_GE(hardEdge, 2) << "one bilinear comparison: still no hard step";
}

TEST_F(ShadowTest, WallReachingIntoTheMapFromOutsideTakesTheShadowWhereItIsInside) {
    // The map covers 1 m around the box; the wall runs 8.4 m to the right, its middle
    // far outside the map, its left end (in view) inside it.
    sun->SetShadowArea({{0.0f, 0.0f, 0.5f}, 1.0f});
    wall->SetMesh(MeshBuilder::Quad({8.4f, 4.0f}));
    wall->GetTransform().SetLocalPosition({3.2f, 0.0f, 1.0f});
    Box(Vec3(0.0f), Vec3(0.4f));
    Draw();
    EXPECT_NEAR(RedAt({0.55f, 0.0f}), Dark(), 3) << "in the shadow";
    EXPECT_NEAR(RedAt({-0.5f, 0.0f}), Lit(), 3);
}

TEST_F(ShadowTest, OnlyTheSunIsShadowedWhateverPlaceItHasAmongTheLights) {
    // A blue lamp that casts no shadow comes first; the white sun, made after it, casts.
    sun->SetCastsShadows(false);
    sun->SetColor({0.0f, 0.0f, 1.0f, 1.0f});
    Node& node = Scene().CreateNode("Late Sun");
    node.GetTransform().SetLocalRotation(LookRotation(kSunTravels));
    Light& late = node.AddComponent<Light>();
    late.SetColor(Color::White());
    late.SetCastsShadows(true);
    late.SetShadowStrength(1.0f);
    late.SetShadowArea({{0.0f, 0.0f, 0.5f}, 2.0f});
    Box(Vec3(0.0f), Vec3(0.4f));
    Draw();
    const Rgba shaded = At(ScreenOf({0.55f, 0.0f}));
    EXPECT_NEAR(shaded.r, Dark(), 3) << "the sun is taken by the shadow";
    EXPECT_NEAR(shaded.b, Lit(), 3) << "the lamp is not";
    EXPECT_NEAR(RedAt({-0.5f, 0.0f}), Lit(), 3) << "the sun where nothing stands in its way";
}

TEST_F(ShadowTest, SoftShadowIsDrawnAtHalfTheResolutionWhileItsTexelsStayWithinHalfTheSoftness) {
    // A 4 m map of 1024 texels: 3.9 mm a texel, 7.8 mm at half the resolution, which
    // is fine enough for an edge softened by 15.6 mm or more.
    sun->SetShadowArea({{0.0f, 0.0f, 0.5f}, 2.0f});
    sun->SetShadowResolution(1024);
    Box(Vec3(0.0f), Vec3(0.4f));
    const struct {
        float softness;  // metres
        int resolution;
    } cases[] = {{0.0f, 1024}, {0.015f, 1024}, {0.016f, 512}, {0.03f, 512}};
    for (const auto& c : cases) {
        sun->SetShadowSoftness(c.softness);
        Draw();
        EXPECT_EQ(renderer.Stats().shadowResolution, c.resolution) << "softness " << c.softness;
        EXPECT_NEAR(RedAt({0.55f, 0.0f}), Dark(), 3) << "softness " << c.softness;
        EXPECT_NEAR(RedAt({-0.5f, 0.0f}), Lit(), 3) << "softness " << c.softness;
    }
    sun->SetShadowResolution(256);  // the smallest map is never halved
    Draw();
    EXPECT_EQ(renderer.Stats().shadowResolution, 256);
    sun->SetCastsShadows(false);
    Draw();
    EXPECT_EQ(renderer.Stats().shadowResolution, 0);
}

TEST_F(ShadowTest, ShadowStartsRightWhereTheOccluderTouches) {
    // A box standing against the wall: its shadow begins at its edge, with no lit gap.
    sun->SetShadowArea({{0.0f, 0.0f, 0.5f}, 2.0f});
    sun->SetShadowSoftness(0.0f);
    Box({0.0f, 0.0f, 0.8f}, Vec3(0.4f));  // back face on the wall at z = 1
    Draw();
    // x from 0.2 (the edge) to 0.4: at 0.23 the wall is already in shadow.
    EXPECT_LT(RedAt({0.23f, 0.0f}), (Lit() + 3 * Dark()) / 4) << At(ScreenOf({0.23f, 0.0f}));
    EXPECT_NEAR(RedAt({0.3f, 0.0f}), Dark(), 3);
    EXPECT_NEAR(RedAt({0.45f, 0.0f}), Lit(), 3) << "and ends where the box's shadow ends";
}

TEST_F(ShadowTest, RendererThatCastsNoShadowsLeavesTheWallLit) {
    sun->SetShadowArea({{0.0f, 0.0f, 0.5f}, 2.0f});
    Box(Vec3(0.0f), Vec3(0.4f)).SetCastsShadows(false);
    Draw();
    EXPECT_NEAR(RedAt({0.55f, 0.0f}), Lit(), 3);
    EXPECT_EQ(renderer.Stats().shadowDrawCalls, 1u) << "the wall alone";
}

TEST_F(ShadowTest, CasterOutOfSightStillCastsIntoTheView) {
    // A box left of the view and nearer the sun: not drawn, yet its shadow falls on the
    // wall in view, from x = -0.9 to -0.3 (its edges soft over the default 2 cm
    // either side).
    sun->SetShadowArea({{0.0f, 0.0f, 0.0f}, 3.0f});
    Box({-1.6f, 0.0f, -1.0f}, Vec3(0.4f));
    Draw();
    EXPECT_NEAR(RedAt({-0.6f, 0.0f}), Dark(), 3);
    EXPECT_NEAR(RedAt({-0.2f, 0.0f}), Lit(), 3);
    EXPECT_EQ(renderer.Stats().meshDraws, 1u) << "the wall alone is drawn";
    EXPECT_EQ(renderer.Stats().shadowDrawCalls, 2u) << "both cast";

    // Out of the map's area as well: neither drawn nor cast.
    sun->SetShadowArea({{0.0f, 0.0f, 0.0f}, 0.5f});
    Draw();
    EXPECT_EQ(renderer.Stats().shadowDrawCalls, 1u);
}

}  // namespace
}  // namespace render::test
