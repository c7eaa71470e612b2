// Text layout against the real font, without a GPU: line breaking, alignment and UTF-8.
#include "render/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "render/CaseName.h"
#include "render/GlyphAtlas.h"

namespace render::test {
namespace {

using engine::HorizontalAlignment;
using engine::Rect;
using engine::Vec2;
using engine::VerticalAlignment;

// Glyph quads reach this far past a glyph's ink: the distance field's margin (6 bake
// pixels of 48), in pixels at a line height of at most 40.
constexpr float kMargin = 5.0f;

// Bounds of the glyph quads laid out.
struct Ink {
    // The bounds start inside out, so the first vertex replaces both. The upper bound starts from
    // lowest(), because min() for a float is the smallest positive normal value and would hide
    // negative coordinates. With no vertices the bounds stay inside out and glyphs is 0.
    Vec2 min{std::numeric_limits<float>::max()};
    Vec2 max{std::numeric_limits<float>::lowest()};
    std::size_t glyphs = 0;
};

Ink Measure(const std::vector<StreamVertex>& vertices) {
    Ink ink;
    for (const StreamVertex& v : vertices) {
        ink.min = glm::min(ink.min, Vec2(v.position));
        ink.max = glm::max(ink.max, Vec2(v.position));
    }
    // Each glyph quad is two triangles of six vertices in all, so 18 vertices count as 3 glyphs.
    ink.glyphs = vertices.size() / 6;
    return ink;
}

// The atlas is static because building it from a font file is work to share: it is made once per
// suite and used by all its tests. TextAlignmentTest inherits the same set-up and tear-down, so it
// builds the atlas again for its own run.
class TextLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        const std::string font = GlyphAtlas::FindDefaultFont(error);
        ASSERT_FALSE(font.empty()) << error;
        atlas_ = std::make_unique<GlyphAtlas>();
        ASSERT_TRUE(atlas_->Build(font, error)) << error;
    }
    // Frees the atlas when the suite ends instead of leaving it to static destruction at program
    // exit.
    static void TearDownTestSuite() { atlas_.reset(); }

    // Clears the vertices first, so they hold only the latest layout and counts from an earlier
    // call cannot mix in. The returned value is the number of lines laid out.
    std::size_t Lay(std::string_view text, Rect rect, TextLayout::Style style) {
        vertices.clear();
        return layout.Append(*atlas_, text, rect, style, vertices);
    }

    static std::unique_ptr<GlyphAtlas> atlas_;
    TextLayout layout;
    std::vector<StreamVertex> vertices;
};

std::unique_ptr<GlyphAtlas> TextLayoutTest::atlas_;

TEST_F(TextLayoutTest, AtlasHoldsEveryPrintableAsciiGlyphWithInk) {
    // The range runs from 0x21 to 0x7E. Space is left out because it has no ink, and is checked
    // below: zero width, yet a positive advance, so that words stay apart.
    for (char32_t c = '!'; c <= '~'; ++c) {
        const GlyphAtlas::Glyph& g = atlas_->Find(c);
        EXPECT_GT(g.width, 0.0f) << static_cast<char>(c);
        EXPECT_GT(g.advance, 0.0f) << static_cast<char>(c);
    }
    EXPECT_EQ(atlas_->Find(' ').width, 0.0f);
    EXPECT_GT(atlas_->Find(' ').advance, 0.0f);
    // A code point the atlas lacks reads as '?'.
    EXPECT_EQ(atlas_->Find(0x4E00).advance, atlas_->Find('?').advance);
    EXPECT_GT(atlas_->Find(0x20AC).width, 0.0f) << "the euro sign is in the atlas";
}

TEST_F(TextLayoutTest, MissingFontFileIsAClearError) {
    // Uses an atlas of its own, so the failed build cannot disturb the one the suite shares.
    GlyphAtlas atlas;
    std::string error;
    EXPECT_FALSE(atlas.Build("/nonexistent/NoSuchFont.ttf", error));
    EXPECT_NE(error.find("/nonexistent/NoSuchFont.ttf"), std::string::npos) << error;
    EXPECT_FALSE(atlas.Built());
}

