/*
 * Lays text out in two passes: BreakLines cuts it into byte ranges with pixel widths, then Append
 * walks each range again and moves a pen along it. Both passes and MeasureLine decode through
 * DecodeUtf8 and Printable and add the same kerning and advance, so measured widths agree with
 * where glyphs land, apart from rounding. Atlas metrics are in the baked size and are multiplied
 * by one scale, the wanted line height over the baked one. Screen y grows upwards, so later lines
 * have lower baselines.
 */
#include "render/TextLayout.h"

#include <cmath>
#include <string_view>

#include "render/GlyphAtlas.h"
#include "render/ImageGeometry.h"

namespace render {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr char32_t kReplacement = 0xFFFD;

// Tabs show as spaces; other control characters take no room and draw nothing (0).
char32_t Printable(char32_t c) {
    if (c == '\t') return ' ';
    if (c < 32 || c == 0x7F) return 0;
    return c;
}

}  // namespace

// Needs `at` below text.size(), since the lead byte is read unchecked. Every path moves `at` by at
// least one byte, which is what ends the callers' loops.
char32_t TextLayout::DecodeUtf8(std::string_view text, std::size_t& at) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    std::size_t length = 0;
    char32_t c = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
    } else {
        ++at;
        return kReplacement;
    }
    // A sequence cut off by the end gives up one byte only, so its remaining bytes are read
    // afresh: a text ending in E2 82 yields two replacements.
    if (at + length > text.size()) {
        ++at;
        return kReplacement;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80) {
            ++at;
            return kReplacement;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        c = (c << 6) | (next & 0x3F);
    }
    at += length;
    constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};  // shorter forms are overlong
    // `at` has already passed the whole sequence here, so the overlong C0 80 becomes one
    // replacement, not two.
    if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
    return c;
}

float TextLayout::MeasureLine(const GlyphAtlas& atlas, std::string_view text,
                              float lineHeightPixels) {
    if (!atlas.Built()) return 0.0f;
    const float scale = lineHeightPixels / atlas.BakeLineHeight();
    float width = 0.0f;
    char32_t previous = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t raw = DecodeUtf8(text, i);
        if (raw == '\n') break;
        const char32_t c = Printable(raw);
        // `previous` is kept, so kerning applies across a character that draws nothing.
        if (c == 0) continue;
        width += (atlas.Find(c).advance + atlas.Kerning(previous, c)) * scale;
        previous = c;
    }
    return width;
}

// Greedy breaking. Line ends are exclusive, and a '\n' belongs to no line.
void TextLayout::BreakLines(const GlyphAtlas& atlas, std::string_view text, float scale,
                            float maxWidth, bool wrap) {
    lines_.clear();
    std::size_t lineStart = 0;
    float width = 0.0f;
    char32_t previous = 0;
    std::size_t lastSpace = kNone;
    float widthBeforeSpace = 0.0f;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        const char32_t raw = DecodeUtf8(text, i);
        if (raw == '\n') {
            lines_.push_back({lineStart, at, width});
            lineStart = i;
            width = 0.0f;
            previous = 0;
            lastSpace = kNone;
            continue;
        }
        const char32_t c = Printable(raw);
        if (c == 0) continue;
        const float advance = (atlas.Find(c).advance + atlas.Kerning(previous, c)) * scale;
        // A space never forces a break, so spaces may hang past the width. Requiring at >
        // lineStart puts at least one byte on each line; without it a glyph wider than maxWidth
        // would restart at the same place forever.
        if (wrap && c != ' ' && width + advance > maxWidth && at > lineStart) {
            if (lastSpace != kNone) {
                lines_.push_back({lineStart, lastSpace, widthBeforeSpace});
                lineStart = lastSpace + 1;  // the space at the break is dropped
            } else {
                lines_.push_back({lineStart, at, width});
                lineStart = at;
            }
            // Characters after the break are measured again from the new start. With advances of
            // 10, no kerning and maxWidth 50, "aaa bbb" overflows at byte 5, stores bytes 0 to 3
            // with width 30 and resumes at byte 4.
            i = lineStart;
            width = 0.0f;
            previous = 0;
            lastSpace = kNone;
            continue;
        }
        if (c == ' ') {
            lastSpace = at;
            widthBeforeSpace = width;
        }
        width += advance;
        previous = c;
    }
    // Pushed even when empty, so a text ending in '\n' has a blank last line.
    lines_.push_back({lineStart, text.size(), width});
}

std::size_t TextLayout::Append(const GlyphAtlas& atlas, std::string_view text,
                               const engine::Rect& rect, const Style& style,
                               std::vector<StreamVertex>& out) {
    const float lineHeight = style.lineHeightPixels;
    // The negated comparison also rejects a NaN height.
    if (!atlas.Built() || text.empty() || !(lineHeight > 0.0f) || !std::isfinite(lineHeight)) {
        return 0;
    }
    const float scale = lineHeight / atlas.BakeLineHeight();
    const float maxWidth = rect.Width();
    BreakLines(atlas, text, scale, maxWidth, style.wrap && maxWidth > 0.0f);

    const float total = static_cast<float>(lines_.size()) * lineHeight;
    float top = rect.max.y;
    // Two lines of 20 in a rectangle from y 0 to 100 start at 100 for Top, 70 for Middle and 40
    // for Bottom.
    if (style.vertical == engine::VerticalAlignment::Middle) top = rect.Center().y + total * 0.5f;
    if (style.vertical == engine::VerticalAlignment::Bottom) top = rect.min.y + total;

    for (std::size_t k = 0; k < lines_.size(); ++k) {
        const Line& line = lines_[k];
        // Rounded from the block's top for each line, so a fractional line height does not build
        // up error.
        const float baseline =
            std::round(top - atlas.Ascent() * scale - static_cast<float>(k) * lineHeight);
        float pen = rect.min.x;
        if (style.horizontal == engine::HorizontalAlignment::Center) {
            pen = rect.Center().x - line.width * 0.5f;
        } else if (style.horizontal == engine::HorizontalAlignment::Right) {
            pen = rect.max.x - line.width;
        }
        pen = std::round(pen);
        char32_t previous = 0;
        for (std::size_t i = line.begin; i < line.end;) {
            const char32_t c = Printable(DecodeUtf8(text, i));
            if (c == 0) continue;
            pen += atlas.Kerning(previous, c) * scale;
            const GlyphAtlas::Glyph& g = atlas.Find(c);
            if (g.width > 0.0f) {
                const engine::Vec2 min{pen + g.left * scale, baseline + (g.top - g.height) * scale};
                const engine::Vec2 max{min.x + g.width * scale, baseline + g.top * scale};
                // The quad takes its lower-left and upper-right corners, while the glyph stores
                // top-left and bottom-right, so the v values swap places.
                ImageGeometry::AppendQuad(min, max, {g.uvTopLeft.x, g.uvBottomRight.y},
                                          {g.uvBottomRight.x, g.uvTopLeft.y}, style.color, out);
            }
            pen += g.advance * scale;
            previous = c;
        }
    }
    return lines_.size();
}

}  // namespace render
