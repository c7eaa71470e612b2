#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "engine/graphics/Texture2D.h"

namespace engine {
namespace {

Color32 Bytes(const Texture2D& t, int x, int y, int level = 0) {
    return t.GetPixel32(x, y, level);
}

TEST(Texture2D, ChannelsUploadRoundedToTheNearestByte) {
    struct Case {
        float value;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {0.0f, 0},
        {0.001f, 0},  // the washed mark: clean in the uploaded texture
        {0.5f / 255.0f, 1},
        {0.499f / 255.0f, 0},
        {0.5f, 128},  // 127.5 rounds up
        {1.0f / 255.0f, 1},
        {0.998f, 254},
        {1.0f, 255},
        {1.5f, 255},
        {-0.2f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 255},
    };
    for (const Case& c : cases) EXPECT_EQ(Texture2D::ToByte(c.value), c.expected) << c.value;
}

// Whole rows convert several texels at a time: every byte must still be what ToByte
// gives for its channel, at each rounding edge, for the odd values and for a row
// whose length leaves texels over after the wide steps.
TEST(Texture2D, EveryUploadedByteIsToByteOfItsChannel) {
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 1.0f,
                                 -1.0f,
                                 2.0f,
                                 0.001f,
                                 std::numeric_limits<float>::quiet_NaN(),
                                 -std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::max()};
    for (int k = 0; k <= 255; ++k) {
        // Each byte's rounding edge, and the floats either side of it.
        const float edge = (static_cast<float>(k) + 0.5f) / 255.0f;
        values.push_back(edge);
        values.push_back(std::nextafter(edge, 0.0f));
        values.push_back(std::nextafter(edge, 2.0f));
        values.push_back(static_cast<float>(k) / 255.0f);
    }
    for (const int width : {1, 3, 4, 7, 37}) {
        const int height = static_cast<int>(values.size() / 4 / width) + 1;
        Texture2D texture(width, height, true, "edges");
        std::vector<Color> pixels(texture.PixelCount());
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = {values[(4 * i) % values.size()], values[(4 * i + 1) % values.size()],
                         values[(4 * i + 2) % values.size()], values[(4 * i + 3) % values.size()]};
        }
        ASSERT_TRUE(texture.SetPixels(pixels));
        const auto expectBytes = [&](const char* how) {
            const std::span<const std::uint8_t> bytes = texture.MipData(0);
            ASSERT_EQ(bytes.size(), 4 * pixels.size());
            for (std::size_t i = 0; i < pixels.size(); ++i) {
                const float channels[4] = {pixels[i].r, pixels[i].g, pixels[i].b, pixels[i].a};
                for (std::size_t c = 0; c < 4; ++c) {
                    ASSERT_EQ(bytes[4 * i + c], Texture2D::ToByte(channels[c]))
                        << how << ", width " << width << ", texel " << i << ", channel " << c
                        << ": " << channels[c];
                }
            }
        };
        ASSERT_TRUE(texture.Apply());
        expectBytes("whole upload");
        // A region upload converts row by row, each row with its own texels over.
        for (Color& p : pixels) std::swap(p.r, p.a);
        ASSERT_TRUE(texture.SetPixels(pixels));
        ASSERT_TRUE(texture.ApplyRegion(0, 0, width, height));
        expectBytes("region upload");
    }
}

