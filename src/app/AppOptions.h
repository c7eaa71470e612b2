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
    static constexpr int kMinimumSize = 16;      // pixels, for --width and --height
    static constexpr int kMaximumSize = 8192;    // pixels, for --width and --height

    bool headless = false;                 // no window, no GL; stepped at 1/60 s
    std::optional<int> frames;             // stop after this many frames (>= 1); none: run on
    std::optional<std::uint64_t> seed;     // none: a fresh seed for every run
    std::filesystem::path dataDirectory;   // empty: the default data directory
    std::filesystem::path screenshotPath;  // empty: no screenshot
    int screenshotFrame = 1;      // frame (from 1) drawn into the screenshot, then the app exits
    int width = kDefaultWidth;    // window (or headless screen) size in pixels
    int height = kDefaultHeight;  // pixels
    bool sizeGiven = false;       // --width or --height was on the command line
    bool fullscreen = false;
    bool inspector = false;            // the inspector open from the first frame (F1 toggles it)
    std::filesystem::path tuningPath;  // overrides of tuning fields to load; empty: none

    bool TakesScreenshot() const { return !screenshotPath.empty(); }
};

// The outcome of reading the command line: either options to run with, or an exit code
// with the text to print (help, version, or what is wrong and how to get help).
struct CommandLineResult {
    std::optional<AppOptions> options;  // set when the app should run
    int exitCode = 0;                   // 0 for --help and --version, 2 for a bad command line
    std::string output;                 // for standard output
    std::string errors;                 // for standard error
};

// Reads argv (argv[0] is the program name). Never throws and never prints.
//   unknown flag or stray argument: the usage on `errors`, exit code 2;
//   a bad or out-of-range number, a missing value, contradicting options: one line
//   naming the option and the fault plus a pointer to --help, exit code 2.
CommandLineResult ParseCommandLine(int argc, const char* const* argv);

// The version line printed by --version, e.g. "seafinds 0.1.0".
std::string VersionLine();

}  // namespace app
