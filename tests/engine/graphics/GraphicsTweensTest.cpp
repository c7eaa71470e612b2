/*
 * Runs colour and texture-offset tweens frame by frame through the engine and compares the
 * animated values with points on the easing curve worked out by hand. The fixture provides a node
 * with a mesh renderer and a shared water material. The material tweens write to the renderer's
 * own material, and the shared one is checked to stay untouched. Time moves only through Frames,
 * in steps of a 60th of a second. A tween's first update leaves it at progress 0, which is why
 * waits are written as 1 plus the frames of running time.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/graphics/GraphicsTweens.h"
#include "engine/graphics/MeshBuilder.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct GraphicsTweensTest : ::testing::Test {
    // Members are initialised in the order they are declared, and each needs the one before: the
    // node comes from the engine's scene and the renderer from the node. Keep this order.
    Engine engine;
    Node& water = engine.GetScene().CreateNode("water");
    MeshRenderer& renderer = water.AddComponent<MeshRenderer>();
    MaterialPtr sea = std::make_shared<engine::Material>("Sea", ShadingKind::Water);

    void SetUp() override {
        renderer.SetMesh(MeshBuilder::Plane());
        renderer.SetSharedMaterial(sea);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kFrame);
    }
};

TEST_F(GraphicsTweensTest, TheWaterDriftsItsOffsetBackAndForthForever) {
    // Material() hands out a material separate from the shared one; the check on sea further down
    // depends on that.
    const MaterialPtr own = renderer.Material();
    own->SetTextureOffset(properties::kMainTex, {0.02f, 0.0f});
    const Vec2 target{0.08f, -0.06f};
    // A loop count of -1 never ends. With Yoyo every second loop runs backwards, so one full
    // period is 6 s, or 360 frames.
    const TweenHandle drift = tweens::TextureOffset(renderer, own, target, 3.0f)
                                  .SetEase(Ease::InOutSine)
                                  .SetLoops(-1, LoopType::Yoyo);
    const auto offset = [&] { return own->GetTextureOffset(properties::kMainTex); };
    // Compares within a tolerance because the time is a sum of many rounded frame steps.
    const auto near = [](Vec2 a, Vec2 b) { return glm::length(a - b) < 1e-4f; };
    const Vec2 start{0.02f, 0.0f};
    const Vec2 middle = (start + target) * 0.5f;

    Frames(1 + 90);  // 1.5 s after the first update: in-out sine is halfway at half time
    EXPECT_TRUE(near(offset(), middle));
    Frames(90);  // 3 s: at the target
    EXPECT_TRUE(near(offset(), target));
    Frames(90);  // on its way back
    EXPECT_TRUE(near(offset(), middle));
    Frames(90);  // 6 s: back at the start
    EXPECT_TRUE(near(offset(), start));
    // These 1845 frames are 30.75 s: five whole periods of 6 s and then 0.75 s, which is a quarter
    // of a 3 s outward loop.
    Frames(60 * 30 + 45);  // many loops later, a quarter into an outward loop
    const Vec2 quarter = start + (target - start) * Evaluate(Ease::InOutSine, 0.25f);
    EXPECT_TRUE(near(offset(), quarter));
    EXPECT_TRUE(drift.IsActive());
    EXPECT_EQ(sea->GetTextureOffset(properties::kMainTex), Vec2(0.0f));  // the asset stays still

    // The renderer is the tween's target.
    EXPECT_TRUE(engine.Tweens().IsTweening(renderer));
    // Kill returns how many tweens it ended. The value stays where it was, neither jumping to the
    // target nor returning to the start.
    EXPECT_EQ(engine.Tweens().Kill(renderer), 1);
    const Vec2 stopped = offset();
    Frames(30);
    EXPECT_EQ(offset(), stopped);
    EXPECT_FALSE(drift.IsActive());
}

TEST_F(GraphicsTweensTest, AMaterialColourTweenEndsQuietlyWithItsRenderer) {
    const MaterialPtr own = renderer.Material();
    int completions = 0;
    const TweenHandle fade = tweens::MaterialColor(renderer, own, {1, 1, 1, 0}, 1.0f)
                                 .SetEase(Ease::Linear)
                                 .OnComplete([&] { ++completions; });
    const TweenHandle glow =
        tweens::MaterialColor(renderer, own, {1, 0.9f, 0, 1}, 0.5f, properties::kEmissionColor)
            .SetEase(Ease::Linear);
    Frames(1 + 15);  // the first update is at progress 0
    // After 15 frames, 0.25 s have run. The fade is a quarter through, so alpha is 1 - 0.25 =
    // 0.75; the glow lasts 0.5 s and is halfway, so green is 0.9 * 0.5 = 0.45.
    EXPECT_NEAR(own->GetColor(properties::kColor).a, 0.75f, 1e-4f);  // from white, the default
    EXPECT_NEAR(own->GetColor(properties::kEmissionColor).g, 0.45f, 1e-4f);  // from black
    EXPECT_EQ(own->GetColor(properties::kEmissionColor).r, 0.5f);
    Frames(15);
    EXPECT_EQ(own->GetColor(properties::kEmissionColor), Color({1, 0.9f, 0, 1}));
    EXPECT_FALSE(glow.IsActive());

    // The fade still has half a second to go when its node is destroyed. The 60 frames below run
    // past its planned end, so a completion that merely came late would be counted too.
    water.Destroy();  // carried out at the end of the next frame
    Frames(2);
    EXPECT_FALSE(fade.IsActive());
    Frames(60);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(sea->HasColor(properties::kColor));
}

TEST_F(GraphicsTweensTest, ASpriteColourTweenTargetsTheSprite) {
    SpriteRenderer& dirt = engine.GetScene().CreateNode("dirt").AddComponent<SpriteRenderer>();
    const Color yellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    // The returned handle is dropped on purpose of nothing but brevity: the tween runs on without
    // it, as the checks below show.
    tweens::SpriteColor(dirt, yellow, 0.5f).SetEase(Ease::Linear);
    Frames(1 + 15);
    // Blue goes from 1 to 4/255 and is at the mean of the two at half time, while red starts and
    // ends at 1.
    EXPECT_NEAR(dirt.GetColor().b, (1.0f + 4.0f / 255.0f) * 0.5f, 1e-4f);
    EXPECT_EQ(dirt.GetColor().r, 1.0f);
    EXPECT_TRUE(engine.Tweens().IsTweening(dirt));
    EXPECT_FALSE(engine.Tweens().IsTweening(renderer));
    Frames(15);
    EXPECT_EQ(dirt.GetColor(), yellow);
}

TEST_F(GraphicsTweensTest, AMissingMaterialIsReportedAndStartsNoTween) {
    // The logger takes ownership of the sink, so a plain reference is kept for reading it. The
    // reference is taken before the move, which leaves the pointer empty.
    auto sink = std::make_unique<RecordingLogSink>();
    RecordingLogSink& log = *sink;
    engine.Log().SetSink(std::move(sink));
    // SetLoops is chained onto the handle of a tween that never started, so calls on such a handle
    // have to be harmless.
    const TweenHandle h = tweens::TextureOffset(renderer, nullptr, {1, 1}, 3.0f).SetLoops(-1);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(engine.Tweens().ActiveCount(), 0u);
    EXPECT_TRUE(log.Contains("'water'"));
    EXPECT_TRUE(log.Contains("no material"));
}

}  // namespace
}  // namespace engine