TEST_F(TextLayoutTest, LineHeightIsTheFontSizeAndLinesBreakAtNewlines) {
    TextLayout::Style style;
    style.lineHeightPixels = 40.0f;
    EXPECT_EQ(Lay("one\ntwo\nthree", {{0, 0}, {1000, 1000}}, style), 3u);
    // The bottom of each 'o' (no descender) sits on its line's baseline: three lines 40 apart.
    std::vector<StreamVertex> one;
    layout.Append(*atlas_, "o\no\no", {{0, 0}, {1000, 1000}}, style, one);
    // Three glyphs of six vertices each; the newlines add none. Vertices 0, 6 and 12 are therefore
    // the same corner of three equal quads, and their heights differ by the line spacing alone. Y
    // grows upwards, so later lines have smaller values.
    ASSERT_EQ(one.size(), 18u);
    const float first = one[0].position.y;
    EXPECT_NEAR(one[6].position.y, first - 40.0f, 0.01f);
    EXPECT_NEAR(one[12].position.y, first - 80.0f, 0.01f);
}

TEST_F(TextLayoutTest, WrappingBreaksAtSpacesToFitTheWidth) {
    TextLayout::Style style;
    style.lineHeightPixels = 30.0f;
    // Widths are measured from the font in use rather than written as numbers, so the test holds
    // for whichever font was found.
    const float word = TextLayout::MeasureLine(*atlas_, "harbour", 30.0f);
    const float pair = TextLayout::MeasureLine(*atlas_, "harbour harbour", 30.0f);
    // The extra pixel absorbs rounding. Two words and their space fit but a third does not, so
    // four words make two lines.
    const Rect twoWide{{0, 0}, {pair + 1.0f, 500}};
    EXPECT_EQ(Lay("harbour harbour harbour harbour", twoWide, style), 2u);
    EXPECT_LE(Measure(vertices).max.x, pair + 1.0f + kMargin);

    const Rect oneWide{{0, 0}, {word + 1.0f, 500}};
    EXPECT_EQ(Lay("harbour harbour harbour", oneWide, style), 3u);

    style.wrap = false;  // runs on past the edge
    EXPECT_EQ(Lay("harbour harbour harbour", oneWide, style), 1u);
    EXPECT_GT(Measure(vertices).max.x, word * 2.0f);
}

TEST_F(TextLayoutTest, WordLongerThanTheWidthBreaksWhereItOverflows) {
    TextLayout::Style style;
    style.lineHeightPixels = 30.0f;
    // Room for four letters and half a pixel of slack, so twelve letters without a space must
    // split into 12 / 4 = 3 lines.
    const float width = TextLayout::MeasureLine(*atlas_, "mmmm", 30.0f) + 0.5f;
    EXPECT_EQ(Lay("mmmmmmmmmmmm", {{0, 0}, {width, 500}}, style), 3u);
    EXPECT_EQ(vertices.size(), 12u * 6u) << "no glyph is lost at a break";
}

