/*
 * Bakes one font into a single-channel distance-field atlas and answers glyph and kerning lookups
 * from it. Build reads the file, renders each wanted glyph, packs the bitmaps in rows, copies them
 * into the pixel buffer and fills the lookup tables. Find and Kerning then read only those tables,
 * so the font data is needed no longer than Build runs. Build has to succeed before Find is
 * called, because even the fallback is an entry of the glyph list.
 */
#include "render/GlyphAtlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace render {
namespace {

// Tried in this order; the first that is a regular file wins.
constexpr std::array<const char*, 4> kFontPaths = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/usr/local/share/fonts/DejaVuSans.ttf",
};

// Code points beyond Latin-1 that the game's texts may use: dashes, quotes, bullet,
// ellipsis, euro, arrows, star, check and cross marks.
constexpr std::array<char32_t, 17> kExtraCodepoints = {
    0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC,
    0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2713, 0x2717, 0xFFFD,
};

// Padding and edge value together set the slope: 128 / 6 is about 21.3 per pixel, so a point 3
// pixels outside the outline stores 64, and 6 pixels outside the value reaches 0.
constexpr int kPadding = 6;             // bake pixels of distance around each glyph
constexpr unsigned char kOnEdge = 128;  // the value on the outline
constexpr int kAtlasWidth = 1024;       // pixels; the height grows to fit
constexpr int kGap = 1;                 // pixels between packed glyphs

// One glyph on its way from rendering to the atlas: the renderer fills in size and offsets,
// packing fills in x and y, and the bitmap is freed once copied.
struct Baked {
    char32_t codepoint = 0;
    int width = 0;
    int height = 0;
    int xOffset = 0;
    int yOffset = 0;
    unsigned char* bitmap = nullptr;  // owned by stb_truetype until freed
    int x = 0;                        // placement in the atlas
    int y = 0;
};

}  // namespace

std::span<const char* const> GlyphAtlas::FontSearchPaths() {
    return kFontPaths;
}

