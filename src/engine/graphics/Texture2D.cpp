#include "engine/graphics/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define SEAFINDS_WIDE_CONVERSION 1
#endif

namespace engine {
namespace {

int ClampSize(int size) {
    return std::clamp(size, 1, Texture2D::kMaxSize);
}

#if defined(SEAFINDS_WIDE_CONVERSION)
// WriteBytes' loop eight channels at a time, where the processor has the wider registers
// (chosen once, when the program first converts): each step the same instruction as in
// the four-wide loop below, so every byte is the same.
__attribute__((target("avx2"), always_inline)) inline __m256i ConvertWide(const float* from) {
    const __m256 c = _mm256_min_ps(_mm256_max_ps(_mm256_loadu_ps(from), _mm256_setzero_ps()),
                                   _mm256_set1_ps(1.0f));
    const __m256 scaled = _mm256_mul_ps(c, _mm256_set1_ps(255.0f));
    const __m256i whole = _mm256_cvttps_epi32(scaled);
    const __m256 fraction = _mm256_sub_ps(scaled, _mm256_cvtepi32_ps(whole));
    const __m256i round = _mm256_and_si256(
        _mm256_castps_si256(_mm256_cmp_ps(fraction, _mm256_set1_ps(0.5f), _CMP_GE_OS)),
        _mm256_set1_epi32(1));
    return _mm256_add_epi32(whole, round);
}

// Two texels' channels as sixteen-bit values, in order.
__attribute__((target("avx2"), always_inline)) inline __m128i Narrow(__m256i v) {
    return _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
}

__attribute__((target("avx2"))) std::size_t WriteBytesWide(const Color* source, std::size_t count,
                                                           std::uint8_t* out) {
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const float* from = &source[i].r;
        const __m128i first =
            _mm_packus_epi16(Narrow(ConvertWide(from)), Narrow(ConvertWide(from + 8)));
        const __m128i second =
            _mm_packus_epi16(Narrow(ConvertWide(from + 16)), Narrow(ConvertWide(from + 24)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), first);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i + 16), second);
    }
    return i;
}

bool WideConversion() {
    static const bool wide = __builtin_cpu_supports("avx2") != 0;
    return wide;
}
#endif

void WriteBytes(const Color* source, std::size_t count, std::uint8_t* out) {
    std::size_t i = 0;
#if defined(SEAFINDS_WIDE_CONVERSION)
    if (count >= 8 && WideConversion()) i = WriteBytesWide(source, count, out);
#endif
#if defined(__SSE2__)
    static_assert(sizeof(Color) == 4 * sizeof(float), "a colour is four packed floats");
    // Four texels at a time, each step ToByte's own: max(x, 0) and min(x, 1) choose as
    // its comparisons do (NaN gives 0), the product and the truncation are the same
    // instructions, and so is the test of the fraction.
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 full = _mm_set1_ps(255.0f);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128i up = _mm_set1_epi32(1);
    const auto convert = [&](const float* from) {
        const __m128 c = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(from), zero), one);
        const __m128 scaled = _mm_mul_ps(c, full);
        const __m128i whole = _mm_cvttps_epi32(scaled);
        const __m128 fraction = _mm_sub_ps(scaled, _mm_cvtepi32_ps(whole));
        const __m128i round = _mm_and_si128(_mm_castps_si128(_mm_cmpge_ps(fraction, half)), up);
        return _mm_add_epi32(whole, round);
    };
    for (; i + 4 <= count; i += 4) {
        const float* from = &source[i].r;
        const __m128i t0 = convert(from);
        const __m128i t1 = convert(from + 4);
        const __m128i t2 = convert(from + 8);
        const __m128i t3 = convert(from + 12);
        // Every value is 0 to 255: the saturating packs keep it as it is.
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(t0, t1), _mm_packs_epi32(t2, t3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), bytes);
    }
#endif
    for (; i < count; ++i) {
        const Color& c = source[i];
        std::uint8_t* texel = out + 4 * i;
        texel[0] = Texture2D::ToByte(c.r);
        texel[1] = Texture2D::ToByte(c.g);
        texel[2] = Texture2D::ToByte(c.b);
        texel[3] = Texture2D::ToByte(c.a);
    }
}

