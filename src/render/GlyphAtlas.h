#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace render {

// The glyphs of one font rendered once into a single-channel atlas of signed distances
// (0.5 on the outline, rising inside), so text of any size is drawn from it crisply.
// Built on the CPU with stb_truetype; the renderer uploads Pixels() as a texture.
//
// Metrics are in bake pixels: the font is rendered at BakeLineHeight() pixels from its
// lowest descender to its highest ascender, and text of a line height of h screen pixels
// scales every metric by h / BakeLineHeight().
class GlyphAtlas {
public:
    struct Glyph {
        float advance = 0.0f;  // pen movement to the next glyph
        // The bitmap's rectangle relative to the pen on the baseline, y up: left edge,
        // top edge, width and height (0 x 0 for blank glyphs such as the space).
        float left = 0.0f;
        float top = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        engine::Vec2 uvTopLeft{0.0f};  // atlas texture coordinates of the bitmap's corners
        engine::Vec2 uvBottomRight{0.0f};
    };

    // Where DejaVu Sans is looked for, in order.
    static std::span<const char* const> FontSearchPaths();
    // The first of FontSearchPaths() that exists, or "" with `error` saying what is missing
    // and which package brings it.
    static std::string FindDefaultFont(std::string& error);

    // Renders the atlas from the TrueType file at `fontPath`. Returns false with a
    // one-line `error` naming the file when it cannot be read or is not a font.
    bool Build(const std::string& fontPath, std::string& error);
    bool Built() const { return !glyphs_.empty(); }

    // The glyph of a code point; code points the atlas lacks read as '?'.
    const Glyph& Find(char32_t codepoint) const;
    // Extra pen movement between two glyphs (negative pulls them together).
    float Kerning(char32_t left, char32_t right) const;

    float BakeLineHeight() const { return kBakeLineHeight; }
    // Height of the highest ascender above the baseline.
    float Ascent() const { return ascent_; }

    // Atlas bitmap: Width() x Height() bytes, row 0 at the top (texture v = 0 there when
    // uploaded as is), one byte of distance per pixel.
    int Width() const { return width_; }
    int Height() const { return height_; }
    std::span<const std::uint8_t> Pixels() const { return pixels_; }

private:
    static constexpr float kBakeLineHeight = 48.0f;
    static constexpr int kFirstAscii = 32;
    static constexpr int kLastAscii = 126;
    static constexpr int kAsciiCount = kLastAscii - kFirstAscii + 1;

    std::vector<Glyph> glyphs_;
    std::array<std::int16_t, 256> latin_{};                 // glyph index by code point, -1 none
    std::vector<std::pair<char32_t, std::int16_t>> extra_;  // sorted by code point
    std::vector<float> kerning_;                            // printable ASCII pairs
    std::size_t fallback_ = 0;
    float ascent_ = 0.0f;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace render