TEST(Texture2D, PixelsRoundTripFromFloatsToTheUploadedBytes) {
    Texture2D texture(4, 2, true, "dirt");
    EXPECT_EQ(texture.Version(), 0u);
    EXPECT_EQ(Bytes(texture, 3, 1), Color32{});  // transparent black until written

    std::vector<Color> pixels(texture.PixelCount());
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            pixels[static_cast<std::size_t>(x + 4 * y)] = {
                0.1f * static_cast<float>(x), 0.5f * static_cast<float>(y), 1.0f, 0.8f};
        }
    }
    pixels[5].a = 0.001f;  // pixel (1, 1) washed
    ASSERT_TRUE(texture.SetPixels(pixels));

    std::vector<Color> read(texture.PixelCount());
    ASSERT_TRUE(texture.GetPixels(read));
    EXPECT_EQ(read, pixels);
    EXPECT_EQ(texture.GetPixel(2, 1), pixels[6]);  // x + width * y, rows from the bottom
    EXPECT_EQ(texture.Pixels().data()[5].a, 0.001f);

    // Nothing reaches the uploaded form before Apply.
    EXPECT_EQ(Bytes(texture, 2, 1), Color32{});
    ASSERT_TRUE(texture.Apply());
    EXPECT_EQ(texture.Version(), 1u);
    EXPECT_EQ(Bytes(texture, 2, 1), (Color32{51, 128, 255, 204}));
    EXPECT_EQ(Bytes(texture, 1, 1).a, 0);         // 0.001 uploads as clean
    EXPECT_EQ(texture.GetPixel(1, 1).a, 0.001f);  // while the floats still tell it apart
    // Row 0 comes first in the bytes, bottom-left texel first.
    const std::span<const std::uint8_t> bytes = texture.MipData(0);
    ASSERT_EQ(bytes.size(), 4u * 8u);
    EXPECT_EQ(bytes[4 * 1 + 0], 26);   // (1, 0): red 0.1
    EXPECT_EQ(bytes[4 * 4 + 1], 128);  // (0, 1): green 0.5

    ASSERT_TRUE(texture.SetPixel(0, 0, Color::White()));
    EXPECT_EQ(Bytes(texture, 0, 0).r, 0);
    texture.Apply();
    EXPECT_EQ(texture.Version(), 2u);
    EXPECT_EQ(Bytes(texture, 0, 0), (Color32{255, 255, 255, 255}));
}

