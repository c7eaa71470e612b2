// Lines, particles and sprites on screen: strips that face the camera with their widths,
// billboards, and the sprites' sorting order.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "render/RenderFixture.h"

namespace render::test {
namespace {

using namespace engine;

// Draws lines, particles and sprites with the real renderer and judges them by single pixels read
// back. The tests build nodes in the fixture's scene, call Draw or StepAndDraw, then sample with
// At, which sees the last frame read, so a scene change shows only after another draw. Under the
// orthographic camera the default 200 by 200 screen spans 2 m, so 1 m is 100 pixels and the origin
// lands on (100, 100); the hard-coded positions rest on that.
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};

// Leaves room for partly blended pixels: green at 0.6 over black gives 153 and passes, while the
// black background fails. Alpha is ignored.
bool Greenish(Rgba p) {
    return p.g > 150 && p.r < 60 && p.b < 60;
}

using SceneDrawersTest = RenderFixture;

TEST_F(SceneDrawersTest, LineIsAStripOfItsWidthsFacingTheCamera) {
    OrthographicCamera();
    Node& node = Scene().CreateNode("Line");
    auto& line = node.AddComponent<LineRenderer>();
    // Both ends lie 1 m outside the view, so the strip crosses the whole screen and its end edges
    // are never sampled.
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
    // Column 20 is x = -0.8, where half of 0.28 m is 14 pixels, so the strip covers rows 86 to
    // 114. Column 180 has only 6 pixels either side, rows 94 to 106, which leaves 111 black and
    // 103 green.
    EXPECT_TRUE(Greenish(At(20, 111))) << At(20, 111);
    EXPECT_EQ(At(180, 111), kBlack);
    EXPECT_TRUE(Greenish(At(180, 103))) << At(180, 103);
}

TEST_F(SceneDrawersTest, LineRunningAwayFromTheCameraStillShowsItsWidth) {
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
    // The sampled point lies on the line, 6 m in front of the camera; projecting it avoids a
    // hard-coded pixel under perspective.
    const Vec3 near = camera.WorldToScreenPoint({0.3f, -0.3f, 1.0f}, Width(), Height());
    EXPECT_TRUE(Greenish(At(static_cast<int>(near.x), static_cast<int>(near.y))))
        << At(static_cast<int>(near.x), static_cast<int>(near.y));
}

TEST_F(SceneDrawersTest, LineInLocalSpaceMovesWithItsNode) {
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
    // The points have y = 0, so only the node's 0.5 m lifts the line to row (0.5 + 1) x 100 = 150.
    // Row 100 would be green if the positions were taken as world space.
    EXPECT_TRUE(Greenish(At(100, 150))) << At(100, 150);
    EXPECT_EQ(At(100, 100), kBlack);
}

TEST_F(SceneDrawersTest, ParticlesAreBillboardsFacingTheCamera) {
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
    // Far longer than the single 1/60 s step, so the particle is still alive when drawn; with no
    // speed and a point emitter it stays at the centre.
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
    // 15 pixels out separates the two cases: a billboard reaches 25 pixels from the centre, a quad
    // fixed in the xy plane only 12.5.
    EXPECT_TRUE(Greenish(At(115, 100))) << "0.15 m right of centre: " << At(115, 100);
    EXPECT_TRUE(Greenish(At(100, 115))) << At(100, 115);
    EXPECT_EQ(At(130, 100), kBlack) << "round, not square: beyond its radius";
    // About 28 pixels from the centre along the diagonal: inside the 50 pixel quad but outside the
    // 25 pixel radius.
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

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct.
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
    // Near is made first in every case, so with equal orders it can't come out on top merely by
    // being created last. The camera stands at z = -10, which puts Near 9 m away and Far 11 m.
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

TEST_F(SceneDrawersTest, SpriteShowsItsTextureTintedByItsColour) {
    OrthographicCamera();
    auto texture = std::make_shared<Texture2D>(2, 1, false, "Halves");
    texture->SetPixel(0, 0, Color::White());
    texture->SetPixel(1, 0, Color::Clear());
    texture->SetFilter(TextureFilter::Point);
    // SetPixel changes only the readable form; the renderer uploads the texels once Apply has run.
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

}  // namespace
}  // namespace render::test
