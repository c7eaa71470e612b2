// Runs the built game program itself: exit codes, what it prints, the headless loop and
// the screenshot.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path Scratch(const std::string& name) {
    const fs::path dir = fs::path(testing::TempDir()) / ("seafinds-program-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Runs the program with `arguments` under `environment` (shell assignments and `-u NAME`
// for env(1)), in the scratch directory `dir`.
Outcome RunGame(
    const fs::path& dir, const std::vector<std::string>& arguments,
    const std::string& environment = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy") {
    std::string command =
        "cd " + Quoted(dir.string()) + " && env " + environment + " " + Quoted(SEAFINDS_PROGRAM);
    for (const auto& a : arguments) command += " " + Quoted(a);
    command += " >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    Outcome outcome;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = ReadAll(dir / "out.txt");
    outcome.err = ReadAll(dir / "err.txt");
    return outcome;
}

int Lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(Program, HeadlessRunsItsFramesAndExitsZero) {
    const fs::path dir = Scratch("headless");
    const Outcome run =
        RunGame(dir, {"--headless", "--frames", "180", "--seed", "3", "--data-dir", "data"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(fs::exists(dir / "data" / "analytics.jsonl"));
}

TEST(Program, BadCommandLinesExitTwo) {
    const fs::path dir = Scratch("usage");
    const Outcome unknown = RunGame(dir, {"--headless", "--no-such-flag"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_THAT(unknown.err, HasSubstr("--no-such-flag"));
    EXPECT_THAT(unknown.err, HasSubstr("Usage:"));

    const Outcome negative = RunGame(dir, {"--headless", "--frames", "-3"});
    EXPECT_EQ(negative.exitCode, 2);
    EXPECT_THAT(negative.err, HasSubstr("--frames must be from 1"));

    const Outcome size = RunGame(dir, {"--width", "0"});
    EXPECT_EQ(size.exitCode, 2);
    EXPECT_THAT(size.err, HasSubstr("--width"));
}

TEST(Program, AStartTheCatalogueCannotOpenExitsTwo) {
    const fs::path dir = Scratch("start");
    const Outcome find = RunGame(dir, {"--headless", "--frames", "2", "--start-stage", "1",
                                       "--start-find", "999", "--data-dir", "data"});
    EXPECT_EQ(find.exitCode, 2);
    EXPECT_THAT(find.err, HasSubstr("--start-find must be from 0 to"));
    EXPECT_EQ(Lines(find.err), 1) << find.err;
    // The pocket watch (find 5) is neither chiselled nor scraped.
    const Outcome skipped = RunGame(dir, {"--headless", "--frames", "2", "--start-stage", "2",
                                          "--start-find", "5", "--data-dir", "data"});
    EXPECT_EQ(skipped.exitCode, 2);
    EXPECT_THAT(skipped.err, HasSubstr("skips Chiseling"));
    EXPECT_FALSE(fs::exists(dir / "data")) << "nothing was set up for a game that never started";

    const Outcome opened = RunGame(dir, {"--headless", "--frames", "120", "--start-stage", "5",
                                         "--data-dir", "data", "--seed", "2"});
    EXPECT_EQ(opened.exitCode, 0) << opened.err;
}

TEST(Program, ABrokenCatalogueStopsTheGameWithTheLoadersMessage) {
    const fs::path dir = Scratch("catalogue");
    fs::create_directories(dir / "assets");
    std::ofstream(dir / "assets" / "finds.json") << "{\"version\": 1, \"finds\": [}";
    const Outcome broken =
        RunGame(dir, {"--headless", "--frames", "2", "--assets", "assets", "--data-dir", "data"});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_THAT(broken.err, HasSubstr("finds.json"));
    EXPECT_THAT(broken.err, HasSubstr("line 1"));
    EXPECT_FALSE(fs::exists(dir / "data"));

    const Outcome missing =
        RunGame(dir, {"--headless", "--frames", "2", "--assets", "nowhere", "--data-dir", "data"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_THAT(missing.err, HasSubstr("nowhere"));
}

TEST(Program, VersionAndHelpExitZero) {
    const fs::path dir = Scratch("version");
    const Outcome version = RunGame(dir, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_THAT(version.out, ::testing::StartsWith("seafinds "));
    const Outcome help = RunGame(dir, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_THAT(help.out, HasSubstr("--screenshot-frame"));
}

TEST(Program, WithoutADisplayItSaysSoInOneLineAndSuggestsHeadless) {
    const fs::path dir = Scratch("nodisplay");
    // SDL's X11 driver named and no X server; then no driver named at all, where SDL would
    // fall back to its invisible offscreen driver and the game would run unseen.
    for (const char* environment :
         {"-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11",
          "-u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER"}) {
        const Outcome run = RunGame(dir, {"--data-dir", "data"}, environment);
        EXPECT_EQ(run.exitCode, 1) << environment;
        EXPECT_EQ(Lines(run.err), 1) << environment << ": " << run.err;
        EXPECT_THAT(run.err, HasSubstr("display")) << environment;
        EXPECT_THAT(run.err, HasSubstr("--headless")) << environment;
        EXPECT_EQ(run.out, "");
        // Nothing was set up for a game that never started.
        EXPECT_FALSE(fs::exists(dir / "data")) << environment;
    }
}

TEST(Program, AWindowedRunStopsAfterItsFrames) {
    const fs::path dir = Scratch("frames");
    const Outcome run = RunGame(dir, {"--frames", "5", "--width", "200", "--height", "300",
                                      "--data-dir", "data", "--seed", "1"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

struct FreeImage {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

TEST(Program, TheScreenshotDecodesToTheWindowSize) {
    const fs::path dir = Scratch("screenshot");
    const Outcome run =
        RunGame(dir, {"--screenshot", "shot.png", "--screenshot-frame", "3", "--width", "240",
                      "--height", "320", "--data-dir", "data", "--seed", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    int width = 0;
    int height = 0;
    int channels = 0;
    std::unique_ptr<stbi_uc, FreeImage> pixels(
        stbi_load((dir / "shot.png").c_str(), &width, &height, &channels, 4));
    ASSERT_TRUE(pixels) << stbi_failure_reason();
    EXPECT_EQ(width, 240);
    EXPECT_EQ(height, 320);
    // The test scene was drawn, not just a cleared screen: many colours, all opaque.
    std::set<std::uint32_t> colours;
    bool opaque = true;
    for (int i = 0; i < width * height; ++i) {
        const stbi_uc* p = pixels.get() + 4 * i;
        colours.insert(static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2]);
        opaque = opaque && p[3] == 255;
    }
    EXPECT_GT(colours.size(), 20u);
    EXPECT_TRUE(opaque);

    // The screenshot's clock is the frame count, not the wall clock: the same seed and
    // frame give the same picture.
    const Outcome again =
        RunGame(dir, {"--screenshot", "again.png", "--screenshot-frame", "3", "--width", "240",
                      "--height", "320", "--data-dir", "data", "--seed", "1"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(ReadAll(dir / "again.png"), ReadAll(dir / "shot.png"));

    const Outcome unwritable = RunGame(dir, {"--screenshot", "missing/shot.png", "--width", "64",
                                             "--height", "64", "--data-dir", "data"});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_THAT(unwritable.err, HasSubstr("missing/shot.png"));
}

}  // namespace
}  // namespace app