// Texels [x0, x1] x [y0, y1] of one level from the level above: each texel averages
// its 2 x 2 block; where the level above has an odd size, the last texel of a row or
// column takes in the leftover line too, so every texel above counts.
void Downsample(const Color* src, int srcWidth, int srcHeight, Color* dst, int dstWidth,
                int dstHeight, int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y) {
        const int sy0 = std::min(2 * y, srcHeight - 1);
        const int sy1 = y == dstHeight - 1 ? srcHeight - 1 : std::min(2 * y + 1, srcHeight - 1);
        int x = x0;
#if defined(__SSE2__)
        // Where a texel averages a plain 2 x 2 block (all but a leftover line), four
        // channels at a time: the same sums in the same order, then the same product.
        if (sy1 == sy0 + 1) {
            const float* above = &src[static_cast<std::size_t>(sy0) * srcWidth].r;
            const float* below = &src[static_cast<std::size_t>(sy1) * srcWidth].r;
            float* out = &dst[static_cast<std::size_t>(y) * dstWidth].r;
            const __m128 quarter = _mm_set1_ps(0.25f);
            // An odd width folds its leftover column into the last texel.
            const int last = std::min(x1, dstWidth - 1 - srcWidth % 2);
            for (; x <= last; ++x) {
                const std::size_t at = 8 * static_cast<std::size_t>(x);
                __m128 sum = _mm_add_ps(_mm_setzero_ps(), _mm_loadu_ps(above + at));
                sum = _mm_add_ps(sum, _mm_loadu_ps(above + at + 4));
                sum = _mm_add_ps(sum, _mm_loadu_ps(below + at));
                sum = _mm_add_ps(sum, _mm_loadu_ps(below + at + 4));
                _mm_storeu_ps(out + 4 * static_cast<std::size_t>(x), _mm_mul_ps(sum, quarter));
            }
        }
#endif
        for (; x <= x1; ++x) {
            const int sx0 = std::min(2 * x, srcWidth - 1);
            const int sx1 = x == dstWidth - 1 ? srcWidth - 1 : std::min(2 * x + 1, srcWidth - 1);
            Color sum{};
            for (int sy = sy0; sy <= sy1; ++sy) {
                const Color* row = src + static_cast<std::size_t>(sy) * srcWidth;
                for (int sx = sx0; sx <= sx1; ++sx) sum = sum + row[sx];
            }
            const float count = static_cast<float>((sx1 - sx0 + 1) * (sy1 - sy0 + 1));
            dst[static_cast<std::size_t>(y) * dstWidth + x] = sum * (1.0f / count);
        }
    }
}

// Rows [y0, y1] of columns [x0, x1] of a level to bytes.
void WriteRect(const Color* source, int width, std::uint8_t* out, int x0, int y0, int x1, int y1) {
    const auto count = static_cast<std::size_t>(x1 - x0 + 1);
    for (int y = y0; y <= y1; ++y) {
        const std::size_t first = static_cast<std::size_t>(y) * width + x0;
        WriteBytes(source + first, count, out + 4 * first);
    }
}

}  // namespace

std::uint8_t Texture2D::ToByte(float value) {
    // Branch-free so that whole rows convert quickly: NaN and negatives give 0.
    float c = value > 0.0f ? value : 0.0f;
    c = c < 1.0f ? c : 1.0f;
    // Halves round up. Taking the whole part off is exact, so the test of the fraction
    // sees the product exactly as computed.
    const float scaled = c * 255.0f;
    const auto whole = static_cast<int>(scaled);
    return static_cast<std::uint8_t>(whole + (scaled - static_cast<float>(whole) >= 0.5f ? 1 : 0));
}

Texture2D::Texture2D(int width, int height, bool mipChain, std::string name)
    : width_(ClampSize(width)), height_(ClampSize(height)), name_(std::move(name)) {
    pixels_.assign(PixelCount(), Color::Clear());
    MakeLevels(mipChain);
}

Texture2D::Texture2D(const Texture2D& source, std::string name)
    : width_(source.width_), height_(source.height_), name_(std::move(name)) {
    if (source.readable_ && source.uploadCurrent_ &&
        source.levels_.size() == ChainLength(width_, height_)) {
        pixels_ = source.pixels_;
        scratch_ = source.scratch_;
        bytes_ = source.bytes_;
        levels_ = source.levels_;
        version_ = 1;  // as after its one Apply
        return;
    }
    if (source.readable_) {
        pixels_ = source.pixels_;
    } else {
        pixels_.assign(PixelCount(), Color::Clear());
    }
    MakeLevels(true);
    Apply();
}

std::size_t Texture2D::ChainLength(int width, int height) {
    std::size_t levels = 1;
    while (width > 1 || height > 1) {
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        ++levels;
    }
    return levels;
}

