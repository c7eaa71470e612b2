/*
 * Checks how ParseCommandLine turns arguments into a CommandLineResult. Each test goes through
 * Parse, which builds the argument array, and then looks at the four parts of the result: the
 * options, the exit code, the output text and the error text. Three outcomes are told apart:
 * options present with exit code 0, no options with exit code 0 for help and version, and no
 * options with exit code 2 for a faulty line. Many expectations quote the wording of messages, so
 * a change of wording has to be made here as well.
 */
#include "app/AppOptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace app {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Takes the list by value so that it can put the program name in front, where argv[0] belongs: two
// arguments give a count of 3. The insertion has to come before the loop, because argv holds
// pointers into these strings and an insertion may move them. The strings live until the function
// returns, so the pointers hold for the whole call.
CommandLineResult Parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "seafinds");
    std::vector<const char*> argv;
    for (const auto& a : arguments) argv.push_back(a.c_str());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// Pins the defaults. The frame count and the seed stay unset instead of taking a number, and
// sizeGiven stays false although width and height already hold 720 and 1280, so a caller can tell
// a default size from one that was asked for.
TEST(AppOptions, NoArgumentsOpensThePortraitWindow) {
    const CommandLineResult result = Parse({});
    // ASSERT, not EXPECT: the lines below dereference the options, so the test must stop here when
    // there are none.
    ASSERT_TRUE(result.options);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_FALSE(result.options->headless);
    EXPECT_FALSE(result.options->frames);
    EXPECT_FALSE(result.options->seed);
    EXPECT_TRUE(result.options->dataDirectory.empty());
    EXPECT_FALSE(result.options->TakesScreenshot());
    EXPECT_EQ(result.options->width, 720);
    EXPECT_EQ(result.options->height, 1280);
    EXPECT_FALSE(result.options->sizeGiven);
    EXPECT_FALSE(result.options->fullscreen);
    EXPECT_TRUE(result.output.empty());
    EXPECT_TRUE(result.errors.empty());
}

// Spread over several command lines because some options exclude each other: --headless cannot
// stand with --screenshot or --fullscreen, nor --render-icon with --screenshot.
TEST(AppOptions, ReadsEveryOption) {
    // Covers both spellings of a value, "--width 360" as two arguments and "--height=640" as one.
    // The directory with a space in it is a single argument here, as it would be after a shell had
    // removed the quotes.
    const CommandLineResult headless =
        Parse({"--headless", "--frames", "120", "--seed", "18446744073709551615", "--data-dir",
               "/tmp/sea finds", "--width", "360", "--height=640"});
    ASSERT_TRUE(headless.options) << headless.errors;
    EXPECT_TRUE(headless.options->headless);
    EXPECT_EQ(headless.options->frames, 120);
    // The largest 64-bit unsigned number, 2 to the power of 64 less 1. The table of bad values
    // holds the next number up, which is out of range.
    EXPECT_EQ(headless.options->seed, 18446744073709551615ull);
    EXPECT_EQ(headless.options->dataDirectory, "/tmp/sea finds");
    EXPECT_EQ(headless.options->width, 360);
    EXPECT_EQ(headless.options->height, 640);
    EXPECT_TRUE(headless.options->sizeGiven);

    const CommandLineResult shot =
        Parse({"--screenshot", "out.png", "--screenshot-frame", "30", "--fullscreen"});
    ASSERT_TRUE(shot.options) << shot.errors;
    EXPECT_TRUE(shot.options->TakesScreenshot());
    EXPECT_EQ(shot.options->screenshotPath, "out.png");
    EXPECT_EQ(shot.options->screenshotFrame, 30);
    EXPECT_TRUE(shot.options->fullscreen);

    // The ending is accepted in capitals and the name is kept as typed.
    const CommandLineResult icon = Parse({"--render-icon", "icon.PNG", "--icon-size", "1024"});
    ASSERT_TRUE(icon.options) << icon.errors;
    EXPECT_TRUE(icon.options->RendersIcon());
    EXPECT_EQ(icon.options->iconPath, "icon.PNG");
    EXPECT_EQ(icon.options->iconSize, 1024);
    EXPECT_EQ(Parse({"--render-icon", "icon.png"}).options->iconSize, AppOptions::kDefaultIconSize);
    EXPECT_FALSE(Parse({}).options->RendersIcon());

    // Without --screenshot-frame the picture is taken at frame 1. The options not named on this
    // line are checked to stay unset, empty or false.
    const CommandLineResult firstFrame = Parse({"--screenshot", "out.png"});
    ASSERT_TRUE(firstFrame.options);
    EXPECT_EQ(firstFrame.options->screenshotFrame, 1);
    EXPECT_FALSE(firstFrame.options->startStage);
    EXPECT_FALSE(firstFrame.options->startFind);
    EXPECT_TRUE(firstFrame.options->assetsDirectory.empty());
    EXPECT_FALSE(firstFrame.options->testScene);

    // Stage 5 is the highest allowed, and --start-find is accepted only because --start-stage
    // stands beside it.
    const CommandLineResult stage =
        Parse({"--start-stage", "5", "--start-find", "7", "--assets", "/opt/sea finds"});
    ASSERT_TRUE(stage.options) << stage.errors;
    EXPECT_EQ(stage.options->startStage, 5);
    EXPECT_EQ(stage.options->startFind, 7);
    EXPECT_EQ(stage.options->assetsDirectory, "/opt/sea finds");

    const CommandLineResult test = Parse({"--test-scene"});
    ASSERT_TRUE(test.options) << test.errors;
    EXPECT_TRUE(test.options->testScene);
    EXPECT_FALSE(test.options->autoplay);
    EXPECT_FALSE(test.options->finds);

    // --autoplay-overdo may be combined with --finds, while --autoplay-miss may not, so the miss
    // variant gets a command line of its own below.
    const CommandLineResult autoplay =
        Parse({"--headless", "--autoplay", "--finds", "3", "--autoplay-overdo"});
    ASSERT_TRUE(autoplay.options) << autoplay.errors;
    EXPECT_TRUE(autoplay.options->autoplay);
    EXPECT_EQ(autoplay.options->finds, 3);
    EXPECT_TRUE(autoplay.options->autoplayOverdo);
    EXPECT_FALSE(autoplay.options->autoplayMiss);
    const CommandLineResult miss = Parse({"--autoplay", "--autoplay-miss"});
    ASSERT_TRUE(miss.options) << miss.errors;
    EXPECT_TRUE(miss.options->autoplayMiss);
    EXPECT_FALSE(miss.options->headless);  // a demo in the window
}

