// The user-interface pass on screen: fills, sliced and tiled images, colours, text and the
// overlay line. No camera: the interface draws over a black frame.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/graphics/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "render/CaseName.h"
#include "render/RenderFixture.h"

namespace render::test {
namespace {

using namespace engine;

// Expected pixels are compared exactly with these, so tests sample well inside flat areas. Black
// is also what a pixel shows when no image covers it.
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

// Gives each test one canvas, with helpers that hang images and labels below it at known places.
// Nodes are created in the scene, and the pointers and references kept here only refer to them.
// The usual order is to add the elements, set them up, call Draw and then read pixels, drawing
// again after each change.
class UiRenderTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        canvasNode_ = &Scene().CreateNode("Canvas");
        canvas = &canvasNode_->AddComponent<Canvas>();
        // With a constant pixel size and the scale left alone, one canvas unit is one pixel, so
        // most tests use the same numbers for layout and for sampling. Tests that need larger
        // texels raise the scale factor instead.
        canvas->SetScaleMode(Canvas::ScaleMode::ConstantPixelSize);
    }

    // A node whose rectangle's lower-left corner is `min` and size `size`, canvas units.
    Node& Box(const std::string& name, Vec2 min, Vec2 size) {
        Node& node = Scene().CreateNode(name, &canvasNode_->GetTransform());
        auto& rect = node.AddComponent<RectTransform>();
        // Both anchors sit on the parent's lower-left corner, so the size delta is the full size
        // of the box. The pivot at (0, 0) then makes the anchored position its lower-left corner.
        // Any other anchors or pivot would shift or stretch the box away from min and size.
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetPivot({0, 0});
        rect.SetAnchoredPosition(min);
        rect.SetSizeDelta(size);
        return node;
    }
    // No texture is set here, so the image shows as a flat area of its colour unless the test
    // gives it one.
    Image& AddImage(const std::string& name, Vec2 min, Vec2 size, Color color = Color::White()) {
        Image& image = Box(name, min, size).AddComponent<Image>();
        image.SetColor(color);
        return image;
    }
    Text& AddText(const std::string& name, Vec2 min, Vec2 size, const std::string& text) {
        Text& label = Box(name, min, size).AddComponent<Text>();
        label.SetText(text);
        // White is needed for BrightPixels to count the glyphs, as it wants all three channels to
        // be high.
        label.SetColor(Color::White());
        return label;
    }
    // Pixels whose three channels are all above 200, inside a screen rectangle.
    int BrightPixels(int x0, int y0, int x1, int y1) const {
        int count = 0;
        // The upper bounds are left out, so neighbouring regions such as x 0 to 100 and 100 to 200
        // share no pixel.
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Rgba p = At(x, y);
                // Pure red, green or blue never counts. Dim pixels on the soft edge of a glyph do
                // not count either, so a result of zero means no clearly lit pixel rather than a
                // perfectly black region.
                if (p.r > 200 && p.g > 200 && p.b > 200) ++count;
            }
        }
        return count;
    }

    Canvas* canvas = nullptr;

private:
    Node* canvasNode_ = nullptr;
};

// A white 100 x 100 image from (50, 50), filled part way; points are fractions of it.
struct FillCase {
    const char* name;
    FillMethod method;
    // What the number means depends on the method. For horizontal fills 0 is left and 1 is right,
    // and for vertical ones 1 is top. For a quarter circle 0 is the lower-left corner and 2 the
    // upper-right. The left edge is 1 for a half circle but 3 for a full one, where 0 is bottom
    // and 2 is top.
    int origin;
    // Chooses the direction of sweep for the radial methods. The horizontal and vertical cases all
    // pass true, and their points depend only on origin and amount.
    bool clockwise;
    // Share of the image that is drawn, from 0 for none to 1 for all of it.
    float amount;
    // Sample points run from (0, 0) at the lower left to (1, 1) at the upper right. Either list
    // may be empty, in which case its loop checks nothing.
    std::vector<Vec2> filled;
    std::vector<Vec2> empty;
};

void PrintTo(const FillCase& c, std::ostream* out) {
    *out << c.name;
}

