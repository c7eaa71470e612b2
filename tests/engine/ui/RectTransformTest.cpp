/*
 * Checks how a canvas turns the screen size into a scale factor and how RectTransform turns
 * anchors, pivot, position and size into a rectangle in screen pixels. Layouts are worked out by
 * hand in canvas units, multiplied by the canvas factor and compared through ExpectRect. Later
 * tests change one input after another on the same nodes, so that a stale cached rectangle would
 * show, and then cover canvas nodes, nodes outside a canvas and refused values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ui/UiFixture.h"

namespace engine::test {
namespace {

// Compares edge by edge with a small tolerance, since the rectangles come out of float products
// such as 2/3 pixel per unit. The label in each message tells which of many calls failed.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    constexpr float kTolerance = 1e-3f;
    EXPECT_NEAR(actual.min.x, expected.min.x, kTolerance) << what;
    EXPECT_NEAR(actual.min.y, expected.min.y, kTolerance) << what;
    EXPECT_NEAR(actual.max.x, expected.max.x, kTolerance) << what;
    EXPECT_NEAR(actual.max.y, expected.max.y, kTolerance) << what;
}

TEST(CanvasScale, FollowsTheScreenByModeAndMatch) {
    struct Case {
        const char* what;
        Canvas::ScaleMode mode;
        float match;
        int width;
        int height;
        float factor;
    };
    using Mode = Canvas::ScaleMode;
    // With match 0 the factor is the width ratio, 720 / 1080 = 2/3, and with match 1 the height
    // ratio, 1080 / 1920 = 0.5625. The blend has ratios 2 and 1, whose geometric mean is the
    // square root of 2. A screen of 0 x 0 yields 1, so that nothing is later divided by a zero
    // factor.
    const Case cases[] = {
        {"reference screen", Mode::ScaleWithScreenSize, 0.0f, 1080, 1920, 1.0f},
        {"half size", Mode::ScaleWithScreenSize, 0.0f, 540, 960, 0.5f},
        {"taller phone, width matched", Mode::ScaleWithScreenSize, 0.0f, 720, 1560, 2.0f / 3.0f},
        {"taller phone, height matched", Mode::ScaleWithScreenSize, 1.0f, 720, 1560,
         1560.0f / 1920},
        {"landscape, height matched", Mode::ScaleWithScreenSize, 1.0f, 1920, 1080, 0.5625f},
        // Twice the width at the same height, matched halfway: the geometric mean.
        {"blend", Mode::ScaleWithScreenSize, 0.5f, 2160, 1920, std::sqrt(2.0f)},
        {"constant", Mode::ConstantPixelSize, 0.0f, 720, 1560, 2.0f},
        {"minimised", Mode::ScaleWithScreenSize, 0.0f, 0, 0, 1.0f},
    };
    for (const Case& c : cases) {
        Engine engine;
        engine.SetScreenSize(c.width, c.height);
        Canvas& canvas = engine.GetScene().CreateNode("canvas").AddComponent<Canvas>();
        canvas.SetScaleMode(c.mode);
        canvas.SetReferenceResolution({1080, 1920});
        canvas.SetMatchWidthOrHeight(c.match);
        // Set in every case, though only the constant mode may use it. Another mode that picked it
        // up would miss its expected factor.
        canvas.SetConstantScaleFactor(2.0f);
        EXPECT_NEAR(canvas.ScaleFactor(), c.factor, 1e-5f) << c.what;
        // The canvas size is in units, so size times factor must give the screen width back. For
        // the minimised screen this is 0 * 1 = 0.
        EXPECT_NEAR(canvas.Size().x * canvas.ScaleFactor(), static_cast<float>(c.width), 1e-2f)
            << c.what;
    }
}

// One layout on two screens of different shapes: the reference 1080 x 1920 at one pixel
// per unit, and a taller 720 x 1560 phone at 2/3 pixel per unit, whose canvas is
// 1080 x 2340 units. Expected rectangles are in canvas units on each screen.
TEST(RectTransformLayout, AnchorsPivotAndPositionOnTwoScreens) {
    struct Screen {
        int width;
        int height;
        float factor;
        float canvasHeight;  // in units
    };
    // The second canvas height is 1560 / (2/3) = 2340 units, while the width stays at 720 / (2/3)
    // = 1080.
    const Screen screens[] = {{1080, 1920, 1.0f, 1920.0f}, {720, 1560, 2.0f / 3.0f, 2340.0f}};
    for (const Screen& screen : screens) {
        Engine engine;
        engine.SetScreenSize(screen.width, screen.height);
        Scene& scene = engine.GetScene();
        Node& canvasNode = scene.CreateNode("canvas");
        canvasNode.AddComponent<Canvas>();  // 1080 x 1920 reference, width matched
        // Without a parent the node goes straight under the canvas. The size delta is added to the
        // span between the anchors, so it is the whole size when both anchors coincide and a
        // margin when they are apart.
        const auto make = [&](const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                              Vec2 position, Vec2 sizeDelta, Node* parent = nullptr) -> Node& {
            Node& node =
                scene.CreateNode(name, &(parent != nullptr ? *parent : canvasNode).GetTransform());
            RectTransform& rect = node.AddComponent<RectTransform>();
            rect.SetAnchors(anchorMin, anchorMax);
            rect.SetPivot(pivot);
            rect.SetAnchoredPosition(position);
            rect.SetSizeDelta(sizeDelta);
            return node;
        };
        const float h = screen.canvasHeight;
        // Stretched over the canvas and 40 units smaller each way. The centred pivot splits that
        // into a margin of 20 on each side.
        Node& inset = make("inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40});
        // The anchor is the canvas centre (540, h/2) and the position moves the pivot to (590, h/2
        // - 30). Half of 200 x 100 on each side gives 490 to 690 and h/2 - 80 to h/2 + 20.
        Node& box = make("box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, -30}, {200, 100});
        Node& corner = make("corner", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {100, 50});
        Node& bar = make("bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 150});
        // Laid out in the bar, not the canvas: its height is 150 - 20 = 130 around the bar's
        // middle at h - 75, so it runs from h - 140 to h - 10.
        Node& edge = make("edge", {1, 0}, {1, 1}, {1, 0.5f}, {-20, 0}, {100, -20}, &bar);
        Node& scaled = make("scaled", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 100});
        scaled.GetTransform().SetLocalScale({2, 0.5f, 1});
        // In the parent's own units this spans 10 to 90 each way. The parent's scale of 2 and 0.5
        // about its corner at (540, h/2) turns that into 560 to 720 and h/2 + 5 to h/2 + 45.
        Node& inScaled =
            make("in scaled", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, &scaled);

        struct Expected {
            Node* node;
            Rect units;
        };
        const Expected expected[] = {
            {&inset, {{20, 20}, {1060, h - 20}}},
            {&box, {{490, h / 2 - 80}, {690, h / 2 + 20}}},
            {&corner, {{10, h - 60}, {110, h - 10}}},
            {&bar, {{0, h - 150}, {1080, h}}},
            {&edge, {{960, h - 140}, {1060, h - 10}}},
            {&scaled, {{540, h / 2}, {740, h / 2 + 50}}},
            {&inScaled, {{560, h / 2 + 5}, {720, h / 2 + 45}}},
        };
        for (const Expected& e : expected) {
            const Rect pixels{e.units.min * screen.factor, e.units.max * screen.factor};
            ExpectRect(Get<RectTransform>(*e.node).ScreenRect(), pixels,
                       e.node->Name() + " on " + std::to_string(screen.width));
        }
        // Scales multiply down the hierarchy and then with the canvas factor, so the phone gives 2
        // * 2/3 across and 0.5 * 2/3 up.
        const Vec2 scale = Get<RectTransform>(inScaled).ScreenScale();
        EXPECT_NEAR(scale.x, 2.0f * screen.factor, 1e-5f);
        EXPECT_NEAR(scale.y, 0.5f * screen.factor, 1e-5f);
        EXPECT_EQ(Get<RectTransform>(edge).GetCanvas(), &Get<Canvas>(canvasNode));
    }
}

// Reads the rectangle after each single change, so that a result cached by the previous read has
// to be renewed. The steps build on each other, and their order matters to the expected numbers.
TEST_F(UiFixture, CachedRectanglesFollowEveryChange) {
    Node& parent = Box("parent", {100, 100}, {400, 400});
    Node& plain = engine.GetScene().CreateNode("plain", &parent.GetTransform());
    // The node between has no rectangle of its own, so the child lays out against the nearest one
    // above it: 100 + 10 and 100 + 20.
    Node& child = Box("child", {10, 20}, {50, 50}, &plain);  // a plain node in between
    RectTransform& parentRect = Get<RectTransform>(parent);
    RectTransform& childRect = Get<RectTransform>(child);
    ExpectRect(childRect.ScreenRect(), {{110, 120}, {160, 170}}, "start");

    parentRect.SetAnchoredPosition({200, 100});
    ExpectRect(childRect.ScreenRect(), {{210, 120}, {260, 170}}, "parent moved");
    parent.GetTransform().SetLocalScale({2, 2, 1});  // about the parent's pivot (its corner)
    // The child's offset and size both double from the parent's corner: 200 + 2 * 10 = 220, 100 +
    // 2 * 20 = 140, and 50 units become 100 pixels.
    ExpectRect(childRect.ScreenRect(), {{220, 140}, {320, 240}}, "parent scaled");
    parent.GetTransform().SetLocalScale({1, 1, 1});
    childRect.SetAnchors({0, 0}, {1, 1});
    childRect.SetSizeDelta({0, 0});
    childRect.SetAnchoredPosition({0, 0});
    ExpectRect(childRect.ScreenRect(), {{200, 100}, {600, 500}}, "stretched");
    parentRect.SetSizeDelta({100, 50});
    ExpectRect(childRect.ScreenRect(), {{200, 100}, {300, 150}}, "parent resized");

    child.GetTransform().SetParent(&canvasNode->GetTransform());
    ExpectRect(childRect.ScreenRect(), {{0, 0}, {1080, 1920}}, "re-parented to the canvas");
    engine.SetScreenSize(720, 1280);
    ExpectRect(childRect.ScreenRect(), {{0, 0}, {720, 1280}}, "screen resized");
    // The parent still sits at (200, 100) with a size of 100 x 50, so half a pixel per unit gives
    // (100, 50) to (150, 75).
    canvas->SetConstantScaleFactor(0.5f);
    ExpectRect(parentRect.ScreenRect(), {{100, 50}, {150, 75}}, "canvas rescaled");

    // Mirrored by a negative scale: the rectangle reads as the area it covers.
    parent.GetTransform().SetLocalScale({-1, 1, 1});
    ExpectRect(parentRect.ScreenRect(), {{50, 50}, {100, 75}}, "mirrored");
}

// The anchors and size set on the canvas node's own rectangle have no effect: it stays the full
// screen, and children lay out against that.
TEST_F(UiFixture, ACanvasNodesOwnRectangleIsTheScreen) {
    RectTransform& own = canvasNode->AddComponent<RectTransform>();
    own.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    own.SetSizeDelta({10, 10});
    ExpectRect(own.ScreenRect(), {{0, 0}, {1080, 1920}}, "canvas rectangle");
    Node& box = Box("box", {100, 100}, {10, 10});
    ExpectRect(Get<RectTransform>(box).ScreenRect(), {{100, 100}, {110, 110}}, "child");
}

TEST(RectTransformLayout, OutsideACanvasItLaysOutAgainstTheScreen) {
    Engine engine;
    engine.SetScreenSize(800, 600);
    RectTransform& rect = engine.GetScene().CreateNode("loose").AddComponent<RectTransform>();
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    ExpectRect(rect.ScreenRect(), {{0, 0}, {800, 600}}, "loose");
    EXPECT_EQ(rect.GetCanvas(), nullptr);
}

TEST_F(UiFixture, BadLayoutValuesAreRefusedWithAMessage) {
    auto sink = std::make_unique<RecordingLogSink>();
    RecordingLogSink& log = *sink;
    engine.Log().SetSink(std::move(sink));
    Node& box = Box("arrow", {10, 10}, {20, 20});
    RectTransform& rect = Get<RectTransform>(box);
    rect.SetAnchoredPosition({std::nanf(""), 0});
    // One bad component is enough to refuse the whole vector, so the valid 1 is not taken over
    // either.
    rect.SetSizeDelta({INFINITY, 1});
    EXPECT_EQ(rect.AnchoredPosition(), Vec2(10, 10));
    EXPECT_EQ(rect.SizeDelta(), Vec2(20, 20));
    EXPECT_TRUE(log.Contains("'arrow'"));
    EXPECT_TRUE(log.Contains("anchored position"));
    EXPECT_TRUE(log.Contains("size delta"));

    // Finite anchors out of range are clamped per component instead of refused: -1 becomes 0 and 2
    // becomes 1, while 0.5 and 1 stay.
    rect.SetAnchors({-1, 0.5f}, {2, 1});  // anchors are fractions of the parent
    EXPECT_EQ(rect.AnchorMin(), Vec2(0, 0.5f));
    EXPECT_EQ(rect.AnchorMax(), Vec2(1, 1));

    // Drops the messages about the rectangle, so that the checks below can only be met by the
    // canvas.
    log.Clear();
    // The screen size is divided by the reference resolution, so a zero width must not get in. The
    // previous value stays.
    canvas->SetReferenceResolution({0, 1920});
    EXPECT_EQ(canvas->ReferenceResolution(), Vec2(1080, 1920));
    canvas->SetConstantScaleFactor(-1.0f);
    EXPECT_EQ(canvas->ConstantScaleFactor(), 1.0f);
    EXPECT_TRUE(log.Contains("reference resolution"));
    EXPECT_TRUE(log.Contains("scale factor"));
    canvas->SetMatchWidthOrHeight(3.0f);
    EXPECT_EQ(canvas->MatchWidthOrHeight(), 1.0f);
}

}  // namespace
}  // namespace engine::test
