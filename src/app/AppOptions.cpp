/*
 * Turns the argument list into either a filled AppOptions, a text to print, or an error text with
 * an exit code. The parser declares each option with a plain string or bool behind it, then three
 * passes run in order: a scan for help or version, a scan for repeated or valueless options, and
 * CLI11's own parse, which also enforces which options go together. Only then are the strings
 * converted and range-checked one by one, and the first problem found ends the work. Nothing is
 * opened or read from disk here, so whether a named file is usable is found out later.
 */
#include "app/AppOptions.h"

#include "app/icon/GamePictures.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <map>
#include <string_view>
#include <system_error>

namespace app {
namespace {

// Used both as the name CLI11 prints and as the prefix of the error and version lines, so they
// agree.
constexpr const char* kProgram = "seafinds";

#ifndef SEAFINDS_VERSION
// A build that defines this itself must define a string literal, because VersionLine appends it to
// a std::string.
#define SEAFINDS_VERSION "unknown"
#endif

// A decimal whole number in [minimum, maximum], or a message saying what is wrong.
template <class Int>
std::optional<Int> ParseWhole(std::string_view option, std::string_view text, Int minimum,
                              Int maximum, std::string& problem) {
    // Keeps the text exactly as typed, so a message still shows a leading '+' or a stray letter
    // that the parsed value would lose.
    const std::string quoted = "'" + std::string(text) + "'";
    if (text.empty()) {
        problem = std::string(option) + " needs a whole number, got nothing";
        return std::nullopt;
    }
    // from_chars would read an unsigned type's "-1" as a failure anyway, but the sign is
    // worth its own message.
    if (!std::numeric_limits<Int>::is_signed && text.front() == '-') {
        // Reached only for unsigned types such as the seeds. A signed "-3" goes on to be parsed
        // and is refused by the range check at the end, whose message names the limits.
        problem = std::string(option) + " must not be negative, got " + quoted;
        return std::nullopt;
    }
    Int value{};
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars takes no leading '+', so "+5" is read from its second character. A lone "+"
    // leaves an empty range, which the checks below refuse as no number.
    if (text.front() == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    // The digits were valid but do not fit Int, for example "99999999999" for an int. There is no
    // value to compare with the limits then, so this case needs its own message and must come
    // before the general one.
    if (error == std::errc::result_out_of_range) {
        problem = std::string(option) + " is out of range: " + quoted + " (from " +
                  std::to_string(minimum) + " to " + std::to_string(maximum) + ")";
        return std::nullopt;
    }
    // from_chars stops at the first character it cannot use and still reports success: "12abc"
    // gives 12 with end at the 'a'. Comparing end with last is what refuses trailing text, spaces
    // and fractions such as "1.5".
    if (error != std::errc() || end != last || first == last) {
        problem = std::string(option) + " needs a whole number, got " + quoted;
        return std::nullopt;
    }
    // Both limits are inclusive. "--frames 0" parses well and fails here, with the minimum of 1
    // that its caller passes.
    if (value < minimum || value > maximum) {
        problem = std::string(option) + " must be from " + std::to_string(minimum) + " to " +
                  std::to_string(maximum) + ", got " + quoted;
        return std::nullopt;
    }
    return value;
}

// Leaves the result's options unset, so any values already converted in the caller's local
// AppOptions are dropped along with the failure.
CommandLineResult Failure(std::string errors) {
    CommandLineResult result;
    result.exitCode = kExitBadCommandLine;
    result.errors = std::move(errors);
    return result;
}

// Builds two lines: "seafinds: " with the message, then a pointer to --help. Messages passed in
// therefore carry neither the program's name nor a final newline.
std::string OneLineFailure(const std::string& message) {
    return std::string(kProgram) + ": " + message + "\nRun '" + kProgram +
           " --help' to see every option.\n";
}

// The options that take a value, with the value's name as --help shows it.
struct ValueOption {
    std::string_view name;
    std::string_view valueName;
};
// Must match the options declared with add_option in ParseCommandLine, names and value names both.
// An option left out here would not be checked by RepeatedOrMissing, and its value would be
// scanned as if it were an argument of its own.
constexpr ValueOption kValueOptions[] = {
    {"--frames", "N"},
    {"--seed", "N"},
    {"--data-dir", "DIR"},
    {"--screenshot", "FILE"},
    {"--screenshot-frame", "N"},
    {"--width", "PIXELS"},
    {"--height", "PIXELS"},
    {"--render-icon", "FILE"},
    {"--icon-size", "N"},
    {"--tuning", "FILE"},
    {"--start-stage", "N"},
    {"--start-find", "K"},
    {"--assets", "DIR"},
    {"--record", "FILE"},
    {"--replay", "FILE"},
    {"--monkey", "SEED"},
    {"--finds", "N"},
};

// "--help" (or "-h") or "--version" when one is anywhere on the command line (before a
// "--"): asking for help wins over any fault elsewhere, even where the word would be taken
// for another option's value. Empty when neither is there.
std::string_view AskedFor(int argc, const char* const* argv) {
    std::string_view asked;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // What follows a bare "--" is not an option by convention, so a "--help" there is not a
        // request.
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h") return "--help";
        // Remembered rather than returned, because a later --help still wins: "--version --help"
        // prints the help.
        if (arg == "--version") asked = arg;
    }
    return asked;
}

// Finds what CLI11 would word in its own way: an option given more than once, and an
// option whose value is missing (the last argument, or followed by another --option). A
// value may start with a single dash ("--frames -3" is then refused as out of range);
// "--opt=value" always carries its value. Empty when there is nothing of the kind.
std::string RepeatedOrMissing(int argc, const char* const* argv) {
    // The keys are views into argv, which outlives the map. The values are kept so the message
    // about a repeat can quote both.
    std::map<std::string_view, std::string> seen;
    std::string problem;
    for (int i = 1; i < argc && problem.empty(); ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") break;
        // Without an '=' find gives npos and the whole argument is the name; "--seed=7" gives
        // "--seed".
        const std::string_view name = arg.substr(0, arg.find('='));
        const auto option = std::find_if(std::begin(kValueOptions), std::end(kValueOptions),
                                         [&](const ValueOption& o) { return o.name == name; });
        // Flags, unknown words and stray arguments are left for CLI11 to judge.
        if (option == std::end(kValueOptions)) continue;
        std::string value;
        // The argument is longer than its name only when it had an '='. For "--seed=7" the name
        // has 6 characters, so the value starts at index 7, past the '='. "--seed=" counts as
        // given with an empty value, which the later checks refuse.
        if (name.size() < arg.size()) {
            value = arg.substr(name.size() + 1);
        } else if (i + 1 < argc && !std::string_view(argv[i + 1]).starts_with("--")) {
            // Steps over the value as well, so the loop does not take it for the next argument.
            value = argv[++i];
        } else {
            problem = std::string(name) + " needs a value: " + std::string(name) + " " +
                      std::string(option->valueName);
            break;
        }
        // Both spellings share one key, so "--seed 1 --seed=2" is caught here and quoted as '1',
        // then '2'.
        if (const auto earlier = seen.find(name); earlier != seen.end()) {
            problem = std::string(name) + " is given more than once ('" + earlier->second +
                      "', then '" + value + "'); give it once";
        }
        // For a repeat this changes nothing, since emplace keeps the earlier entry, and the loop
        // then ends because problem is set.
        seen.emplace(name, std::move(value));
    }
    return problem;
}

bool EndsInPng(const std::string& name) {
    constexpr std::string_view kExtension = ".png";
    // Something must stand before the extension: ".png" alone is refused. The check also keeps the
    // iterator arithmetic below inside the string.
    if (name.size() <= kExtension.size()) return false;
    // Only the name's characters are lowered, so "Shot.PNG" passes. The cast matters because
    // tolower is undefined for negative values, which a plain char can hold in a UTF-8 name.
    return std::equal(
        kExtension.begin(), kExtension.end(), name.end() - kExtension.size(),
        [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

std::string HelpFooter() {
    // This text is written by hand and not built from the key bindings or the exit code constants,
    // so a change to either has to be repeated here.
    return "Keys in the window:\n"
           "  Escape   pause and the options (volumes, mute, full screen, Quit); again to play on\n"
           "  M        sound off and on\n"
           "  F11      full screen on and off\n"
           "  F3       the frame-rate counter and frame-time overlay on and off\n"
           "  F1       the live inspector on and off (in a build with it)\n"
           "The gear in the top-right corner opens the options too; a click on the paused\n"
           "game goes on with it.\n"
           "\n"
           "Exit codes:\n"
           "  0        the game ended normally (also when SIGINT or SIGTERM stops a run\n"
           "           that has no --frames or --screenshot to finish)\n"
           "  1        it could not start: no display, no OpenGL 3.3, an unusable --data-dir,\n"
           "           a screenshot or icon that cannot be written, a bad --tuning file,\n"
           "           a --replay recording that is not sound, a --record file that cannot\n"
           "           be made or written,\n"
           "           no catalogue of finds (finds.json) or a broken one, a harbour that\n"
           "           fails its check\n"
           "  2        a bad command line, or a --start-stage / --start-find that the\n"
           "           catalogue cannot open\n"
           "  3        a headless run in which game code failed (the count is printed), or\n"
           "           whose --autoplay found a stage it could not finish\n"
           "  130, 143 SIGINT or SIGTERM stopped the run before its --frames or --screenshot\n"
           "           were done\n";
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
    // Numbers are taken as text so that ParseWhole, not CLI11, converts them and words the errors.
    // The parser holds references to these variables and fills them during parse, so they must
    // live as long as it does.
    std::string framesText;
    std::string seedText;
    std::string dataDirectory;
    std::string screenshotPath;
    std::string screenshotFrameText;
    std::string widthText;
    std::string heightText;
    std::string startStageText;
    std::string startFindText;
    std::string assetsDirectory;
    bool testScene = false;
    std::string iconPath;
    std::string iconSizeText;
    bool inspector = false;
    std::string tuningPath;
    std::string recordPath;
    std::string replayPath;
    std::string monkeyText;
    bool autoplay = false;
    std::string findsText;
    bool autoplayMiss = false;
    bool autoplayOverdo = false;

    auto* headlessFlag = cli.add_flag(
        "--headless", headless,
        "Run without a window or GPU, stepping 1/60 s as fast as it goes, until --frames "
        "are done or it is interrupted");
    auto* framesOption =
        cli.add_option("--frames", framesText, "Stop after N frames")->type_name("N");
    auto* seedOption =
        cli.add_option("--seed", seedText, "Seed of the random generator (default: a fresh one)")
            ->type_name("N");
    auto* dataOption = cli.add_option("--data-dir", dataDirectory,
                                      "Where progress, options and analytics are kept; a leading "
                                      "~/ is your home (default: "
                                      "$XDG_DATA_HOME/seafinds or ~/.local/share/seafinds)")
                           ->type_name("DIR");
    auto* screenshotOption =
        cli.add_option("--screenshot", screenshotPath,
                       "Step 1/60 s per frame, write frame --screenshot-frame to FILE (.png), exit")
            ->type_name("FILE");
    auto* screenshotFrameOption =
        cli.add_option("--screenshot-frame", screenshotFrameText,
                       "The frame, counted from 1, that --screenshot writes (default 1)")
            ->type_name("N");
    // Built from the same constants that ParseWhole is given below, so the help and the check
    // cannot disagree.
    const std::string range = std::to_string(AppOptions::kMinimumSize) + " to " +
                              std::to_string(AppOptions::kMaximumSize);
    auto* widthOption = cli.add_option("--width", widthText,
                                       "Window width in pixels for this run, " + range +
                                           " (default: as last time, else 720)")
                            ->type_name("PIXELS");
    auto* heightOption = cli.add_option("--height", heightText,
                                        "Window height in pixels for this run, " + range +
                                            " (default: as last time, else 1280)")
                             ->type_name("PIXELS");
    auto* fullscreenFlag =
        cli.add_flag("--fullscreen", fullscreen, "Start in full screen (this run only)");
    auto* iconOption =
        cli.add_option("--render-icon", iconPath,
                       "Draw the game's icon into FILE (.png), --icon-size pixels square, and exit")
            ->type_name("FILE");
    const std::string iconRange =
        std::to_string(kMinimumIconSize) + " to " + std::to_string(kMaximumIconSize);
    auto* iconSizeOption =
        cli.add_option("--icon-size", iconSizeText,
                       "Side of the icon --render-icon draws, " + iconRange + " pixels (default " +
                           std::to_string(AppOptions::kDefaultIconSize) + ")")
            ->type_name("N");
    auto* inspectorFlag = cli.add_flag("--inspector", inspector,
                                       "Open the live inspector at start (F1 opens and closes it)");
    auto* tuningOption =
        cli.add_option("--tuning", tuningPath,
                       "Load a JSON file of tuning overrides at start; the inspector writes it")
            ->type_name("FILE");
    auto* startStageOption =
        cli.add_option("--start-stage", startStageText,
                       "Open play at stage N: 0 throw, 1 scrape, 2 chisel, 3 wash, 4 sell, "
                       "5 electrolysis bath")
            ->type_name("N");
    auto* startFindOption =
        cli.add_option("--start-find", startFindText,
                       "The find (its place in the catalogue, from 0) that --start-stage opens "
                       "with (default: the first that goes through that stage)")
            ->type_name("K");
    auto* assetsOption = cli.add_option("--assets", assetsDirectory,
                                        "Where the game's assets are (default: beside the game)")
                             ->type_name("DIR");
    auto* recordOption =
        cli.add_option("--record", recordPath,
                       "Record the run's input (seed, screen, every pointer event, frame "
                       "lengths) into FILE, for --replay")
            ->type_name("FILE");
    auto* replayOption =
        cli.add_option("--replay", replayPath,
                       "Play a recording back, with its seed, screen and frame lengths "
                       "(headless or in the window); --frames plays more or fewer frames")
            ->type_name("FILE");
    auto* monkeyOption =
        cli.add_option("--monkey", monkeyText,
                       "Play at random with this seed: taps, drags, presses anywhere, bursts "
                       "(headless also resizes, down to 0 x 0)")
            ->type_name("SEED");
    auto* autoplayFlag = cli.add_flag(
        "--autoplay", autoplay,
        "The game plays itself through the pointer: a demo in the window; with --headless "
        "as fast as it goes, ending once the harbour is sold out (or --finds are sold). "
        "Prints a line per find sold and a summary");
    auto* findsOption =
        cli.add_option("--finds", findsText, "With --autoplay: stop once N finds are sold")
            ->type_name("N");
    auto* missFlag = cli.add_flag("--autoplay-miss", autoplayMiss,
                                  "With --autoplay: throw once where no find lies, then stop");
    auto* overdoFlag =
        cli.add_flag("--autoplay-overdo", autoplayOverdo,
                     "With --autoplay: leave every find in the bath past its perfect window");
    // For the renderer's own checks: its test scene in place of the harbour.
    auto* testSceneFlag = cli.add_flag("--test-scene", testScene)->group("");
    cli.footer(HelpFooter());

    // These rules are only recorded here; CLI11 applies them inside parse and throws when one is
    // broken. excludes works in both directions, while needs works in one: --screenshot-frame
    // requires --screenshot, but not the reverse.
    screenshotOption->excludes(headlessFlag);
    screenshotOption->excludes(framesOption);
    screenshotFrameOption->needs(screenshotOption);
    fullscreenFlag->excludes(headlessFlag);
    startFindOption->needs(startStageOption);
    inspectorFlag->excludes(headlessFlag);
    iconSizeOption->needs(iconOption);
    findsOption->needs(autoplayFlag);
    missFlag->needs(autoplayFlag);
    overdoFlag->needs(autoplayFlag);
    missFlag->excludes(findsOption);
    missFlag->excludes(overdoFlag);
    autoplayFlag->excludes(testSceneFlag);
    autoplayFlag->excludes(monkeyOption);
    // The inspector's edits and time controls are not part of a recording.
    for (CLI::Option* other : {recordOption, replayOption, monkeyOption}) {
        inspectorFlag->excludes(other);
    }
    for (CLI::Option* other :
         {static_cast<CLI::Option*>(headlessFlag), framesOption, screenshotOption,
          static_cast<CLI::Option*>(fullscreenFlag), static_cast<CLI::Option*>(inspectorFlag),
          tuningOption, static_cast<CLI::Option*>(autoplayFlag), recordOption, replayOption,
          monkeyOption}) {
        // Drawing the icon is a job of its own, so the options that pick another kind of run are
        // refused beside it. Those not listed, such as --seed and --width, are still accepted.
        iconOption->excludes(other);
    }

    // Comes before every check, so "--frames --help" prints the help instead of complaining about
    // a missing value.
    if (const std::string_view asked = AskedFor(argc, argv); !asked.empty()) {
        CommandLineResult result;
        result.output = asked == "--help" ? cli.help() : VersionLine() + "\n";
        return result;
    }
    // Has to run before parse, which would otherwise report the same mistakes in CLI11's words.
    if (const std::string problem = RepeatedOrMissing(argc, argv); !problem.empty()) {
        return Failure(OneLineFailure(problem));
    }
    try {
        // The specific handlers must stay ahead of the one for ParseError, because the help,
        // version and extras exceptions all derive from it.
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
        // Unknown arguments get the whole help after the message, unlike other errors, which only
        // point to it.
        return Failure(std::string(kProgram) + ": " + extras.what() + "\n\n" + cli.help());
    } catch (const CLI::ParseError& error) {
        return Failure(OneLineFailure(error.what()));
    }

    AppOptions options;
    options.headless = headless;
    options.fullscreen = fullscreen;
    options.inspector = inspector;
    options.autoplay = autoplay;
    options.autoplayMiss = autoplayMiss;
    options.autoplayOverdo = autoplayOverdo;
    std::string problem;
    constexpr int kMaximumInt = std::numeric_limits<int>::max();

    // count tells an option given with an empty value from one not given at all; the text is empty
    // in both cases.
    if (framesOption->count() > 0) {
        options.frames = ParseWhole<int>("--frames", framesText, 1, kMaximumInt, problem);
        if (!options.frames) return Failure(OneLineFailure(problem));
    }
    if (seedOption->count() > 0) {
        // The full 64-bit range is allowed. A seed of 0 is a real seed, distinct from the unset
        // optional that means none was asked for.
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
        if (!EndsInPng(screenshotPath)) {
            return Failure(
                OneLineFailure("--screenshot writes PNG files, so its name must end in "
                               ".png, got '" +
                               screenshotPath + "'"));
        }
        options.screenshotPath = screenshotPath;
    }
    if (screenshotFrameOption->count() > 0) {
        // The minimum is 1 because App::Run numbers its frames from 1; frame 0 would never come
        // up.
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
        // Either dimension alone sets this, and the other then keeps its AppOptions default.
        // App::Run also stops fitting the window to the screen once it is set.
        options.sizeGiven = true;
    }
    if (heightOption->count() > 0) {
        const auto height = ParseWhole<int>("--height", heightText, AppOptions::kMinimumSize,
                                            AppOptions::kMaximumSize, problem);
        if (!height) return Failure(OneLineFailure(problem));
        options.height = *height;
        options.sizeGiven = true;
    }
    if (iconOption->count() > 0) {
        if (iconPath.empty()) {
            return Failure(OneLineFailure("--render-icon needs a file name, got an empty name"));
        }
        if (!EndsInPng(iconPath)) {
            return Failure(OneLineFailure(
                "--render-icon writes PNG files, so its name must end in .png, got '" + iconPath +
                "'"));
        }
        options.iconPath = iconPath;
    }
    if (iconSizeOption->count() > 0) {
        const auto size = ParseWhole<int>("--icon-size", iconSizeText, kMinimumIconSize,
                                          kMaximumIconSize, problem);
        if (!size) return Failure(OneLineFailure(problem));
        options.iconSize = *size;
    }

    if (startStageOption->count() > 0) {
        // The limit is inclusive, hence the count less one. Stage 0 is valid, so an unset
        // optional, not zero, means no stage was asked for.
        options.startStage = ParseWhole<int>("--start-stage", startStageText, 0,
                                             AppOptions::kStageCount - 1, problem);
        if (!options.startStage) return Failure(OneLineFailure(problem));
    }
    if (startFindOption->count() > 0) {
        // The catalogue is not loaded yet, so only the sign and size of the number are checked
        // here.
        options.startFind = ParseWhole<int>("--start-find", startFindText, 0, kMaximumInt, problem);
        if (!options.startFind) return Failure(OneLineFailure(problem));
    }
    if (assetsOption->count() > 0) {
        if (assetsDirectory.empty()) {
            return Failure(OneLineFailure("--assets needs a directory, got an empty name"));
        }
        options.assetsDirectory = assetsDirectory;
    }
    if (findsOption->count() > 0) {
        options.finds = ParseWhole<int>("--finds", findsText, 1, kMaximumInt, problem);
        if (!options.finds) return Failure(OneLineFailure(problem));
    }
    options.testScene = testScene;
    if (tuningOption->count() > 0) {
        // App::Run takes an empty path to mean no tuning file, so without this check an empty name
        // would be silently ignored.
        if (tuningPath.empty()) {
            return Failure(OneLineFailure("--tuning needs a file name, got an empty name"));
        }
        options.tuningPath = tuningPath;
    }

    if (recordOption->count() > 0) {
        if (recordPath.empty()) {
            return Failure(OneLineFailure("--record needs a file name, got an empty name"));
        }
        options.recordPath = recordPath;
    }
    if (replayOption->count() > 0) {
        if (replayPath.empty()) {
            return Failure(OneLineFailure("--replay needs a file name, got an empty name"));
        }
        // A replay is its recording's run: its seed, its screen, its start, its player.
        for (const CLI::Option* other :
             {seedOption, widthOption, heightOption, startStageOption, startFindOption,
              monkeyOption, static_cast<CLI::Option*>(autoplayFlag)}) {
            // Checked by hand rather than with excludes so that the message can give the reason.
            // The first option in the list's order is named, whatever the order typed. --frames is
            // absent from the list because it may lengthen or shorten a replay.
            if (other->count() > 0) {
                return Failure(OneLineFailure(
                    "--replay plays the recording's own seed, screen size, start and input, so " +
                    other->get_name() + " cannot be given with it"));
            }
        }
        options.replayPath = replayPath;
    }
    if (options.Records() && options.Replays() &&
        options.recordPath.lexically_normal() == options.replayPath.lexically_normal()) {
        // The comparison works on the normalised text of the paths, so "./run.rec" and "run.rec"
        // count as the same file.
        return Failure(OneLineFailure("--record would overwrite the recording --replay plays ('" +
                                      recordPath + "'); record into another file"));
    }
    if (monkeyOption->count() > 0) {
        options.monkeySeed = ParseWhole<std::uint64_t>(
            "--monkey", monkeyText, 0, std::numeric_limits<std::uint64_t>::max(), problem);
        if (!options.monkeySeed) return Failure(OneLineFailure(problem));
    }

    CommandLineResult result;
    // The only place that sets options in the result; the help, version and failure results leave
    // them unset.
    result.options = options;
    return result;
}

}  // namespace app