void Texture2D::MakeLevels(bool mipChain) {
    std::size_t bytes = 0;
    std::size_t floats = 0;
    int w = width_;
    int h = height_;
    for (;;) {
        const bool top = levels_.empty();
        levels_.push_back({w, h, bytes, top ? 0 : floats});
        const std::size_t texels = static_cast<std::size_t>(w) * h;
        bytes += 4 * texels;
        if (!top) floats += texels;
        if (!mipChain || (w == 1 && h == 1)) break;
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    bytes_.assign(bytes, 0);
    scratch_.assign(floats, Color::Clear());
}

int Texture2D::MipWidth(int level) const {
    return level >= 0 && level < MipCount() ? levels_[static_cast<std::size_t>(level)].width : 0;
}

int Texture2D::MipHeight(int level) const {
    return level >= 0 && level < MipCount() ? levels_[static_cast<std::size_t>(level)].height : 0;
}

std::span<const std::uint8_t> Texture2D::MipData(int level) const {
    if (level < 0 || level >= MipCount()) return {};
    const Level& l = levels_[static_cast<std::size_t>(level)];
    return {bytes_.data() + l.byteOffset, 4 * static_cast<std::size_t>(l.width) * l.height};
}

std::size_t Texture2D::WrapIndex(int x, int y, int width, int height) const {
    if (wrap_ == TextureWrap::Repeat) {
        x %= width;
        y %= height;
        if (x < 0) x += width;
        if (y < 0) y += height;
    } else {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
    }
    return static_cast<std::size_t>(y) * width + x;
}

bool Texture2D::GetPixels(std::span<Color> out) const {
    if (!readable_ || out.size() < pixels_.size()) return false;
    std::copy(pixels_.begin(), pixels_.end(), out.begin());
    return true;
}

Color Texture2D::GetPixel(int x, int y) const {
    if (!readable_) return Color::Clear();
    return pixels_[WrapIndex(x, y, width_, height_)];
}

bool Texture2D::SetPixels(std::span<const Color> pixels) {
    if (!readable_ || pixels.size() != pixels_.size()) return false;
    if (pixels.data() == pixels_.data()) return true;  // its own pixels
    std::copy(pixels.begin(), pixels.end(), pixels_.begin());
    uploadCurrent_ = false;
    return true;
}

bool Texture2D::SetPixel(int x, int y, Color color) {
    if (!readable_ || x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = color;
    uploadCurrent_ = false;
    return true;
}

bool Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable) {
    if (!readable_) return false;
    WriteBytes(pixels_.data(), pixels_.size(), bytes_.data());
    if (updateMipmaps) {
        const Color* above = pixels_.data();
        for (std::size_t i = 1; i < levels_.size(); ++i) {
            const Level& from = levels_[i - 1];
            const Level& to = levels_[i];
            Color* level = scratch_.data() + to.floatOffset;
            Downsample(above, from.width, from.height, level, to.width, to.height, 0, 0,
                       to.width - 1, to.height - 1);
            WriteBytes(level, static_cast<std::size_t>(to.width) * to.height,
                       bytes_.data() + to.byteOffset);
            above = level;
        }
    }
    ++version_;
    uploadCurrent_ = updateMipmaps;
    if (makeNoLongerReadable) {
        readable_ = false;
        uploadCurrent_ = false;
        std::vector<Color>().swap(pixels_);
        std::vector<Color>().swap(scratch_);
    }
    return true;
}

bool Texture2D::ApplyRegion(int x, int y, int width, int height, bool updateMipmaps) {
    if (!readable_) return false;
    // Clipped in 64 bits, so that no rectangle overflows on the way.
    const auto clip = [](std::int64_t start, std::int64_t length, int size, int& lo, int& hi) {
        lo = static_cast<int>(std::max<std::int64_t>(start, 0));
        hi = static_cast<int>(std::min<std::int64_t>(start + length, size) - 1);
        return length > 0 && lo <= hi;
    };
    int x0 = 0;
    int x1 = 0;
    int y0 = 0;
    int y1 = 0;
    if (!clip(x, width, width_, x0, x1) || !clip(y, height, height_, y0, y1)) return true;

    WriteRect(pixels_.data(), width_, bytes_.data(), x0, y0, x1, y1);
    if (updateMipmaps) {
        const Color* above = pixels_.data();
        for (std::size_t i = 1; i < levels_.size(); ++i) {
            const Level& from = levels_[i - 1];
            const Level& to = levels_[i];
            // Texel t of a level is fed by texels 2t and 2t + 1 above, the last one by
            // the leftover line too: texel s above feeds min(s / 2, size - 1).
            x0 = std::min(x0 / 2, to.width - 1);
            x1 = std::min(x1 / 2, to.width - 1);
            y0 = std::min(y0 / 2, to.height - 1);
            y1 = std::min(y1 / 2, to.height - 1);
            Color* level = scratch_.data() + to.floatOffset;
            Downsample(above, from.width, from.height, level, to.width, to.height, x0, y0, x1, y1);
            WriteRect(level, to.width, bytes_.data() + to.byteOffset, x0, y0, x1, y1);
            above = level;
        }
    }
    ++version_;
    return true;
}

Color32 Texture2D::GetPixel32(int x, int y, int level) const {
    if (level < 0 || level >= MipCount()) return {};
    const Level& l = levels_[static_cast<std::size_t>(level)];
    const std::size_t i = 4 * WrapIndex(x, y, l.width, l.height);
    const std::uint8_t* p = bytes_.data() + l.byteOffset + i;
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace engine
