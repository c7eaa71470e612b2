#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace app {

// What the player asked for on the command line, checked: every number is in range and
// no two options contradict each other.
struct AppOptions {
    static constexpr int kDefaultWidth = 720;    // pixels: the game is portrait
    static constexpr int kDefaultHeight = 1280;  // pixels
    // The window's limits (it cannot be made smaller), also for a headless screen.
    static constexpr int kMinimumSize = 160;   // pixels, for --width and --height
    static constexpr int kMaximumSize = 8192;  // pixels, for --width and --height

    bool headless = false;                 // no window, no GL; stepped at 1/60 s
    std::optional<int> frames;             // stop after this many frames (>= 1); none: run on
    std::optional<std::uint64_t> seed;     // none: a fresh seed for every run
    std::filesystem::path dataDirectory;   // as given (a leading ~/ not yet expanded); empty:
                                           // the default data directory
    std::filesystem::path screenshotPath;  // ends in .png; empty: no screenshot
    int screenshotFrame = 1;      // frame (from 1) drawn into the screenshot, then the app exits
    int width = kDefaultWidth;    // window (or headless screen) size in pixels
    int height = kDefaultHeight;  // pixels
    bool sizeGiven = false;       // --width or --height was on the command line
    bool fullscreen = false;
    std::optional<int> startStage;          // the stage play opens at (0 to kStageCount - 1)
    std::optional<int> startFind;           // the find handed to it (>= 0; the catalogue bounds it)
    std::filesystem::path assetsDirectory;  // empty: looked for beside the game
    bool testScene = false;                 // the renderer's test scene instead of the harbour
    bool inspector = false;            // the inspector open from the first frame (F1 toggles it)
    std::filesystem::path tuningPath;  // overrides of tuning fields to load; empty: none
    std::filesystem::path iconPath;    // ends in .png; empty: no icon to draw
    int iconSize = kDefaultIconSize;   // pixels per side of the icon drawn into iconPath
    std::filesystem::path recordPath;  // where to record the run's input; empty: not recorded
    std::filesystem::path replayPath;  // a recording to play back; empty: none
    std::optional<std::uint64_t> monkeySeed;  // random play with this seed (--monkey)
    bool autoplay = false;                    // the bot plays (autoplay::Bot)
    std::optional<int> finds;                 // with autoplay: stop once this many are sold (>= 1)
    bool autoplayMiss = false;                // with autoplay: one throw that misses, then stop
    bool autoplayOverdo = false;              // with autoplay: bath past the perfect window

    static constexpr int kStageCount = 6;  // stage controllers a game can open at
    static constexpr int kDefaultIconSize = 256;

    bool TakesScreenshot() const { return !screenshotPath.empty(); }
    bool RendersIcon() const { return !iconPath.empty(); }
    bool Records() const { return !recordPath.empty(); }
    bool Replays() const { return !replayPath.empty(); }
};

// The outcome of reading the command line: either options to run with, or an exit code
// with the text to print (help, version, or what is wrong and how to get help).
struct CommandLineResult {
    std::optional<AppOptions> options;  // set when the app should run
    int exitCode = 0;                   // 0 for --help and --version, 2 for a bad command line
    std::string output;                 // for standard output
    std::string errors;                 // for standard error
};

// The exit codes of the program.
inline constexpr int kExitOk = 0;
// No display, no OpenGL, an unusable file or folder, no catalogue of finds or a broken one,
// a harbour that fails the game's scene check.
inline constexpr int kExitCannotStart = 1;
// Also a --start-stage / --start-find that the catalogue cannot open.
inline constexpr int kExitBadCommandLine = 2;
inline constexpr int kExitFaults = 3;  // a headless run in which game code failed
// A run stopped by a signal before its --frames or --screenshot were done exits with
// 128 + the signal's number (130 for SIGINT, 143 for SIGTERM).

// Reads argv (argv[0] is the program name). Never throws and never prints.
//   unknown flag or stray argument: the usage on `errors`, exit code 2;
//   a bad or out-of-range number, a missing value, an option given twice, contradicting
//   options, a screenshot name not ending in .png: one line naming the option and the
//   fault plus a pointer to --help, exit code 2.
// --help also lists the keys of the window and the exit codes.
CommandLineResult ParseCommandLine(int argc, const char* const* argv);

// The version line printed by --version, e.g. "seafinds 0.1.0".
std::string VersionLine();

}  // namespace app
