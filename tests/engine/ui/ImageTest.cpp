/*
 * Checks the settings of images and labels, the order of the UI draw list and the tweens that run
 * on both. The tests without tweens set values, read them back and look up refusals in a recording
 * log sink by the node's name. The tween tests start a tween, step the engine in frames of 1/60 s
 * and compare the value with the easing curve at that moment. Each test gets a fresh engine and
 * canvas from UiFixture, and ImageTweens adds a full-screen image for the tween tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/tween/Tweens.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/UiTweens.h"

namespace engine::test {
namespace {

// Each case pairs a value to set with the value it must read back as. The infinities clamp to the
// nearer end. NaN compares false with both bounds and could slip through a plain clamp, so it has
// its own case and must read as 0.
TEST_F(UiFixture, TheFillAmountIsAlwaysWithinZeroAndOne) {
    Image& image = Get<Image>(Target("bar", {0, 0}, {100, 10}));
    EXPECT_EQ(image.FillAmount(), 1.0f);
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float set;
        float reads;
    } cases[] = {{0.3f, 0.3f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {1.0f, 1.0f},
                 {0.0f, 0.0f}, {inf, 1.0f},  {-inf, 0.0f},  {std::nanf(""), 0.0f}};
    for (const auto& c : cases) {
        image.SetFillAmount(c.set);
        EXPECT_EQ(image.FillAmount(), c.reads) << c.set;
    }
}

TEST_F(UiFixture, FillOriginsBelongToTheirMethod) {
    auto sink = std::make_unique<RecordingLogSink>();
    // The sink is moved into the engine below, so the reference is taken first. It stays good only
    // while that sink is installed.
    RecordingLogSink& log = *sink;
    engine.Log().SetSink(std::move(sink));
    Image& image = Get<Image>(Target("dial", {0, 0}, {100, 100}));
    image.SetType(ImageType::Filled);
    image.SetFillMethod(FillMethod::Radial90);
    image.SetFillOrigin(3);
    EXPECT_EQ(image.FillOrigin(), 3);
    image.SetFillMethod(FillMethod::Radial180);  // has an origin 3 too: kept
    EXPECT_EQ(image.FillOrigin(), 3);
    // Origin 3 does not exist for this method, so the origin falls back to 0. The empty log shows
    // that a method change does this silently.
    image.SetFillMethod(FillMethod::Horizontal);  // left or right only
    EXPECT_EQ(image.FillOrigin(), 0);
    EXPECT_TRUE(log.Lines().empty());
    // Asking for a bad origin outright is different: it is refused, the current origin 0 stays,
    // and the message names the node and the number.
    image.SetFillOrigin(2);
    EXPECT_EQ(image.FillOrigin(), 0);
    EXPECT_TRUE(log.Contains("'dial'"));
    EXPECT_TRUE(log.Contains("fill origin 2"));
    image.SetFillOrigin(1);
    EXPECT_EQ(image.FillOrigin(), 1);
}

// Canvases are ordered by their sort order first. Within a canvas the graphics come depth first, a
// parent before its children and siblings in order. A nested canvas leaves its parent's run and is
// sorted on its own.
TEST_F(UiFixture, TheDrawListFollowsCanvasOrderAndHierarchy) {
    Node& panel = Target("panel", {0, 0}, {500, 500});
    Box("label", {10, 10}, {100, 40}, &panel).AddComponent<Text>().SetText("125");
    Target("icon", {0, 0}, {50, 50}, &panel);
    Target("top", {0, 0}, {50, 50});
    Node& overlayNode = engine.GetScene().CreateNode("overlay");
    Canvas& overlay = overlayNode.AddComponent<Canvas>();
    overlay.SetSortOrder(5);
    Target("flash", {0, 0}, {1080, 1920}, &overlayNode);
    Node& nested = Box("nested canvas", {0, 0}, {10, 10}, &panel);
    nested.AddComponent<Canvas>().SetSortOrder(-1);
    Target("under", {0, 0}, {10, 10}, &nested);

    EventSystem& events = EventSystem::Of(engine);
    // Fetches the list again on each call, so the same lambda shows the order before and after the
    // scene changes.
    const auto names = [&] {
        std::vector<std::string> out;
        for (const UiDrawItem& item : events.DrawList()) {
            const Graphic* g = item.graphic.Get();
            out.push_back(g != nullptr ? g->GetNode().Name() : "gone");
        }
        return out;
    };
    using Names = std::vector<std::string>;
    // The canvas at -1 comes first and the one at 5 last. The four names between them belong to
    // the fixture's canvas.
    EXPECT_EQ(names(), (Names{"under", "panel", "label", "icon", "top", "flash"}));
    const UiDrawItem& label = events.DrawList()[2];
    EXPECT_EQ(label.canvas, canvas);
    EXPECT_NE(dynamic_cast<Text*>(label.graphic.Get()), nullptr);

    Get<Text>(*engine.GetScene().FindNode("label")).SetEnabled(false);
    engine.GetScene().FindNode("top")->GetTransform().SetParent(&panel.GetTransform());
    overlay.SetSortOrder(-5);
    // At -5 the overlay now precedes the nested canvas at -1. The disabled label has dropped out,
    // and "top" follows "icon" as the last child of the panel.
    EXPECT_EQ(names(), (Names{"flash", "under", "panel", "icon", "top"}));
    panel.SetActive(false);
    EXPECT_EQ(names(), (Names{"flash"}));  // the nested canvas went with the panel
}

TEST_F(UiFixture, AGraphicWithoutARectangleIsReportedAndNeitherDrawnNorHit) {
    auto sink = std::make_unique<RecordingLogSink>();
    RecordingLogSink& log = *sink;
    engine.Log().SetSink(std::move(sink));
    Node& bare = engine.GetScene().CreateNode("bare", &canvasNode->GetTransform());
    bare.AddComponent<Image>();
    // This recorder would journal a press that reached the node, so the empty journal below shows
    // that the hit test passed it by.
    bare.AddComponent<Recorder>(journal, "bare");
    EXPECT_TRUE(log.Contains("'bare'"));
    EXPECT_TRUE(log.Contains("RectTransform"));
    EXPECT_TRUE(EventSystem::Of(engine).DrawList().empty());
    DownNow({10, 10});
    UpNow({10, 10});
    EXPECT_TRUE(journal.empty());
}

TEST_F(UiFixture, ATextKeepsItsSettings) {
    Text& text = Box("money", {0, 0}, {300, 80}).AddComponent<Text>();
    EXPECT_EQ(text.GetColor(), Color::Black());
    text.SetText("CORRECT ITEM\nVALUE : $50");
    text.SetFontSize(48);
    text.SetAlignment(HorizontalAlignment::Center, VerticalAlignment::Middle);
    text.SetWrap(false);
    text.SetColor({0, 1, 0, 1});
    EXPECT_EQ(text.GetText(), "CORRECT ITEM\nVALUE : $50");
    EXPECT_EQ(text.FontSize(), 48.0f);
    EXPECT_EQ(text.GetHorizontalAlignment(), HorizontalAlignment::Center);
    EXPECT_EQ(text.GetVerticalAlignment(), VerticalAlignment::Middle);
    EXPECT_FALSE(text.Wrap());
    auto sink = std::make_unique<RecordingLogSink>();
    RecordingLogSink& log = *sink;
    engine.Log().SetSink(std::move(sink));
    // A size of zero is refused, not clamped: the earlier 48 stays and the message names the node.
    text.SetFontSize(0);
    EXPECT_EQ(text.FontSize(), 48.0f);
    EXPECT_TRUE(log.Contains("'money'"));
}

// Tweens of images and labels.

struct ImageTweens : UiFixture {
    // Default member initialisers run after the UiFixture constructor, which has by then made the
    // canvas that Target needs. The node must stay declared before the image, which is looked up
    // on it.
    Node& node = Target("flash", {0, 0}, {1080, 1920});
    Image& image = Get<Image>(node);
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
};

// The first frame only starts a tween, hence the "1 +" in these tests. Here 0.4 s is 24 frames, so
// 12 more reach the middle and another 12 the end.
TEST_F(ImageTweens, FadeMovesOnlyTheAlpha) {
    image.SetColor({0.2f, 0.4f, 0.6f, 1.0f});
    int done = 0;
    tweens::Fade(image, 0.0f, 0.4f).SetEase(Ease::InOutSine).OnComplete([&] { ++done; });
    Frames(1 + 12);  // halfway after the first update: in-out sine gives 0.5
    EXPECT_NEAR(image.Alpha(), 0.5f, 1e-4f);
    image.SetColor({1, 0, 0, image.Alpha()});  // colour changed meanwhile: kept
    Frames(12);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(image.GetColor(), (Color{1, 0, 0, 0}));
}

TEST_F(ImageTweens, FadeColorMovesEveryChannel) {
    image.SetColor({1, 1, 1, 1});
    // Over 0.5 s, or 30 frames, frame 15 is the middle: red has gone from 1 to 0.5, green stays at
    // 1, and alpha is halfway from 1 to 0.5, at 0.75.
    tweens::FadeColor(image, {0, 1, 0, 0.5f}, 0.5f).SetEase(Ease::Linear);
    Frames(1 + 15);
    const Color half = image.GetColor();
    EXPECT_NEAR(half.r, 0.5f, 1e-4f);
    EXPECT_NEAR(half.g, 1.0f, 1e-4f);
    EXPECT_NEAR(half.a, 0.75f, 1e-4f);
    Frames(15);
    EXPECT_EQ(image.GetColor(), (Color{0, 1, 0, 0.5f}));

    // Labels fade the same way.
    Text& label = Box("rating", {0, 0}, {10, 10}).AddComponent<Text>();
    tweens::Fade(label, 0.0f, 0.1f);
    Frames(1 + 6);
    EXPECT_EQ(label.Alpha(), 0.0f);
}

TEST_F(ImageTweens, FillGoesToItsClampedTargetAndStaysInRange) {
    struct Case {
        float start;
        float to;
        float end;
    };
    // The targets 1.5 and -0.2 end at exactly 1 and 0, while 0.6 is in range and is reached as
    // given.
    const Case cases[] = {{0.0f, 1.5f, 1.0f}, {1.0f, -0.2f, 0.0f}, {0.0f, 0.6f, 0.6f}};
    for (const Case& c : cases) {
        // OutBack runs past its end, which is above 1 when rising to 1. InBack first backs away
        // from its end, which is above 1 when falling from 1.
        image.SetFillAmount(c.start);
        // An overshooting ease would leave [0, 1] on the way; the image holds it there.
        tweens::Fill(image, c.to, 0.5f).SetEase(c.to > c.start ? Ease::OutBack : Ease::InBack);
        // The two start at opposite ends of the range so that the first sample can move either of
        // them.
        float lowest = 1.0f;
        float highest = 0.0f;
        for (int i = 0; i < 1 + 30; ++i) {
            Frame();
            lowest = std::min(lowest, image.FillAmount());
            highest = std::max(highest, image.FillAmount());
        }
        EXPECT_EQ(image.FillAmount(), c.end) << c.to;
        EXPECT_GE(lowest, 0.0f);
        EXPECT_LE(highest, 1.0f);
    }
    // Default out quad, halfway through time: three quarters of the way.
    image.SetFillAmount(0.0f);
    // At half the time out quad gives 1 - 0.5 * 0.5 = 0.75, and 0.75 * 0.8 = 0.6.
    tweens::Fill(image, 0.8f, 0.5f);
    Frames(1 + 15);
    EXPECT_NEAR(image.FillAmount(), 0.6f, 1e-4f);
}

TEST_F(ImageTweens, KillingTheImageStopsItsTweensAndDestructionEndsThemQuietly) {
    image.SetColor({1, 1, 1, 1});
    int completed = 0;
    tweens::Fade(image, 0.0f, 1.0f).OnComplete([&] { ++completed; });
    tweens::Fill(image, 0.0f, 1.0f).OnComplete([&] { ++completed; });
    Frames(10);
    const float alpha = image.Alpha();
    const float fill = image.FillAmount();
    // Kill returns how many tweens it stopped on this target: the fade and the fill.
    EXPECT_EQ(engine.Tweens().Kill(image), 2);
    // Sixty frames would have carried both one-second tweens to their ends, so unchanged values
    // mean they really stopped.
    Frames(60);
    EXPECT_EQ(image.Alpha(), alpha);
    EXPECT_EQ(image.FillAmount(), fill);
    EXPECT_EQ(completed, 0);

    tweens::FadeColor(image, Color::Clear(), 1.0f).OnComplete([&] { ++completed; });
    Frames(2);
    // The tween is still running when its target goes away. It must leave the active list without
    // calling its completion callback.
    node.Destroy();
    Frames(60);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(engine.Tweens().ActiveCount(), 0u);
}

}  // namespace
}  // namespace engine::test