// Neither help nor version yields options, yet both exit with 0. Missing options alone therefore
// do not mean a fault; the exit code decides.
TEST(AppOptions, HelpAndVersionPrintAndExitZero) {
    const CommandLineResult help = Parse({"--help"});
    EXPECT_FALSE(help.options);
    EXPECT_EQ(help.exitCode, 0);
    for (const char* flag :
         {"--headless", "--frames", "--seed", "--data-dir", "--screenshot", "--screenshot-frame",
          "--width", "--height", "--fullscreen", "--render-icon", "--icon-size", "--start-stage",
          "--start-find", "--assets", "--version", "--help"}) {
        EXPECT_THAT(help.output, HasSubstr(flag));
    }
    // The renderer's own scene is for its checks, not a player's choice.
    EXPECT_THAT(help.output, Not(HasSubstr("--test-scene")));
    // Fixed pieces of the help text: keys, exit codes, value ranges and file names. The ranges
    // repeat the limits that the tests below check, so a changed limit has to be changed in the
    // help too.
    for (const char* text :
         {"F11", "F3", "Escape", "  M ", "gear", "Quit", "Exit codes", "130, 143", "160 to 8192",
          "16 to 1024", "a leading ~/", "finds.json", "--start-stage / --start-find"}) {
        EXPECT_THAT(help.output, HasSubstr(text));
    }
    // The line break and the spaces on both sides tie the digit to a row of its own. For code 1
    // the search is for a line that starts with "  1  ", which the 1 in "130, 143" cannot satisfy.
    for (const int code : {0, 1, 2, 3}) {
        EXPECT_THAT(help.output, HasSubstr("\n  " + std::to_string(code) + "  ")) << code;
    }
    EXPECT_TRUE(help.errors.empty());

    const CommandLineResult version = Parse({"--version"});
    EXPECT_FALSE(version.options);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, VersionLine() + "\n");
    EXPECT_THAT(VersionLine(), HasSubstr("seafinds "));
}

// An argument that the parser does not know gets the full usage text, unlike a bad value for a
// known option, which gets a short message. "--frame" is in the list because a shortened
// "--frames" must not be accepted, even after a valid flag.
TEST(AppOptions, UnknownFlagOrStrayArgumentPrintsTheUsageAndExitsTwo) {
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"--bogus"}, {"--headless", "--frame", "3"}, {"stray"}, {"-x"}}) {
        const CommandLineResult result = Parse(arguments);
        EXPECT_FALSE(result.options) << arguments.front();
        EXPECT_EQ(result.exitCode, 2) << arguments.front();
        EXPECT_THAT(result.errors, HasSubstr("not expected")) << arguments.front();
        EXPECT_THAT(result.errors, HasSubstr("Usage:")) << arguments.front();
        EXPECT_THAT(result.errors, HasSubstr("--screenshot-frame")) << arguments.front();
        EXPECT_TRUE(result.output.empty());
    }
}

