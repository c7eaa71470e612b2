#include "app/Screenshot.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <memory>

namespace app {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct FreeImage {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

TEST(Screenshot, WritesAPngThatDecodesToTheSamePixels) {
    const int width = 3;
    const int height = 2;
    // Rows from the top: red, green, blue / white, black, half-transparent grey.
    const std::vector<std::uint8_t> rgba = {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
                                            255, 255, 255, 255, 0, 0,   0, 255, 128, 128, 128, 128};
    const fs::path path = fs::path(testing::TempDir()) / "seafinds-screenshot-test.png";
    fs::remove(path);
    std::string error;
    ASSERT_TRUE(WritePng(path, width, height, rgba, error)) << error;

    int w = 0;
    int h = 0;
    int channels = 0;
    std::unique_ptr<stbi_uc, FreeImage> decoded(stbi_load(path.c_str(), &w, &h, &channels, 4));
    ASSERT_TRUE(decoded) << stbi_failure_reason();
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    EXPECT_EQ(std::vector<std::uint8_t>(decoded.get(), decoded.get() + rgba.size()), rgba);
}

TEST(Screenshot, RefusesMismatchedPixelsAndReportsAnUnwritableFile) {
    std::string error;
    EXPECT_FALSE(WritePng("never.png", 2, 2, std::vector<std::uint8_t>(15), error));
    EXPECT_THAT(error, HasSubstr("'never.png'"));
    EXPECT_THAT(error, HasSubstr("needs 16"));
    EXPECT_FALSE(fs::exists("never.png"));

    EXPECT_FALSE(WritePng("never.png", 0, 2, {}, error));
    EXPECT_THAT(error, HasSubstr("0 x 2"));

    const fs::path missing = fs::path(testing::TempDir()) / "no-such-directory" / "shot.png";
    EXPECT_FALSE(WritePng(missing, 1, 1, std::vector<std::uint8_t>(4), error));
    EXPECT_THAT(error, HasSubstr(missing.string()));
    EXPECT_THAT(error, HasSubstr("No such file or directory"));
}

}  // namespace
}  // namespace app