TEST(Texture2D, ApplyRebuildsTheMipLevelsWithABoxFilter) {
    Texture2D uniform(8, 4);
    ASSERT_EQ(uniform.MipCount(), 4);  // 8x4, 4x2, 2x1, 1x1
    EXPECT_EQ(uniform.MipWidth(3), 1);
    EXPECT_EQ(uniform.MipHeight(2), 1);
    const Color sea{0.2f, 0.4f, 0.6f, 0.8f};
    std::vector<Color> pixels(uniform.PixelCount(), sea);
    uniform.SetPixels(pixels);
    uniform.Apply();
    const Color32 expected{51, 102, 153, 204};
    for (int level = 0; level < uniform.MipCount(); ++level) {
        EXPECT_EQ(Bytes(uniform, 0, 0, level), expected) << "level " << level;
    }

    // Each texel averages its block; an odd size folds the leftover line into the last.
    Texture2D odd(3, 2);
    ASSERT_EQ(odd.MipCount(), 2);
    const float reds[] = {0.0f, 0.3f, 0.6f, 0.3f, 0.6f, 0.9f};
    for (int i = 0; i < 6; ++i) odd.SetPixel(i % 3, i / 3, {reds[i], 0, 0, 1});
    odd.Apply();
    EXPECT_EQ(Bytes(odd, 0, 0, 1).r, Texture2D::ToByte(2.7f / 6.0f));

    // Without updateMipmaps the lower levels keep what they had.
    pixels.assign(pixels.size(), Color::White());
    uniform.SetPixels(pixels);
    uniform.Apply(false);
    EXPECT_EQ(Bytes(uniform, 0, 0, 0), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(Bytes(uniform, 0, 0, 3), expected);
    uniform.Apply();
    EXPECT_EQ(Bytes(uniform, 0, 0, 3), (Color32{255, 255, 255, 255}));

    Texture2D flat(16, 16, false);
    EXPECT_EQ(flat.MipCount(), 1);
    EXPECT_TRUE(flat.MipData(1).empty());
    EXPECT_EQ(flat.GetPixel32(0, 0, 5), Color32{});
}

// Every texel of every lower level, for sizes even and odd, wide and narrow, is its block
// of the level above summed in reading order (rows from the bottom, each left to right)
// and scaled by one over the block's size, then rounded to bytes: the very numbers, not
// nearly them.
TEST(Texture2D, EveryMipTexelIsTheAverageOfItsBlockToTheBit) {
    struct Size {
        int width;
        int height;
    };
    for (const Size size : {Size{256, 256}, Size{2, 2}, Size{7, 5}, Size{33, 2}, Size{1, 9},
                            Size{64, 3}, Size{5, 8}, Size{3, 3}}) {
        Texture2D texture(size.width, size.height);
        std::vector<Color> level(texture.PixelCount());
        std::uint32_t state = 777u;
        const auto value = [&state] {
            state = state * 1664525u + 1013904223u;
            // Now and then outside 0 to 1, as a tint may leave it.
            return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 1.2f - 0.1f;
        };
        for (Color& c : level) c = {value(), value(), value(), value()};
        texture.SetPixels(level);
        texture.Apply();
        int w = size.width;
        int h = size.height;
        for (int mip = 1; mip < texture.MipCount(); ++mip) {
            const int nw = std::max(1, w / 2);
            const int nh = std::max(1, h / 2);
            std::vector<Color> next(static_cast<std::size_t>(nw) * nh);
            for (int y = 0; y < nh; ++y) {
                const int sy0 = std::min(2 * y, h - 1);
                const int sy1 = y == nh - 1 ? h - 1 : std::min(2 * y + 1, h - 1);
                for (int x = 0; x < nw; ++x) {
                    const int sx0 = std::min(2 * x, w - 1);
                    const int sx1 = x == nw - 1 ? w - 1 : std::min(2 * x + 1, w - 1);
                    Color sum{};
                    for (int sy = sy0; sy <= sy1; ++sy) {
                        for (int sx = sx0; sx <= sx1; ++sx) {
                            sum = sum + level[static_cast<std::size_t>(sy) * w + sx];
                        }
                    }
                    const float count = static_cast<float>((sx1 - sx0 + 1) * (sy1 - sy0 + 1));
                    next[static_cast<std::size_t>(y) * nw + x] = sum * (1.0f / count);
                }
            }
            ASSERT_EQ(texture.MipWidth(mip), nw);
            ASSERT_EQ(texture.MipHeight(mip), nh);
            for (int y = 0; y < nh; ++y) {
                for (int x = 0; x < nw; ++x) {
                    const Color& c = next[static_cast<std::size_t>(y) * nw + x];
                    const Color32 expected{Texture2D::ToByte(c.r), Texture2D::ToByte(c.g),
                                           Texture2D::ToByte(c.b), Texture2D::ToByte(c.a)};
                    ASSERT_EQ(Bytes(texture, x, y, mip), expected)
                        << size.width << " x " << size.height << " level " << mip << " texel " << x
                        << ", " << y;
                }
            }
            level = std::move(next);
            w = nw;
            h = nh;
        }
    }
}

TEST(Texture2D, WrongSizedBuffersAndOutsidePixelsAreRefusedWithoutChanges) {
    Texture2D texture(2, 2);
    const std::vector<Color> pixels(4, Color::White());
    texture.SetPixels(pixels);

    std::vector<Color> small(3, Color::Black());
    EXPECT_FALSE(texture.GetPixels(small));
    EXPECT_EQ(small, std::vector<Color>(3, Color::Black()));
    std::vector<Color> large(6, Color::Black());
    EXPECT_TRUE(texture.GetPixels(large));  // a larger buffer takes the pixels in front
    EXPECT_EQ(large[3], Color::White());
    EXPECT_EQ(large[4], Color::Black());

    EXPECT_FALSE(texture.SetPixels(std::vector<Color>(5, Color::Clear())));
    EXPECT_FALSE(texture.SetPixel(2, 0, Color::Clear()));
    EXPECT_FALSE(texture.SetPixel(0, -1, Color::Clear()));
    EXPECT_EQ(std::vector<Color>(texture.Pixels().begin(), texture.Pixels().end()), pixels);

    Texture2D tiny(0, -3);
    EXPECT_EQ(tiny.Width(), 1);
    EXPECT_EQ(tiny.Height(), 1);
    Texture2D huge(Texture2D::kMaxSize + 1, 1, false);
    EXPECT_EQ(huge.Width(), Texture2D::kMaxSize);
}

TEST(Texture2D, ReadsOutsideFollowTheWrapMode) {
    Texture2D texture(3, 2);
    for (int i = 0; i < 6; ++i)
        texture.SetPixel(i % 3, i / 3, {static_cast<float>(i) / 10.0f, 0, 0, 1});
    texture.Apply();
    EXPECT_EQ(texture.GetPixel(-1, 0).r, 0.2f);  // repeats by default
    EXPECT_EQ(texture.GetPixel(4, 3).r, 0.4f);
    EXPECT_EQ(texture.GetPixel32(-1, 0).r, Texture2D::ToByte(0.2f));
    texture.SetWrap(TextureWrap::Clamp);
    EXPECT_EQ(texture.GetPixel(-1, 0).r, 0.0f);
    EXPECT_EQ(texture.GetPixel(4, 3).r, 0.5f);
}

TEST(Texture2D, ANoLongerReadableTextureKeepsItsUploadButRefusesPixelAccess) {
    Texture2D texture(2, 2);
    texture.SetPixels(std::vector<Color>(4, {0, 1, 0, 1}));
    ASSERT_TRUE(texture.Apply(true, true));
    EXPECT_FALSE(texture.IsReadable());
    EXPECT_TRUE(texture.Pixels().empty());
    std::vector<Color> out(4, Color::Black());
    EXPECT_FALSE(texture.GetPixels(out));
    EXPECT_EQ(out[0], Color::Black());
    EXPECT_EQ(texture.GetPixel(0, 0), Color::Clear());
    EXPECT_FALSE(texture.SetPixel(0, 0, Color::White()));
    EXPECT_FALSE(texture.Apply());
    EXPECT_EQ(texture.Version(), 1u);
    EXPECT_EQ(texture.GetPixel32(1, 1, 1), (Color32{0, 255, 0, 255}));
}

// Every byte of every level of two textures.
void ExpectSameUpload(const Texture2D& a, const Texture2D& b, const char* what) {
    ASSERT_EQ(a.MipCount(), b.MipCount());
    for (int level = 0; level < a.MipCount(); ++level) {
        const std::span<const std::uint8_t> x = a.MipData(level);
        const std::span<const std::uint8_t> y = b.MipData(level);
        ASSERT_TRUE(std::equal(x.begin(), x.end(), y.begin(), y.end()))
            << what << ", level " << level;
    }
}

// An uploaded copy is, level by level and byte for byte, a texture made clear, given the
// source's pixels and uploaded, whatever state the source's own upload is in: current,
// stale (written since), without mip levels, never made, or released; and region uploads
// of the copy afterwards stay equal to whole ones (its lower levels' floats are right).
TEST(Texture2D, AnUploadedCopyIsTheTextureGivenTheSourcesPixelsAndUploaded) {
    const auto noise = [](Texture2D& t, std::uint32_t seed) {
        std::uint32_t state = seed;
        for (int y = 0; y < t.Height(); ++y) {
            for (int x = 0; x < t.Width(); ++x) {
                const auto next = [&state] {
                    state = state * 1664525u + 1013904223u;
                    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
                };
                t.SetPixel(x, y, {next(), next(), next(), next()});
            }
        }
    };
    const auto expectCopy = [](Texture2D& copy, const std::vector<Color>& pixels,
                               const std::string& what) {
        Texture2D made(copy.Width(), copy.Height(), true, "made");
        ASSERT_TRUE(made.SetPixels(pixels));
        made.Apply();
        EXPECT_EQ(copy.Version(), 1u) << what;
        EXPECT_TRUE(
            std::equal(copy.Pixels().begin(), copy.Pixels().end(), pixels.begin(), pixels.end()))
            << what;
        ExpectSameUpload(copy, made, what.c_str());
        // Later washing uploads of the copy, by region, against whole ones.
        for (int round = 0; round < 3; ++round) {
            const int x0 = (round * 5) % copy.Width();
            const int y0 = (round * 3) % copy.Height();
            const Color c{0.1f * static_cast<float>(round), 0.9f, 0.3f, 0.001f};
            copy.SetPixel(x0, y0, c);
            made.SetPixel(x0, y0, c);
            copy.ApplyRegion(x0, y0, 1, 1);
            made.Apply();
            ExpectSameUpload(copy, made, (what + ", after a region upload").c_str());
        }
    };
    const auto pixelsOf = [](const Texture2D& t) {
        return std::vector<Color>(t.Pixels().begin(), t.Pixels().end());
    };

    Texture2D current(33, 20, true, "current");
    noise(current, 1u);
    current.Apply();
    Texture2D copy(current, "copy");
    EXPECT_EQ(copy.Name(), "copy");
    EXPECT_EQ(copy.Wrap(), TextureWrap::Repeat);
    expectCopy(copy, pixelsOf(current), "of an uploaded source");

    Texture2D stale(16, 16, true, "stale");
    noise(stale, 2u);
    stale.Apply();
    stale.SetPixel(3, 4, {1, 0, 0, 1});  // written since its upload
    Texture2D ofStale(stale, "copy");
    expectCopy(ofStale, pixelsOf(stale), "of a source written since its upload");

    Texture2D levelsStale(16, 16, true, "levels stale");
    noise(levelsStale, 3u);
    levelsStale.Apply();
    noise(levelsStale, 4u);
    levelsStale.Apply(false);  // the top level uploaded, the lower levels not
    Texture2D ofLevelsStale(levelsStale, "copy");
    expectCopy(ofLevelsStale, pixelsOf(levelsStale), "of a source uploaded without its levels");

    Texture2D flat(8, 8, false, "flat");
    noise(flat, 5u);
    flat.Apply();
    Texture2D ofFlat(flat, "copy");
    EXPECT_EQ(ofFlat.MipCount(), 4);
    expectCopy(ofFlat, pixelsOf(flat), "of a source without mip levels");

    Texture2D fresh(8, 4, true, "fresh");
    Texture2D ofFresh(fresh, "copy");
    expectCopy(ofFresh, pixelsOf(fresh), "of a source never uploaded");

    Texture2D released(8, 8, true, "released");
    noise(released, 6u);
    released.Apply(true, true);
    Texture2D ofReleased(released, "copy");
    EXPECT_TRUE(ofReleased.IsReadable());
    expectCopy(ofReleased, std::vector<Color>(64, Color::Clear()), "of a released source");
}

TEST(Texture2D, ARegionUploadEqualsAWholeUpload) {
    // Odd sizes fold leftover lines into the last texels, so a change at an edge
    // reaches texels of the lower levels that a plain halving would miss.
    struct Size {
        int width;
        int height;
    };
    for (const Size size : {Size{256, 256}, Size{7, 5}, Size{33, 2}, Size{1, 9}}) {
        Texture2D region(size.width, size.height);
        Texture2D whole(size.width, size.height);
        std::uint32_t state = 12345u;
        const auto next = [&state](std::uint32_t bound) {
            state = state * 1664525u + 1013904223u;
            return static_cast<int>((state >> 8) % bound);
        };
        const auto value = [&next] { return static_cast<float>(next(1000)) / 999.0f; };
        // Noise first, uploaded whole by both; then rectangles of changes.
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                const Color c{value(), value(), value(), value()};
                region.SetPixel(x, y, c);
                whole.SetPixel(x, y, c);
            }
        }
        region.Apply();
        whole.Apply();
        for (int round = 0; round < 40; ++round) {
            const int w = 1 + next(static_cast<std::uint32_t>(size.width));
            const int h = 1 + next(static_cast<std::uint32_t>(size.height));
            const int x0 = next(static_cast<std::uint32_t>(size.width - w + 1));
            const int y0 = next(static_cast<std::uint32_t>(size.height - h + 1));
            for (int y = y0; y < y0 + h; ++y) {
                for (int x = x0; x < x0 + w; ++x) {
                    if (next(3) == 0) continue;  // not every pixel of the rectangle changes
                    const Color c{value(), value(), value(), value()};
                    region.SetPixel(x, y, c);
                    whole.SetPixel(x, y, c);
                }
            }
            const std::uint64_t version = region.Version();
            ASSERT_TRUE(region.ApplyRegion(x0, y0, w, h));
            whole.Apply();
            EXPECT_EQ(region.Version(), version + 1);
            ExpectSameUpload(region, whole, "after a region upload");
        }
    }

    // A fresh texture is consistent in both forms, so its first upload may be a region.
    Texture2D fresh(16, 16);
    Texture2D fullFresh(16, 16);
    fresh.SetPixel(15, 0, {1, 0.5f, 0.25f, 1});
    fullFresh.SetPixel(15, 0, {1, 0.5f, 0.25f, 1});
    fresh.ApplyRegion(15, 0, 1, 1);
    fullFresh.Apply();
    ExpectSameUpload(fresh, fullFresh, "a first upload");
}