// Each row is a command line with one fault and a piece of the message it must produce. The result
// carries no options, exit code 2 and two lines of error text.
TEST(AppOptions, BadValuesExitTwoWithOneClearLine) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;  // part of the first line
    };
    // The rows cover numbers outside the range, text that is not a number, empty and missing
    // values, options given twice, options that need another one and options that exclude each
    // other. What follows an option decides between two messages: in "--frames -5" the -5 is read
    // as the value and fails the range, while in "--seed --headless" the second word is read as a
    // flag, so --seed lacks its value. A repeated option is refused even when both values are
    // equal, as with "--data-dir a" twice.
    const std::vector<Case> cases = {
        {{"--frames", "-5"}, "--frames must be from 1 to 2147483647, got '-5'"},
        {{"--frames", "0"}, "--frames must be from 1"},
        {{"--frames", "abc"}, "--frames needs a whole number, got 'abc'"},
        {{"--frames", "1.5"}, "--frames needs a whole number, got '1.5'"},
        {{"--frames", "12x"}, "--frames needs a whole number, got '12x'"},
        {{"--frames", "99999999999"}, "--frames is out of range"},
        {{"--frames"}, "--frames"},
        {{"--seed", "-1"}, "--seed must not be negative, got '-1'"},
        {{"--seed", "18446744073709551616"}, "--seed is out of range"},
        {{"--seed", "0x10"}, "--seed needs a whole number, got '0x10'"},
        {{"--width", "0"}, "--width must be from 160 to 8192, got '0'"},
        {{"--width", "159"}, "--width must be from 160 to 8192, got '159'"},
        {{"--height", "100"}, "--height must be from 160 to 8192, got '100'"},
        {{"--height", "100000"}, "--height must be from 160 to 8192, got '100000'"},
        {{"--width", ""}, "--width needs a whole number, got nothing"},
        {{"--screenshot", "a.png", "--screenshot-frame", "0"}, "--screenshot-frame must be from 1"},
        {{"--screenshot-frame", "5"}, "--screenshot-frame requires --screenshot"},
        {{"--screenshot", "a.png", "--headless"}, "excludes"},
        {{"--screenshot", "a.png", "--frames", "3"}, "excludes"},
        {{"--fullscreen", "--headless"}, "excludes"},
        {{"--data-dir", ""}, "--data-dir needs a directory"},
        {{"--screenshot", ""}, "--screenshot needs a file name"},
        {{"--render-icon", ""}, "--render-icon needs a file name"},
        {{"--render-icon", "a.svg"}, "--render-icon writes PNG files"},
        {{"--render-icon", "a.png", "--icon-size", "2000"}, "--icon-size must be from 16 to 1024"},
        {{"--render-icon", "a.png", "--icon-size", "15"}, "--icon-size must be from 16 to 1024"},
        {{"--icon-size", "32"}, "--icon-size requires --render-icon"},
        {{"--render-icon", "a.png", "--screenshot", "b.png"}, "excludes"},
        {{"--render-icon", "a.png", "--fullscreen"}, "excludes"},
        {{"--render-icon", "a.png", "--render-icon", "b.png"},
         "--render-icon is given more than once"},
        {{"--frames", "3", "--frames", "4"},
         "--frames is given more than once ('3', then '4'); give it once"},
        {{"--width=200", "--height", "300", "--width", "400"},
         "--width is given more than once ('200', then '400')"},
        {{"--screenshot", "a.png", "--screenshot=b.png"}, "--screenshot is given more than once"},
        {{"--data-dir", "a", "--data-dir", "a"}, "--data-dir is given more than once"},
        {{"--frames"}, "--frames needs a value: --frames N"},
        {{"--seed", "--headless"}, "--seed needs a value: --seed N"},
        {{"--headless", "--data-dir"}, "--data-dir needs a value: --data-dir DIR"},
        {{"--screenshot", "--width", "200"}, "--screenshot needs a value: --screenshot FILE"},
        {{"--width", "--height", "300"}, "--width needs a value: --width PIXELS"},
        {{"--screenshot", "shot.jpg"},
         "--screenshot writes PNG files, so its name must end in .png, got 'shot.jpg'"},
        {{"--screenshot", "shot"}, "must end in .png, got 'shot'"},
        {{"--screenshot", ".png"}, "must end in .png"},
        {{"--screenshot", "shot.png.txt"}, "must end in .png"},
        {{"--start-stage", "6"}, "--start-stage must be from 0 to 5, got '6'"},
        {{"--start-stage", "-1"}, "--start-stage must be from 0 to 5, got '-1'"},
        {{"--start-stage", "two"}, "--start-stage needs a whole number, got 'two'"},
        {{"--start-stage", "1", "--start-find", "-2"}, "--start-find must be from 0"},
        {{"--start-find", "2"}, "--start-find requires --start-stage"},
        {{"--assets", ""}, "--assets needs a directory"},
        {{"--start-stage", "1", "--start-stage", "2"}, "--start-stage is given more than once"},
        {{"--start-stage"}, "--start-stage needs a value: --start-stage N"},
        {{"--start-stage", "1", "--start-find"}, "--start-find needs a value: --start-find K"},
        {{"--assets", "--headless"}, "--assets needs a value: --assets DIR"},
        {{"--finds", "3"}, "--finds requires --autoplay"},
        {{"--autoplay", "--finds", "0"}, "--finds must be from 1 to 2147483647, got '0'"},
        {{"--autoplay", "--finds", "many"}, "--finds needs a whole number, got 'many'"},
        {{"--autoplay", "--finds"}, "--finds needs a value: --finds N"},
        {{"--autoplay", "--finds", "1", "--finds", "2"}, "--finds is given more than once"},
        {{"--autoplay-miss"}, "--autoplay-miss requires --autoplay"},
        {{"--autoplay-overdo", "--headless"}, "--autoplay-overdo requires --autoplay"},
        {{"--autoplay", "--autoplay-miss", "--finds", "2"}, "excludes"},
        {{"--autoplay", "--autoplay-miss", "--autoplay-overdo"}, "excludes"},
        {{"--autoplay", "--test-scene"}, "excludes"},
        {{"--autoplay", "--render-icon", "a.png"}, "excludes"},
    };
    for (const Case& c : cases) {
        const CommandLineResult result = Parse(c.arguments);
        // The whole argument list serves as the label, since many rows begin with the same option
        // and the first word would not tell them apart.
        const std::string label = testing::PrintToString(c.arguments);
        EXPECT_FALSE(result.options) << label;
        EXPECT_EQ(result.exitCode, 2) << label;
        // The message has to stand in the first line, so a match further down does not count. If
        // there is no line break, find returns npos and substr takes the whole text.
        const std::string firstLine = result.errors.substr(0, result.errors.find('\n'));
        EXPECT_THAT(firstLine, HasSubstr(c.message)) << label;
        EXPECT_THAT(firstLine, HasSubstr("seafinds: ")) << label;
        EXPECT_THAT(result.errors, HasSubstr("--help")) << label;
        // The short message points to --help instead of printing the usage.
        EXPECT_THAT(result.errors, Not(HasSubstr("Usage:"))) << label;
        // The project's own words, not the library's.
        EXPECT_THAT(result.errors, Not(HasSubstr("required"))) << label;
        EXPECT_THAT(result.errors, Not(HasSubstr("At Most"))) << label;
        // Two line breaks mean exactly two finished lines, so neither a longer text nor a missing
        // final line break gets through.
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 2) << label;
    }
}

