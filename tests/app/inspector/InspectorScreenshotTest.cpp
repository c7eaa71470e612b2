// Runs the built game with the inspector open and checks the picture it writes.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/TestFolder.h"

namespace app::inspector {
namespace {

namespace fs = std::filesystem;

struct FreeImage {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* At(int x, int y) const {  // y from the top
        return &rgba[4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(x))];
    }
};

constexpr int kWidth = 720;
constexpr int kHeight = 1280;

// The third frame of the renderer's test scene at the default size, with the given extra
// arguments.
Picture Shoot(const fs::path& dir, const std::string& name, const std::string& extra) {
    const fs::path shot = dir / name;
    const std::string command =
        "cd '" + dir.string() + "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
        SEAFINDS_PROGRAM + "' --test-scene --seed 5 --data-dir data --screenshot '" +
        shot.string() + "' --screenshot-frame 3 " + extra + " 2> err.txt";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << command;
    Picture picture;
    int channels = 0;
    std::unique_ptr<stbi_uc, FreeImage> pixels(
        stbi_load(shot.c_str(), &picture.width, &picture.height, &channels, 4));
    if (!pixels) {
        ADD_FAILURE() << "no picture at " << shot;
        return picture;
    }
    picture.rgba.assign(pixels.get(), pixels.get() + 4 * picture.width * picture.height);
    return picture;
}

double MeanBrightness(const Picture& p, int x0, int y0, int x1, int y1) {
    double sum = 0.0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* c = p.At(x, y);
            sum += (c[0] + c[1] + c[2]) / 3.0;
        }
    }
    return sum / ((x1 - x0) * (y1 - y0));
}

int WhitePixels(const Picture& p, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* c = p.At(x, y);
            if (c[0] > 220 && c[1] > 220 && c[2] > 220) ++count;
        }
    }
    return count;
}

TEST(InspectorScreenshot, TheInspectorIsDrawnOverTheGameAndLeavesTheRestOfTheFrameAlone) {
    const fs::path dir = test::ProcessFolder() / "inspector-shot";
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (!SEAFINDS_INSPECTOR_BUILT) {
        const std::string command = "cd '" + dir.string() + "' && SDL_VIDEODRIVER=offscreen '" +
                                    SEAFINDS_PROGRAM +
                                    "' --inspector --screenshot s.png 2> err.txt";
        const int status = std::system(command.c_str());
        EXPECT_EQ(WEXITSTATUS(status), 1) << "a build without the inspector refuses --inspector";
        fs::remove_all(dir);
        return;
    }
    const Picture plain = Shoot(dir, "plain.png", "");
    const Picture inspected = Shoot(dir, "inspected.png", "--inspector");
    ASSERT_EQ(plain.width, kWidth);
    ASSERT_EQ(inspected.width, kWidth);
    ASSERT_EQ(inspected.height, kHeight);

    // The panel takes the left of a portrait window (at most 440 units wide). Right of it
    // the game's pixels are exactly the plain run's: the inspector's drawing leaves no GL
    // state behind that changes how later frames are drawn.
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 450; x < kWidth; ++x) {
            for (int k = 0; k < 4; ++k) differing += plain.At(x, y)[k] != inspected.At(x, y)[k];
        }
    }
    EXPECT_EQ(differing, 0);

    // Below the scene tree the panel is its dark, nearly opaque background over the sea.
    const double plainBelow = MeanBrightness(plain, 20, 700, 420, 1200);
    const double panelBelow = MeanBrightness(inspected, 20, 700, 420, 1200);
    EXPECT_LT(panelBelow, 45.0);
    EXPECT_GT(plainBelow - panelBelow, 30.0);
    // The tree lists the test scene's nodes in white text; the plain frame has no white
    // there.
    EXPECT_GT(WhitePixels(inspected, 60, 90, 130, 330), 150);
    EXPECT_LT(WhitePixels(plain, 60, 90, 130, 330), 10);
    fs::remove_all(dir);
}

TEST(InspectorScreenshot, ATuningFileChangesWhatTheFirstFrameShows) {
    const fs::path dir = test::ProcessFolder() / "inspector-tuning";
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        std::FILE* file = std::fopen((dir / "tuning.json").c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(R"({"version": 1, "overrides": [
            {"node": "Render Settings", "component": "engine::RenderSettings",
             "field": "skyTop", "value": [1, 0, 1, 1]},
            {"node": "Render Settings", "component": "engine::RenderSettings",
             "field": "skyHorizon", "value": [1, 0, 1, 1]},
            {"node": "Red Cube", "component": "engine::Transform", "field": "localScale",
             "value": [0.01, 0.01, 0.01]}]})",
                   file);
        std::fclose(file);
    }
    const Picture plain = Shoot(dir, "plain.png", "");
    const Picture tuned = Shoot(dir, "tuned.png", "--tuning tuning.json");
    ASSERT_EQ(tuned.width, kWidth);
    // The cube sat in the middle of the view; shrunk, the sea shows there. Above the
    // horizon the sky runs from its horizon colour to its top colour: one colour now.
    const std::uint8_t* cube = plain.At(300, 620);
    const std::uint8_t* gone = tuned.At(300, 620);
    EXPECT_GT(cube[0], 2 * cube[2]) << "the plain frame shows the red cube";
    EXPECT_FALSE(gone[0] > 2 * gone[2]) << "the tuned frame does not";
    const std::uint8_t* sky = tuned.At(40, 300);
    EXPECT_EQ(sky[0], 255);
    EXPECT_EQ(sky[1], 0);
    EXPECT_EQ(sky[2], 255);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace app::inspector
