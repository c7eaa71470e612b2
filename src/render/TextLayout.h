#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"
#include "render/StreamVertex.h"

namespace render {

class GlyphAtlas;

// Lays out UTF-8 text inside a screen rectangle and emits its glyphs as textured
// triangles (two per visible glyph) for the stream shader's distance-field mode. Lines
// break at '\n' and, with wrapping, at the last space that keeps a line within the
// rectangle's width (a word longer than the width breaks where it overflows). Each line
// is aligned horizontally in the rectangle, the block of lines vertically; lines run on
// past the rectangle rather than being cut. Line height is the font size; baselines and
// line starts sit on whole pixels. Bytes that are not valid UTF-8 read as U+FFFD.
//
// Keeps its line list between calls, so laying out allocates nothing once it has seen
// as many lines as the text has.
class TextLayout {
public:
    struct Style {
        float lineHeightPixels = 32.0f;
        engine::HorizontalAlignment horizontal = engine::HorizontalAlignment::Left;
        engine::VerticalAlignment vertical = engine::VerticalAlignment::Top;
        bool wrap = true;
        engine::Color color = engine::Color::Black();
    };

    // Appends the glyphs of `text` to `out`; returns the number of lines laid out.
    std::size_t Append(const GlyphAtlas& atlas, std::string_view text, const engine::Rect& rect,
                       const Style& style, std::vector<StreamVertex>& out);

    // Width in pixels of one unwrapped line of `text` at a line height (up to its first
    // '\n').
    static float MeasureLine(const GlyphAtlas& atlas, std::string_view text,
                             float lineHeightPixels);

    // The next code point of `text` from byte `at`, which moves past it.
    static char32_t DecodeUtf8(std::string_view text, std::size_t& at);

private:
    struct Line {
        std::size_t begin = 0;  // bytes of the text
        std::size_t end = 0;
        float width = 0.0f;  // pixels
    };
    void BreakLines(const GlyphAtlas& atlas, std::string_view text, float scale, float maxWidth,
                    bool wrap);

    std::vector<Line> lines_;
};

}  // namespace render