// Joins the canvas helpers with a FillCase parameter, so every case starts from a newly set up
// canvas.
class FillPixelsTest : public UiRenderTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillPixelsTest, FilledImageIsCutByItsFill) {
    const FillCase& c = GetParam();
    // The default white colour makes a filled pixel exactly kWhite, and anything cut away shows
    // the black frame.
    Image& image = AddImage("Filled", {50, 50}, {100, 100});
    image.SetType(ImageType::Filled);
    image.SetFillMethod(c.method);
    image.SetFillOrigin(c.origin);
    image.SetFillClockwise(c.clockwise);
    image.SetFillAmount(c.amount);
    Draw();
    // Turns a fraction of the image into a frame pixel: (0.25, 0.5) becomes (50 + 25, 50 + 50) =
    // (75, 100).
    const auto pixel = [this](Vec2 f) {
        return At(50 + static_cast<int>(f.x * 100), 50 + static_cast<int>(f.y * 100));
    };
    for (const Vec2 f : c.filled) {
        // The comparison is exact, so points must stay clear of the cut. The nearest ones, 0.45
        // and 0.55 beside a cut at 0.5, are five pixels away from it.
        EXPECT_EQ(pixel(f), kWhite) << c.name << ": filled at (" << f.x << ", " << f.y << ")";
    }
    for (const Vec2 f : c.empty) {
        EXPECT_EQ(pixel(f), kBlack) << c.name << ": empty at (" << f.x << ", " << f.y << ")";
    }
}

// HorizontalFromRight at 0.3 covers x from 0.7 to 1, so 0.9 is filled and 0.5 is not.
// Radial90CornerClockwise turns about the lower-left corner from the left edge towards the bottom
// one; half of that is 45 degrees, which fills the side of the diagonal holding (0.2, 0.8).
// Radial360BottomClockwise starts straight down from the centre and turns towards the left, so a
// quarter fills only the lower-left square. Going counterclockwise from the left reaches that same
// square.
INSTANTIATE_TEST_SUITE_P(Cases, FillPixelsTest,
                         ::testing::Values(FillCase{"HorizontalFromLeft",
                                                    FillMethod::Horizontal,
                                                    0,
                                                    true,
                                                    0.5f,
                                                    {{0.25f, 0.5f}, {0.45f, 0.9f}},
                                                    {{0.55f, 0.5f}, {0.9f, 0.1f}}},
                                           FillCase{"HorizontalFromRight",
                                                    FillMethod::Horizontal,
                                                    1,
                                                    true,
                                                    0.3f,
                                                    {{0.9f, 0.5f}},
                                                    {{0.5f, 0.5f}, {0.1f, 0.5f}}},
                                           FillCase{"VerticalFromTop",
                                                    FillMethod::Vertical,
                                                    1,
                                                    true,
                                                    0.3f,
                                                    {{0.5f, 0.85f}},
                                                    {{0.5f, 0.5f}, {0.5f, 0.1f}}},
                                           FillCase{"Radial90CornerClockwise",
                                                    FillMethod::Radial90,
                                                    0,
                                                    true,
                                                    0.5f,
                                                    {{0.2f, 0.8f}},
                                                    {{0.8f, 0.2f}}},
                                           FillCase{"Radial90CornerCounterClockwise",
                                                    FillMethod::Radial90,
                                                    0,
                                                    false,
                                                    0.5f,
                                                    {{0.8f, 0.2f}},
                                                    {{0.2f, 0.8f}}},
                                           FillCase{"Radial90TopRight",
                                                    FillMethod::Radial90,
                                                    2,
                                                    true,
                                                    0.5f,
                                                    {{0.8f, 0.2f}},
                                                    {{0.2f, 0.8f}}},
                                           FillCase{"Radial180BottomCounterClockwise",
                                                    FillMethod::Radial180,
                                                    0,
                                                    false,
                                                    0.5f,
                                                    {{0.8f, 0.3f}},
                                                    {{0.2f, 0.3f}}},
                                           FillCase{"Radial180LeftClockwise",
                                                    FillMethod::Radial180,
                                                    1,
                                                    true,
                                                    0.5f,
                                                    {{0.5f, 0.8f}},
                                                    {{0.5f, 0.2f}}},
                                           FillCase{
                                               "Radial360BottomClockwise",
                                               FillMethod::Radial360,
                                               0,
                                               true,
                                               0.25f,
                                               {{0.25f, 0.25f}},
                                               {{0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}}},
                                           FillCase{"Radial360TopClockwise",
                                                    FillMethod::Radial360,
                                                    2,
                                                    true,
                                                    0.5f,
                                                    {{0.8f, 0.5f}, {0.6f, 0.1f}},
                                                    {{0.2f, 0.5f}}},
                                           FillCase{"Radial360LeftCounterClockwise",
                                                    FillMethod::Radial360,
                                                    3,
                                                    false,
                                                    0.25f,
                                                    {{0.25f, 0.25f}},
                                                    {{0.25f, 0.75f}, {0.75f, 0.25f}}},
                                           FillCase{"Radial360Empty",
                                                    FillMethod::Radial360,
                                                    0,
                                                    true,
                                                    0.0f,
                                                    {},
                                                    {{0.5f, 0.5f}, {0.1f, 0.1f}}}),
                         CaseName());

