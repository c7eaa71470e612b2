#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// An 8-bit RGBA texel as uploaded to the GPU.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
    friend bool operator==(const Color32&, const Color32&) = default;
};

// What the renderer samples outside 0 to 1, and how it filters.
enum class TextureWrap { Repeat, Clamp };
enum class TextureFilter { Point, Bilinear, Trilinear };

// A 2-D RGBA texture. It keeps two forms of its pixels:
// - the readable form, float colours of the top level, which the game reads and
//   writes (GetPixels, SetPixels, GetPixel, SetPixel);
// - the uploaded form, 8-bit RGBA with a chain of mip levels, which the renderer
//   draws; it changes only in Apply(), which bumps Version().
// Pixel (x, y) is entry x + width * y, row 0 being the bottom row, in both forms.
//
// Apply converts each channel v to round(clamp01(v) * 255) (nearest, halves up), so
// an alpha of 0.001 uploads as 0, and rebuilds the mip levels with a box filter of the
// float values. Its buffers are made once: Apply and the pixel calls never allocate.
class Texture2D {
public:
    static constexpr int kMaxSize = 8192;  // pixels per side

    // A texture of transparent black in both forms, version 0. Sizes outside 1 to
    // kMaxSize are clamped into that range (a zero or negative size gives 1). With
    // mipChain the uploaded form has levels down to 1 x 1.
    Texture2D(int width, int height, bool mipChain = true, std::string name = "Texture");
    // An uploaded copy of `source` (a copy of a texture made in one frame): a texture of
    // its size with a chain of mip levels holding its readable pixels (transparent black
    // when it is no longer readable), exactly as if made, given them with SetPixels and
    // uploaded with Apply() (version 1); its wrap and filter are the defaults. When
    // `source` has a mip chain and its upload is of its pixels as they are (nothing
    // written since its last Apply with mip levels), that upload is copied instead of
    // being made again: the same bytes, without converting every pixel.
    Texture2D(const Texture2D& source, std::string name);
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::size_t PixelCount() const { return static_cast<std::size_t>(width_) * height_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    TextureWrap Wrap() const { return wrap_; }
    void SetWrap(TextureWrap wrap) { wrap_ = wrap; }
    TextureFilter Filter() const { return filter_; }
    void SetFilter(TextureFilter filter) { filter_ = filter; }

    // Readable form. A texture stops being readable only through Apply(..., true);
    // then the reads below return false or transparent black and the writes are refused.
    bool IsReadable() const { return readable_; }
    // The float pixels in place (empty once not readable).
    std::span<const Color> Pixels() const { return pixels_; }
    // Copies every pixel into `out`, which must hold at least PixelCount() entries;
    // returns false, leaving `out` untouched, when it is smaller or not readable.
    bool GetPixels(std::span<Color> out) const;
    // The pixel at (x, y); coordinates outside the texture follow the wrap mode.
    Color GetPixel(int x, int y) const;
    // Writes every pixel; `pixels` must hold exactly PixelCount() entries. Returns
    // false, changing nothing, otherwise or when not readable.
    bool SetPixels(std::span<const Color> pixels);
    // Writes one pixel; false (nothing written) outside the texture or when not readable.
    bool SetPixel(int x, int y, Color color);

    // Uploads the readable form: converts the top level to 8 bits and, with
    // updateMipmaps, rebuilds the lower levels from it; the version grows by one. With
    // makeNoLongerReadable the float pixels are released afterwards. Returns false,
    // doing nothing, when the texture is no longer readable.
    bool Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    // Uploads only the pixels of the rectangle of `width` x `height` at (x, y), clipped
    // to the texture, and, with updateMipmaps, the texels of the lower levels that they
    // feed. The rectangle must hold every pixel written since the last upload: the
    // result is then the same, byte for byte, as a whole Apply (a washing frame changes
    // a small disc of a 256 x 256 texture). The version grows by one. A rectangle that
    // holds no pixel of the texture uploads nothing and leaves the version alone.
    // Returns false, doing nothing, when the texture is no longer readable.
    bool ApplyRegion(int x, int y, int width, int height, bool updateMipmaps = true);

    // Uploaded form. Level 0 is the full size; each next level halves each side
    // (rounding down, at least 1).
    int MipCount() const { return static_cast<int>(levels_.size()); }
    int MipWidth(int level) const;
    int MipHeight(int level) const;
    // RGBA bytes of a level, rows from the bottom; empty for a level out of range.
    std::span<const std::uint8_t> MipData(int level) const;
    // The uploaded texel at (x, y) of a level (coordinates follow the wrap mode);
    // transparent black for a level out of range.
    Color32 GetPixel32(int x, int y, int level = 0) const;
    // Grows by one in every Apply; the renderer re-uploads when it differs from what it
    // last uploaded. 0 means never applied.
    std::uint64_t Version() const { return version_; }

    // One channel as Apply converts it.
    static std::uint8_t ToByte(float value);

private:
    struct Level {
        int width = 1;
        int height = 1;
        std::size_t byteOffset = 0;   // into bytes_
        std::size_t floatOffset = 0;  // into scratch_ (levels 1 and below)
    };
    std::size_t WrapIndex(int x, int y, int width, int height) const;
    // Lays out the levels and clears the uploaded form and the lower levels' floats.
    void MakeLevels(bool mipChain);
    // How many levels a chain of mip levels down to 1 x 1 has for a width and height.
    static std::size_t ChainLength(int width, int height);

    int width_ = 1;
    int height_ = 1;
    std::string name_;
    TextureWrap wrap_ = TextureWrap::Repeat;
    TextureFilter filter_ = TextureFilter::Trilinear;
    bool readable_ = true;
    // The uploaded form and the lower levels' floats are what Apply() with mip levels
    // makes of the readable form as it is now (so an uploaded copy may copy them).
    bool uploadCurrent_ = true;
    std::uint64_t version_ = 0;
    std::vector<Color> pixels_;        // readable form, top level
    std::vector<Color> scratch_;       // float form of the lower levels, for Apply
    std::vector<std::uint8_t> bytes_;  // uploaded form, every level
    std::vector<Level> levels_;
};

using TexturePtr = std::shared_ptr<Texture2D>;

}  // namespace engine