// Ink of "IIII" in a 400 x 200 box at each alignment.
struct AlignmentCase {
    const char* name;
    HorizontalAlignment horizontal;
    VerticalAlignment vertical;
    float expectedCentreX;  // of the ink, box from x 100 to 500
    float expectedCentreY;  // of the line, box from y 100 to 300
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it the
// struct would appear as a dump of its bytes.
void PrintTo(const AlignmentCase& c, std::ostream* out) {
    *out << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from TextLayoutTest.
class TextAlignmentTest : public TextLayoutTest,
                          public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(TextAlignmentTest, LinesSitWhereTheAlignmentPutsThem) {
    const AlignmentCase& c = GetParam();
    TextLayout::Style style;
    style.lineHeightPixels = 40.0f;
    style.horizontal = c.horizontal;
    style.vertical = c.vertical;
    const Rect box{{100, 100}, {500, 300}};
    Lay("IIII", box, style);
    const Ink ink = Measure(vertices);
    const float inkWidth = ink.max.x - ink.min.x;
    // The tolerance grows with the ink, since its width depends on the font. If the ink were 40
    // pixels wide, left-aligned text from x 100 would be centred at 120, within 20 + 5 of the
    // expected 130. The two checks after this keep the ink inside the box, apart from the quads'
    // margin.
    EXPECT_NEAR((ink.min.x + ink.max.x) * 0.5f, c.expectedCentreX, inkWidth * 0.5f + kMargin);
    EXPECT_GE(ink.min.x, box.min.x - kMargin);
    EXPECT_LE(ink.max.x, box.max.x + kMargin);
    // Capitals stand on the baseline and reach about 0.6 of the line height above it.
    const float middle = (ink.min.y + ink.max.y) * 0.5f;
    EXPECT_NEAR(middle, c.expectedCentreY, 20.0f) << c.name;
}

// The expected heights are the centres of a 40-pixel line in a box from y 100 to 300: 300 - 20 =
// 280 at the top, 200 in the middle, and 100 + 20 = 120 at the bottom.
INSTANTIATE_TEST_SUITE_P(Alignments, TextAlignmentTest,
                         ::testing::Values(AlignmentCase{"TopLeft", HorizontalAlignment::Left,
                                                         VerticalAlignment::Top, 130, 280},
                                           AlignmentCase{"MiddleCentre",
                                                         HorizontalAlignment::Center,
                                                         VerticalAlignment::Middle, 300, 200},
                                           AlignmentCase{"BottomRight", HorizontalAlignment::Right,
                                                         VerticalAlignment::Bottom, 470, 120}),
                         CaseName());

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::vector<char32_t> expected;
};

void PrintTo(const Utf8Case& c, std::ostream* out) {
    *out << c.name;
}

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, DecodesCodePointsAndReplacesWhatIsNotUtf8) {
    const Utf8Case& c = GetParam();
    std::vector<char32_t> decoded;
    // The loop has no increment of its own: DecodeUtf8 takes the position by reference and moves
    // it past what it read.
    for (std::size_t at = 0; at < c.bytes.size();) {
        const std::size_t before = at;
        decoded.push_back(TextLayout::DecodeUtf8(c.bytes, at));
        // An ASSERT rather than an EXPECT, because a decoder that stayed in place would keep this
        // loop running for ever.
        ASSERT_GT(at, before) << "decoding always moves on";
    }
    EXPECT_EQ(decoded, c.expected);
}

// For "\xC3\xA9" the lead byte gives 0x03 and the second 0x29, so the result is 0x03 * 64 + 0x29 =
// 0xE9. Broken input is replaced in two ways: a sequence cut short gives one U+FFFD for each
// leftover byte, while a complete but forbidden sequence, overlong or a surrogate, gives a single
// one for all its bytes.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8Test,
                         ::testing::Values(Utf8Case{"Ascii", "Ab", {'A', 'b'}},
                                           Utf8Case{"TwoBytes", "\xC3\xA9", {0xE9}},
                                           Utf8Case{"ThreeBytes", "\xE2\x82\xAC", {0x20AC}},
                                           Utf8Case{"FourBytes", "\xF0\x9F\x90\x9F", {0x1F41F}},
                                           Utf8Case{"LoneContinuation",
                                                    "\x80"
                                                    "a",
                                                    {0xFFFD, 'a'}},
                                           Utf8Case{"CutShort", "a\xE2\x82", {'a', 0xFFFD, 0xFFFD}},
                                           Utf8Case{"Overlong", "\xC0\xAF", {0xFFFD}},
                                           Utf8Case{"Surrogate", "\xED\xA0\x80", {0xFFFD}}),
                         CaseName());

TEST_F(TextLayoutTest, BrokenTextStillDrawsWithReplacementGlyphs) {
    TextLayout::Style style;
    // The bytes 0xFF and 0xFE never occur in UTF-8, so each becomes its own replacement glyph. The
    // space takes up room but adds no quad.
    EXPECT_EQ(Lay("ok \xFF\xFE", {{0, 0}, {500, 100}}, style), 1u);
    EXPECT_EQ(vertices.size(), 4u * 6u) << "o, k and two replacement glyphs";
}

TEST_F(TextLayoutTest, EmptyTextOrNoSizeDrawsNothing) {
    TextLayout::Style style;
    EXPECT_EQ(Lay("", {{0, 0}, {100, 100}}, style), 0u);
    style.lineHeightPixels = 0.0f;
    EXPECT_EQ(Lay("text", {{0, 0}, {100, 100}}, style), 0u);
    // NaN compares false with every number, so a plain "size <= 0" test would let it through; this
    // case needs its own handling.
    style.lineHeightPixels = std::nanf("");
    EXPECT_EQ(Lay("text", {{0, 0}, {100, 100}}, style), 0u);
    EXPECT_TRUE(vertices.empty());
}

}  // namespace
}  // namespace render::test