// The counterpart of the table above: 160 is accepted where 159 was refused. Comparing with the
// constants also ties kMinimumSize and kMaximumSize to the numbers quoted in the messages.
TEST(AppOptions, AcceptsTheEdgesOfEveryRange) {
    const CommandLineResult smallest = Parse({"--width", "160", "--height", "160"});
    ASSERT_TRUE(smallest.options) << smallest.errors;
    EXPECT_EQ(smallest.options->width, AppOptions::kMinimumSize);
    const CommandLineResult largest = Parse({"--width=8192", "--height=8192"});
    ASSERT_TRUE(largest.options) << largest.errors;
    EXPECT_EQ(largest.options->height, AppOptions::kMaximumSize);
    const CommandLineResult upper = Parse({"--screenshot", "SHOT.PNG"});
    ASSERT_TRUE(upper.options) << upper.errors;
    EXPECT_EQ(upper.options->screenshotPath, "SHOT.PNG");
    // A flag given twice asks for nothing different.
    EXPECT_TRUE(Parse({"--headless", "--headless"}).options);
    // Help wins over a fault elsewhere on the line.
    const CommandLineResult help = Parse({"--frames", "--help"});
    // On its own, --frames without a value exits with 2. Here --help is not swallowed as that
    // value, and the result is the help text with exit code 0.
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_THAT(help.output, HasSubstr("Usage:"));
}

}  // namespace
}  // namespace app