std::string GlyphAtlas::FindDefaultFont(std::string& error) {
    std::error_code ec;
    for (const char* path : kFontPaths) {
        // The error_code overload reports a missing or unreachable path as false instead of
        // throwing, so the search goes on.
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    error = "the DejaVu Sans font is missing (looked for";
    for (const char* path : kFontPaths) error += std::string(" ") + path;
    error += "); install the fonts-dejavu-core package (scripts/setup does)";
    return {};
}

bool GlyphAtlas::Build(const std::string& fontPath, std::string& error) {
    std::ifstream file(fontPath, std::ios::binary);
    if (!file) {
        error = "cannot read the font file " + fontPath;
        return false;
    }
    // Must stay alive as long as `font`, which points into these bytes instead of copying them.
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    stbtt_fontinfo font{};
    // An empty file gets -1 so that the parser does not read from a buffer without bytes.
    const int offset = data.empty() ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || stbtt_InitFont(&font, data.data(), offset) == 0) {
        error = "the font file " + fontPath + " is not a TrueType font";
        return false;
    }

    // Converts font units to bake pixels; ascent, advances and kerning are all multiplied by it so
    // that they match the bitmaps.
    const float scale = stbtt_ScaleForPixelHeight(&font, kBakeLineHeight);
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &lineGap);
    ascent_ = static_cast<float>(ascent) * scale;

    std::vector<char32_t> codepoints;
    for (char32_t c = kFirstAscii; c <= kLastAscii; ++c) codepoints.push_back(c);
    for (char32_t c = 0xA0; c <= 0xFF; ++c) codepoints.push_back(c);
    codepoints.insert(codepoints.end(), kExtraCodepoints.begin(), kExtraCodepoints.end());

    // Render every glyph's distance field, then pack them in shelves sorted by height.
    std::vector<Baked> baked;
    baked.reserve(codepoints.size());
    for (const char32_t c : codepoints) {
        const int index = stbtt_FindGlyphIndex(&font, static_cast<int>(c));
        // '?' is kept even if the font lacks it, drawn with glyph 0, so that Find has something to
        // fall back on.
        if (index == 0 && c != '?') continue;  // the font lacks it: it reads as '?'
        Baked b;
        b.codepoint = c;
        b.bitmap = stbtt_GetGlyphSDF(&font, scale, index, kPadding, kOnEdge,
                                     static_cast<float>(kOnEdge) / kPadding, &b.width, &b.height,
                                     &b.xOffset, &b.yOffset);
        // Glyphs without an outline, such as the space, have no bitmap. A width of 0 keeps them
        // out of packing and copying, yet they still get an entry with their advance.
        if (b.bitmap == nullptr) b.width = b.height = 0;
        baked.push_back(b);
    }
    // Sorts indices rather than the glyphs, so `baked` keeps its code point order for the tables
    // below.
    std::vector<std::size_t> order(baked.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&baked](std::size_t a, std::size_t b) {
        return baked[a].height > baked[b].height;
    });
    int x = kGap;
    int y = kGap;
    int shelf = 0;
    for (const std::size_t i : order) {
        Baked& b = baked[i];
        if (b.width == 0) continue;
        // Starts a new shelf when glyph and gap no longer fit: at x 1000 a width of 30 would need
        // 1031 of 1024 pixels. The next shelf begins below the tallest glyph of this one.
        if (x + b.width + kGap > kAtlasWidth) {
            x = kGap;
            y += shelf + kGap;
            shelf = 0;
        }
        b.x = x;
        b.y = y;
        x += b.width + kGap;
        shelf = std::max(shelf, b.height);
    }
    // Doubles until the last shelf and its gap fit: a needed height of 300 gives 512.
    int height = 1;
    while (height < y + shelf + kGap) height *= 2;
    width_ = kAtlasWidth;
    height_ = height;
    // Zero is the value far outside an outline, so the gaps between glyphs read as empty.
    pixels_.assign(static_cast<std::size_t>(width_) * height_, 0);

    glyphs_.clear();
    // -1 marks a code point without a glyph, which Find answers with the fallback.
    latin_.fill(-1);
    extra_.clear();
    const float invWidth = 1.0f / static_cast<float>(width_);
    const float invHeight = 1.0f / static_cast<float>(height_);
    for (Baked& b : baked) {
        int advance = 0;
        int bearing = 0;
        stbtt_GetCodepointHMetrics(&font, static_cast<int>(b.codepoint), &advance, &bearing);
        Glyph g;
        g.advance = static_cast<float>(advance) * scale;
        if (b.width > 0) {
            for (int row = 0; row < b.height; ++row) {
                // Copied row by row because the bitmap's rows are b.width apart and the atlas rows
                // width_ apart.
                std::copy_n(
                    b.bitmap + static_cast<std::ptrdiff_t>(row) * b.width, b.width,
                    pixels_.begin() + static_cast<std::ptrdiff_t>(b.y + row) * width_ + b.x);
            }
            g.left = static_cast<float>(b.xOffset);
            // stb_truetype counts y downwards from the baseline, so the sign flips: an offset of
            // -20 becomes a top 20 pixels above it.
            g.top = static_cast<float>(-b.yOffset);
            g.width = static_cast<float>(b.width);
            g.height = static_cast<float>(b.height);
            g.uvTopLeft = {static_cast<float>(b.x) * invWidth, static_cast<float>(b.y) * invHeight};
            g.uvBottomRight = {static_cast<float>(b.x + b.width) * invWidth,
                               static_cast<float>(b.y + b.height) * invHeight};
            stbtt_FreeSDF(b.bitmap, nullptr);
            b.bitmap = nullptr;
        }
        const auto index = static_cast<std::int16_t>(glyphs_.size());
        glyphs_.push_back(g);
        if (b.codepoint < 256) {
            latin_[b.codepoint] = index;
        } else {
            extra_.emplace_back(b.codepoint, index);
        }
    }
    // Find searches this list by halving, which needs it sorted by code point.
    std::sort(extra_.begin(), extra_.end());
    fallback_ = latin_['?'] >= 0 ? static_cast<std::size_t>(latin_['?']) : 0;

    // Every ASCII pair is looked up now, since the font is gone once Build returns. The left
    // character picks the row, the right one the column.
    kerning_.assign(static_cast<std::size_t>(kAsciiCount) * kAsciiCount, 0.0f);
    for (int a = 0; a < kAsciiCount; ++a) {
        for (int b = 0; b < kAsciiCount; ++b) {
            const int kern = stbtt_GetCodepointKernAdvance(&font, a + kFirstAscii, b + kFirstAscii);
            kerning_[static_cast<std::size_t>(a) * kAsciiCount + b] =
                static_cast<float>(kern) * scale;
        }
    }
    if (glyphs_.empty()) {
        error = "the font file " + fontPath + " has none of the glyphs the game needs";
        return false;
    }
    return true;
}

const GlyphAtlas::Glyph& GlyphAtlas::Find(char32_t codepoint) const {
    if (codepoint < 256) {
        const std::int16_t index = latin_[codepoint];
        return glyphs_[index >= 0 ? static_cast<std::size_t>(index) : fallback_];
    }
    // Finds the first entry not below the code point, which may be a larger one or the end, hence
    // the check for equality after it.
    const auto found = std::lower_bound(
        extra_.begin(), extra_.end(), codepoint,
        [](const std::pair<char32_t, std::int16_t>& e, char32_t c) { return e.first < c; });
    if (found != extra_.end() && found->first == codepoint) {
        return glyphs_[static_cast<std::size_t>(found->second)];
    }
    return glyphs_[fallback_];
}

float GlyphAtlas::Kerning(char32_t left, char32_t right) const {
    // Also keeps the table index in range, as only printable ASCII pairs have a place in the
    // table.
    if (left < kFirstAscii || left > kLastAscii || right < kFirstAscii || right > kLastAscii) {
        return 0.0f;
    }
    return kerning_[static_cast<std::size_t>(left - kFirstAscii) * kAsciiCount +
                    (right - kFirstAscii)];
}

}  // namespace render