// A 4 x 4 texture: a red rim one texel wide around a blue middle, drawn without filtering.
TexturePtr FramedTexture() {
    auto texture = std::make_shared<Texture2D>(4, 4, false, "Frame");
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Only texels 1 and 2 on each axis escape this test, which leaves a blue middle of 2 x
            // 2.
            const bool rim = x == 0 || y == 0 || x == 3 || y == 3;
            texture->SetPixel(x, y, rim ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1});
        }
    }
    // Point filtering keeps red and blue from mixing where texels meet, which the exact colour
    // checks depend on.
    texture->SetFilter(TextureFilter::Point);
    // Apply follows the pixel writes because it gives the texture a new version, which is what the
    // renderer goes by when it decides to upload.
    texture->Apply(false);
    return texture;
}

TEST_F(UiRenderTest, SlicedImageKeepsItsBorderAtOneUnitPerTexel) {
    // The box of 10 units from (5, 5) therefore covers pixels 50 to 150 on both axes.
    canvas->SetConstantScaleFactor(10.0f);  // a unit is 10 pixels
    Image& image = AddImage("Sliced", {5, 5}, {10, 10});
    image.SetTexture(FramedTexture());
    image.SetType(ImageType::Sliced);
    // One texel on each side becomes one unit, or 10 pixels. Red fills 50 to 60 and 140 to 150,
    // and the two middle texels stretch over the 80 pixels between. So x 55 is red, x 65 is blue,
    // and y 145 lies in the top border.
    image.SetBorder({1, 1, 1, 1});
    Draw();
    EXPECT_EQ(At(55, 100), kRed) << "left border";
    EXPECT_EQ(At(65, 100), kBlue) << "the border ends 10 pixels in";
    EXPECT_EQ(At(100, 145), kRed) << "top border";
    EXPECT_EQ(At(100, 100), kBlue);

    // Now each of the four texels covers 100 / 4 = 25 pixels. The left rim reaches from 50 to 75,
    // so the pixel at x 65 that was blue when sliced turns red.
    image.SetType(ImageType::Simple);  // stretched: the rim is a quarter of the image
    Draw();
    EXPECT_EQ(At(65, 100), kRed);
}

TEST_F(UiRenderTest, TiledImageRepeatsItsTextureAtOneUnitPerTexel) {
    canvas->SetConstantScaleFactor(10.0f);
    // At 10 pixels per texel a tile is 20 pixels wide, so the image holds five tiles each way. Red
    // lies on the diagonal texels (0, 0) and (1, 1). Along the bottom row x 55 falls on texel 0, x
    // 65 on texel 1, and x 75 on texel 0 of the next tile. An image stretched instead of tiled
    // would still be red at x 65.
    auto checker = std::make_shared<Texture2D>(2, 2, false, "Checker");
    checker->SetPixel(0, 0, {1, 0, 0, 1});
    checker->SetPixel(1, 1, {1, 0, 0, 1});
    checker->SetPixel(1, 0, {0, 0, 1, 1});
    checker->SetPixel(0, 1, {0, 0, 1, 1});
    checker->SetFilter(TextureFilter::Point);
    checker->Apply(false);
    Image& image = AddImage("Tiled", {5, 5}, {10, 10});
    image.SetTexture(checker);
    image.SetType(ImageType::Tiled);
    Draw();
    EXPECT_EQ(At(55, 55), kRed);
    EXPECT_EQ(At(65, 55), kBlue);
    EXPECT_EQ(At(75, 55), kRed) << "the second tile starts 20 pixels in";
    EXPECT_EQ(At(55, 65), kBlue);
}

