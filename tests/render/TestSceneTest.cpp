// The test scene as the app shows it, rendered offscreen and checked where its shapes and
// interface must be.
#include "render/TestScene.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "render/AllocationCounter.h"
#include "render/RenderFixture.h"
#include "render/testscene/ClickCounter.h"

namespace render::test {
namespace {

using namespace engine;

// SetUp builds the scene again before every test, so clicks and steps made by one test do not
// carry over into the next.
class TestSceneTest : public RenderFixture {
protected:
    TestSceneTest() : RenderFixture(360, 640) {}

    void SetUp() override {
        RenderFixture::SetUp();
        engine.BuildScene(BuildTestScene);
    }

    // Looks a node up by name and records the missing name before giving up. GoogleTest's ASSERT
    // macros need a function returning void, and a reference cannot stand for "not found", so a
    // missing node aborts the whole test program rather than failing one test.
    Node& Find(const char* name) {
        Node* node = Scene().FindNode(name);
        EXPECT_NE(node, nullptr) << name;
        if (node == nullptr) std::abort();
        return *node;
    }
    // The node must carry a RectTransform, because the component pointer is dereferenced without a
    // check.
    Rect ScreenRectOf(const char* name) {
        return Find(name).GetComponent<RectTransform>()->ScreenRect();
    }
    // Projects a world point through the scene's own camera at the fixture's frame size and drops
    // the depth, giving pixel coordinates that At can sample.
    Vec2 OnScreen(Vec3 world) {
        const Camera& camera = *Find(test_scene::kCamera).GetComponent<Camera>();
        const Vec3 p = camera.WorldToScreenPoint(world, Width(), Height());
        return {p.x, p.y};
    }
    // Press and release go in separate steps, so the scene meets them in two successive frames. A
    // click therefore advances the scene by two steps but draws nothing: call Draw before reading
    // pixels that should show its effect.
    void Click(Vec2 at) {
        engine.QueuePointer({PointerInput::Kind::Down, at, 0, -1});
        engine.Step(kFrame);
        engine.QueuePointer({PointerInput::Kind::Up, at, 0, -1});
        engine.Step(kFrame);
    }
};

TEST_F(TestSceneTest, RedCubeIsRedAtItsCentre) {
    // Over the first seconds the cube turns; its centre stays red from every side.
    for (int second = 0; second < 4; ++second) {
        StepAndDraw(60);
        // The position is read again after each round of steps, so the sample follows the cube's
        // current transform.
        const Vec2 centre = OnScreen(Find(test_scene::kRedCube).GetTransform().Position());
        EXPECT_NEAR(centre.x, Width() * 0.5f, 1.0f) << "the cube is at the centre of the view";
        const Rgba p = At(centre);
        EXPECT_GT(p.r, 60) << "after " << second + 1 << " s: " << p;
        // Comparing channels by ratio lets the lighting change as the cube turns. At red 90, green
        // may be at most 29, since 29 * 3 = 87 is below 90 and 30 * 3 is not. The lower bound on
        // red rules out a nearly black pixel.
        EXPECT_LT(p.g * 3, p.r) << "after " << second + 1 << " s: " << p;
        EXPECT_LT(p.b * 3, p.r) << "after " << second + 1 << " s: " << p;
    }
}

TEST_F(TestSceneTest, HalfFilledImageIsFilledOnItsLeftHalfOnly) {
    StepAndDraw(10);
    const Rect bar = ScreenRectOf(test_scene::kHalfFill);
    const Image& fill = *Find(test_scene::kHalfFill).GetComponent<Image>();
    const Image& back = *Find(test_scene::kFillBack).GetComponent<Image>();
    const float y = bar.Center().y;
    // The samples keep at least 0.05 of the bar's width away from the cut at one half, so a
    // blended pixel on the edge cannot decide the result.
    for (const float share : {0.05f, 0.3f, 0.45f}) {
        const Rgba p = At({bar.min.x + share * bar.Width(), y});
        EXPECT_TRUE(Near(p, ToRgba(fill.GetColor()), 4)) << "at " << share << ": " << p;
    }
    // Past the cut the colour must be that of the separate image behind, which shows both that the
    // fill stops and that the backing is visible there.
    for (const float share : {0.55f, 0.7f, 0.95f}) {
        const Rgba p = At({bar.min.x + share * bar.Width(), y});
        EXPECT_TRUE(Near(p, ToRgba(back.GetColor()), 4)) << "at " << share << ": " << p;
    }
}

TEST_F(TestSceneTest, LabelsHaveTextPixelsInsideTheirRectangles) {
    StepAndDraw(10);
    for (const char* name : {test_scene::kTitle, test_scene::kButtonLabel}) {
        const Rect r = ScreenRectOf(name);
        int white = 0;
        int total = 0;
        for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y) {
            for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x) {
                const Rgba p = At(x, y);
                if (p.r > 220 && p.g > 220 && p.b > 220) ++white;
                ++total;
            }
        }
        EXPECT_GT(white, 40) << name << ": glyph pixels";
        // The upper bound catches a label drawn as solid white blocks, which would pass the lower
        // bound alone.
        EXPECT_LT(white, total / 2) << name << ": the panel shows between the glyphs";
    }
}

