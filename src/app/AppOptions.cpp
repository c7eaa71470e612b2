#include "app/AppOptions.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <limits>
#include <string_view>
#include <system_error>

namespace app {
namespace {

constexpr const char* kProgram = "seafinds";

#ifndef SEAFINDS_VERSION
#define SEAFINDS_VERSION "unknown"
#endif

// A decimal whole number in [minimum, maximum], or a message saying what is wrong.
template <class Int>
std::optional<Int> ParseWhole(std::string_view option, std::string_view text, Int minimum,
                              Int maximum, std::string& problem) {
    const std::string quoted = "'" + std::string(text) + "'";
    if (text.empty()) {
        problem = std::string(option) + " needs a whole number, got nothing";
        return std::nullopt;
    }
    // from_chars would read an unsigned type's "-1" as a failure anyway, but the sign is
    // worth its own message.
    if (!std::numeric_limits<Int>::is_signed && text.front() == '-') {
        problem = std::string(option) + " must not be negative, got " + quoted;
        return std::nullopt;
    }
    Int value{};
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (text.front() == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range) {
        problem = std::string(option) + " is out of range: " + quoted + " (from " +
                  std::to_string(minimum) + " to " + std::to_string(maximum) + ")";
        return std::nullopt;
    }
    if (error != std::errc() || end != last || first == last) {
        problem = std::string(option) + " needs a whole number, got " + quoted;
        return std::nullopt;
    }
    if (value < minimum || value > maximum) {
        problem = std::string(option) + " must be from " + std::to_string(minimum) + " to " +
                  std::to_string(maximum) + ", got " + quoted;
        return std::nullopt;
    }
    return value;
}

CommandLineResult Failure(std::string errors) {
    CommandLineResult result;
    result.exitCode = 2;
    result.errors = std::move(errors);
    return result;
}

std::string OneLineFailure(const std::string& message) {
    return std::string(kProgram) + ": " + message + "\nRun '" + kProgram +
           " --help' to see every option.\n";
}

}  // namespace

std::string VersionLine() {
    return std::string(kProgram) + " " + SEAFINDS_VERSION;
}

CommandLineResult ParseCommandLine(int argc, const char* const* argv) {
    CLI::App cli{"Seafinds: throw a magnet into the sea, pull up a find, restore it, sell it.",
                 kProgram};
    cli.set_version_flag("--version", VersionLine(), "Print the version and exit");

    bool headless = false;
    bool fullscreen = false;
    std::string framesText;
    std::string seedText;
    std::string dataDirectory;
    std::string screenshotPath;
    std::string screenshotFrameText;
    std::string widthText;
    std::string heightText;
    bool inspector = false;
    std::string tuningPath;

    auto* headlessFlag = cli.add_flag(
        "--headless", headless, "Run without a window or GPU, stepping 1/60 s as fast as it goes");
    auto* framesOption =
        cli.add_option("--frames", framesText, "Stop after N frames")->type_name("N");
    auto* seedOption =
        cli.add_option("--seed", seedText, "Seed of the random generator (default: a fresh one)")
            ->type_name("N");
    auto* dataOption = cli.add_option("--data-dir", dataDirectory,
                                      "Where settings and analytics are kept (default: "
                                      "$XDG_DATA_HOME/seafinds or ~/.local/share/seafinds)")
                           ->type_name("DIR");
    auto* screenshotOption =
        cli.add_option("--screenshot", screenshotPath,
                       "Step 1/60 s per frame, write frame --screenshot-frame as PNG, exit")
            ->type_name("FILE");
    auto* screenshotFrameOption =
        cli.add_option("--screenshot-frame", screenshotFrameText,
                       "The frame, counted from 1, that --screenshot writes (default 1)")
            ->type_name("N");
    auto* widthOption = cli.add_option("--width", widthText, "Window width in pixels (default 720)")
                            ->type_name("PIXELS");
    auto* heightOption =
        cli.add_option("--height", heightText, "Window height in pixels (default 1280)")
            ->type_name("PIXELS");
    auto* fullscreenFlag = cli.add_flag("--fullscreen", fullscreen, "Start in full screen");
    auto* inspectorFlag = cli.add_flag("--inspector", inspector,
                                       "Open the live inspector at start (F1 opens and closes it)");
    auto* tuningOption =
        cli.add_option("--tuning", tuningPath,
                       "Load a JSON file of tuning overrides at start; the inspector writes it")
            ->type_name("FILE");

    screenshotOption->excludes(headlessFlag);
    screenshotOption->excludes(framesOption);
    screenshotFrameOption->needs(screenshotOption);
    fullscreenFlag->excludes(headlessFlag);
    inspectorFlag->excludes(headlessFlag);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        CommandLineResult result;
        result.output = cli.help();
        return result;
    } catch (const CLI::CallForVersion& version) {
        CommandLineResult result;
        result.output = std::string(version.what()) + "\n";
        return result;
    } catch (const CLI::ExtrasError& extras) {
        return Failure(std::string(kProgram) + ": " + extras.what() + "\n\n" + cli.help());
    } catch (const CLI::ParseError& error) {
        return Failure(OneLineFailure(error.what()));
    }

    AppOptions options;
    options.headless = headless;
    options.fullscreen = fullscreen;
    options.inspector = inspector;
    std::string problem;
    constexpr int kMaximumInt = std::numeric_limits<int>::max();

    if (framesOption->count() > 0) {
        options.frames = ParseWhole<int>("--frames", framesText, 1, kMaximumInt, problem);
        if (!options.frames) return Failure(OneLineFailure(problem));
    }
    if (seedOption->count() > 0) {
        options.seed = ParseWhole<std::uint64_t>(
            "--seed", seedText, 0, std::numeric_limits<std::uint64_t>::max(), problem);
        if (!options.seed) return Failure(OneLineFailure(problem));
    }
    if (dataOption->count() > 0) {
        if (dataDirectory.empty()) {
            return Failure(OneLineFailure("--data-dir needs a directory, got an empty name"));
        }
        options.dataDirectory = dataDirectory;
    }
    if (screenshotOption->count() > 0) {
        if (screenshotPath.empty()) {
            return Failure(OneLineFailure("--screenshot needs a file name, got an empty name"));
        }
        options.screenshotPath = screenshotPath;
    }
    if (screenshotFrameOption->count() > 0) {
        const auto frame =
            ParseWhole<int>("--screenshot-frame", screenshotFrameText, 1, kMaximumInt, problem);
        if (!frame) return Failure(OneLineFailure(problem));
        options.screenshotFrame = *frame;
    }
    if (widthOption->count() > 0) {
        const auto width = ParseWhole<int>("--width", widthText, AppOptions::kMinimumSize,
                                           AppOptions::kMaximumSize, problem);
        if (!width) return Failure(OneLineFailure(problem));
        options.width = *width;
        options.sizeGiven = true;
    }
    if (heightOption->count() > 0) {
        const auto height = ParseWhole<int>("--height", heightText, AppOptions::kMinimumSize,
                                            AppOptions::kMaximumSize, problem);
        if (!height) return Failure(OneLineFailure(problem));
        options.height = *height;
        options.sizeGiven = true;
    }

    if (tuningOption->count() > 0) {
        if (tuningPath.empty()) {
            return Failure(OneLineFailure("--tuning needs a file name, got an empty name"));
        }
        options.tuningPath = tuningPath;
    }

    CommandLineResult result;
    result.options = options;
    return result;
}

}  // namespace app