TEST_F(UiRenderTest, ImageColourTintsAndItsAlphaBlends) {
    AddImage("Under", {0, 0}, {200, 200}, Color::White());
    // Created after "Under", so it is drawn over it. Half-transparent red on white keeps red at
    // 255 and leaves green and blue at 255 * 0.5 = 127.5. That value can round either way, hence
    // the comparison with a tolerance.
    AddImage("Over", {50, 50}, {100, 100}, {1.0f, 0.0f, 0.0f, 0.5f});
    // Lies over "Under" but clear of "Over", so the pixel at (20, 20) would be blue if this image
    // were drawn and is white only while it is left out.
    Image& hidden = AddImage("Hidden", {0, 0}, {40, 40}, {0, 0, 1, 1});
    hidden.SetEnabled(false);
    Draw();
    EXPECT_TRUE(Near(At(100, 100), {255, 128, 128, 255})) << At(100, 100);
    EXPECT_EQ(At(20, 20), kWhite) << "a disabled image is not drawn";
}

TEST_F(UiRenderTest, ButtonIsDrawnThroughItsImage) {
    Image& image = AddImage("Button", {60, 60}, {80, 80}, {0, 0, 1, 1});
    // The button joins the image on the same node. No pointer input is sent, so the test covers
    // its look at rest, where the image's blue must come through unchanged.
    image.GetNode().AddComponent<Button>();
    Draw();
    EXPECT_EQ(At(100, 100), kBlue);
}

// Text ink lies inside the label's rectangle, on the side its alignment asks for.
TEST_F(UiRenderTest, TextPixelsAppearWhereTheLabelIsAligned) {
    // The label spans x 10 to 190 and y 80 to 120, so x 100 is its middle. The text must be short
    // enough at size 30 to stay within one half, since the checks expect the other half to have no
    // bright pixels.
    Text& label = AddText("Label", {10, 80}, {180, 40}, "HHHH");
    label.SetFontSize(30.0f);
    label.SetAlignment(HorizontalAlignment::Left, VerticalAlignment::Middle);
    Draw();
    EXPECT_GT(BrightPixels(10, 80, 100, 120), 100);
    EXPECT_EQ(BrightPixels(100, 0, 200, 200), 0);
    // This region stops 5 pixels below the label, and the next one starts 5 pixels above it, which
    // leaves a little room for glyph edges.
    EXPECT_EQ(BrightPixels(0, 0, 200, 75), 0) << "nothing below the label";
    EXPECT_EQ(BrightPixels(0, 125, 200, 200), 0) << "nothing above the label";

    // The same label is aligned again and redrawn, so the checks also show that glyphs from the
    // earlier layout are gone from the left half.
    label.SetAlignment(HorizontalAlignment::Right, VerticalAlignment::Middle);
    Draw();
    EXPECT_EQ(BrightPixels(0, 0, 100, 200), 0);
    EXPECT_GT(BrightPixels(100, 80, 190, 120), 100);

    label.SetText("");
    Draw();
    EXPECT_EQ(BrightPixels(0, 0, 200, 200), 0);
}

TEST_F(UiRenderTest, OverlayLineSitsInTheTopLeftCornerUntilCleared) {
    // The overlay text is handed to the renderer rather than to a node. The canvas is empty here,
    // so any bright pixel must come from the overlay.
    renderer.SetOverlayText("16.7 ms");
    Draw();
    // Y grows upwards, so rows 150 to 200 are the top of the area. The next two checks bound the
    // line from below at y 140 and on the right at x 120.
    EXPECT_GT(BrightPixels(0, 150, 100, 200), 20);
    EXPECT_EQ(BrightPixels(0, 0, 200, 140), 0);
    EXPECT_EQ(BrightPixels(120, 0, 200, 200), 0);
    renderer.SetOverlayText("");
    Draw();
    EXPECT_EQ(BrightPixels(0, 0, 200, 200), 0);
}

}  // namespace
}  // namespace render::test
