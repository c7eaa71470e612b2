#include "app/icon/GamePictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace app {
namespace {

struct Rgba {
    int r, g, b, a;
};

Rgba At(const std::vector<std::uint8_t>& pixels, int size, float fx, float fy) {
    const int x = static_cast<int>(fx * static_cast<float>(size));
    const int y = static_cast<int>(fy * static_cast<float>(size));
    const std::size_t i = (static_cast<std::size_t>(y) * size + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

TEST(GameIcon, AMagnetOverTheSeaOnARoundedSquareAtEverySize) {
    for (const int size : {16, 24, 48, 256, 512}) {
        SCOPED_TRACE(size);
        const std::vector<std::uint8_t> icon = DrawGameIcon(size);
        ASSERT_EQ(icon.size(), static_cast<std::size_t>(size * size * 4));
        EXPECT_EQ(icon, DrawGameIcon(size));  // the same bytes every time

        // Round corners, opaque inside.
        EXPECT_EQ(At(icon, size, 0.0f, 0.0f).a, 0);
        EXPECT_EQ(At(icon, size, 0.99f, 0.99f).a, 0);
        EXPECT_EQ(At(icon, size, 0.5f, 0.5f).a, 255);
        if (size < 48) continue;  // the details below are a few pixels wide
        const Rgba leg = At(icon, size, 0.5f - 0.15f, 0.42f);
        EXPECT_GT(leg.r, leg.b + 100) << "red magnet";
        const Rgba sea = At(icon, size, 0.5f, 0.92f);
        EXPECT_GT(sea.b, sea.r + 60) << "blue sea";
        const Rgba sky = At(icon, size, 0.2f, 0.2f);
        EXPECT_GT(sky.b, 180) << "light sky";
        EXPECT_GT(sky.g, sky.r);
    }
    // Sizes outside the range are clamped.
    EXPECT_EQ(DrawGameIcon(1).size(),
              static_cast<std::size_t>(kMinimumIconSize) * kMinimumIconSize * 4);
}

TEST(GearPicture, AWhiteGearWithAHoleOnADarkDisc) {
    constexpr int kSize = 128;
    const std::vector<std::uint8_t> gear = DrawGearPicture(kSize);
    EXPECT_EQ(At(gear, kSize, 0.02f, 0.02f).a, 0);  // outside the disc
    const Rgba hole = At(gear, kSize, 0.5f, 0.5f);
    EXPECT_LT(hole.r, 60);
    EXPECT_GT(hole.a, 100);
    EXPECT_LT(hole.a, 200);  // the translucent disc shows through the hole
    const Rgba body = At(gear, kSize, 0.5f + 0.18f, 0.5f);
    EXPECT_GT(body.r, 240);
    EXPECT_GT(body.a, 240);
    // A tooth straight right of the middle, a gap between two teeth beside it.
    EXPECT_GT(At(gear, kSize, 0.5f + 0.30f, 0.5f).r, 240);
    const float gap = 0.30f * 0.92388f;  // 22.5 degrees round from the tooth
    const Rgba between = At(gear, kSize, 0.5f + gap, 0.5f + 0.30f * 0.38268f);
    EXPECT_LT(between.r, 60);
}

TEST(PictureTexture, TheTopRowOfThePictureIsTheTopRowOfTheTexture) {
    constexpr int kSize = 16;
    std::vector<std::uint8_t> picture(kSize * kSize * 4, 0);
    for (int x = 0; x < kSize; ++x) {  // the top row red and opaque
        picture[x * 4] = 255;
        picture[x * 4 + 3] = 255;
    }
    const engine::TexturePtr texture = PictureTexture(picture, kSize, "Test");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetPixel(3, kSize - 1).r, 1.0f);
    EXPECT_EQ(texture->GetPixel(3, kSize - 1).a, 1.0f);
    EXPECT_EQ(texture->GetPixel(3, 0).a, 0.0f);
    EXPECT_GT(texture->Version(), 0u);  // uploaded
    EXPECT_EQ(texture->Wrap(), engine::TextureWrap::Clamp);
}

}  // namespace
}  // namespace app