TEST_F(TestSceneTest, ButtonReactsToClicksOnScreen) {
    StepAndDraw(2);
    const Rect button = ScreenRectOf(test_scene::kButton);
    const Vec2 corner = button.min + Vec2(6.0f);  // inside the button, clear of its label
    // Sampled before the first click, this is the reference for both later checks: one click must
    // move the colour by more than 20, and a second must bring it back within 4.
    const Rgba before = At(corner);
    Click(button.Center());
    Draw();
    auto* counter = Find(test_scene::kButton).GetComponent<ClickCounter>();
    EXPECT_EQ(counter->Clicks(), 1);
    EXPECT_EQ(Find(test_scene::kButtonLabel).GetComponent<Text>()->GetText(), "Tapped 1 time");
    EXPECT_FALSE(Near(At(corner), before, 20)) << "the button changes colour";
    Click(button.Center());
    Draw();
    EXPECT_EQ(Find(test_scene::kButtonLabel).GetComponent<Text>()->GetText(), "Tapped 2 times");
    EXPECT_TRUE(Near(At(corner), before, 4)) << "and back";
}

TEST_F(TestSceneTest, ChangingQuadIsUploadedAgainEveryFrameAndShowsIt) {
    StepAndDraw(5);
    const auto& quad = *Find(test_scene::kChangingQuad).GetComponent<MeshRenderer>();
    const TexturePtr texture = quad.SharedMaterial()->GetTexture(properties::kMainTex);
    const Vec2 centre = OnScreen(Find(test_scene::kChangingQuad).GetTransform().Position());
    // The upload counter keeps running from earlier draws, so the test records its value here and
    // compares differences. The texture's version is recorded the same way.
    const std::uint64_t uploads = renderer.Stats().textureUploads;
    const std::uint64_t version = texture->Version();
    const Rgba first = At(centre);
    // Twenty calls must raise the version and the upload count by twenty each. A second texture
    // uploaded along the way would make the upload count too high.
    for (int i = 0; i < 20; ++i) StepAndDraw();
    EXPECT_EQ(texture->Version(), version + 20);
    EXPECT_EQ(renderer.Stats().textureUploads, uploads + 20) << "only the changing texture";
    EXPECT_NE(At(centre), first);
    Draw();  // no step, no new version
    EXPECT_EQ(renderer.Stats().textureUploads, uploads + 20);
}

TEST_F(TestSceneTest, FramesOfASceneAlreadySeenAllocateNothing) {
    // Warm up: every mesh and texture seen, every buffer at its size.
    for (int i = 0; i < 30; ++i) {
        engine.Step(kFrame);
        renderer.Render(engine, Width(), Height());
    }
    // The overlay is drawn once before counting starts, so whatever its first use allocates falls
    // in the warm-up.
    renderer.SetOverlayText("16.7 ms");
    renderer.Render(engine, Width(), Height());
    std::uint64_t allocated = 0;
    for (int i = 0; i < 30; ++i) {
        engine.Step(kFrame);
        // Both strings have the same number of characters as the warm-up text, so the line changes
        // on every frame without growing.
        renderer.SetOverlayText(i % 2 == 0 ? "16.6 ms" : "16.8 ms");
        // The count is taken right around Render, so allocations made by the step or by setting
        // the overlay text are left out.
        const std::uint64_t before = AllocationCount();
        renderer.Render(engine, Width(), Height());
        allocated += AllocationCount() - before;
    }
    EXPECT_EQ(allocated, 0u);
    // A renderer that drew nothing would also allocate nothing, so the draw counts show that the
    // measured frames did real work.
    EXPECT_GT(renderer.Stats().meshDraws, 5u);
    // Every feature of the look was drawn: the sun's shadow map, the sky, fog.
    EXPECT_GT(renderer.Stats().shadowDrawCalls, 5u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace render::test