TEST(Texture2D, ARegionIsClippedToTheTexture) {
    Texture2D texture(8, 8);
    Texture2D whole(8, 8);
    for (Texture2D* t : {&texture, &whole}) {
        t->SetPixel(0, 7, Color::White());
        t->SetPixel(7, 0, Color::White());
    }
    // Rectangles that stick out on every side, one of them at the integer limits.
    ASSERT_TRUE(texture.ApplyRegion(-3, 5, 6, 10));
    ASSERT_TRUE(texture.ApplyRegion(6, -5, std::numeric_limits<int>::max(),
                                    std::numeric_limits<int>::max()));
    whole.Apply();
    ExpectSameUpload(texture, whole, "clipped rectangles");
    EXPECT_EQ(texture.Version(), 2u);

    // Rectangles with nothing inside upload nothing.
    constexpr int kLow = std::numeric_limits<int>::min();
    constexpr int kHigh = std::numeric_limits<int>::max();
    for (const auto& [x, y, w, h] :
         {std::tuple{8, 0, 4, 4}, std::tuple{0, -4, 4, 4}, std::tuple{2, 2, 0, 3},
          std::tuple{2, 2, 3, -1}, std::tuple{kLow, 0, kHigh, 8},
          std::tuple{kLow, kLow, kLow, kLow}}) {
        texture.SetPixel(2, 2, Color::Black());
        EXPECT_TRUE(texture.ApplyRegion(x, y, w, h));
        EXPECT_EQ(texture.Version(), 2u);
        EXPECT_EQ(texture.GetPixel32(2, 2), Color32{});
    }

    // Without updateMipmaps the lower levels keep what they had.
    texture.ApplyRegion(2, 2, 1, 1, false);
    EXPECT_EQ(texture.GetPixel32(2, 2), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(texture.GetPixel32(1, 1, 1), Color32{});

    Texture2D gone(2, 2);
    gone.Apply(true, true);
    EXPECT_FALSE(gone.ApplyRegion(0, 0, 2, 2));
    EXPECT_EQ(gone.Version(), 1u);
}

TEST(Texture2D, ApplyReusesItsBuffers) {
    Texture2D texture(256, 256);
    const std::uint8_t* top = texture.MipData(0).data();
    const std::uint8_t* last = texture.MipData(texture.MipCount() - 1).data();
    const Color* pixels = texture.Pixels().data();
    for (int i = 0; i < 3; ++i) {
        texture.SetPixel(i, i, Color::White());
        texture.Apply();
    }
    EXPECT_EQ(texture.MipData(0).data(), top);
    EXPECT_EQ(texture.MipData(texture.MipCount() - 1).data(), last);
    EXPECT_EQ(texture.Pixels().data(), pixels);
    EXPECT_EQ(texture.MipCount(), 9);
}

}  // namespace
}  // namespace engine
