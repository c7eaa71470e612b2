/*
 * Checks the --inspector and --tuning options at two levels. The parsing tests call
 * ParseCommandLine in this process and look at the options, messages, help text and exit code. The
 * others write small tuning files into a folder of their own, run the built program there headless
 * and judge it by its exit status and its standard error. Exit code 2 means a refused command
 * line, and 1 a tuning file that cannot be read, is malformed or does not fit the scene.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/TestFolder.h"

namespace app::inspector {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Puts a program name in front, because the parser takes its arguments as main does, with the
// first one naming the program. Parse({}) therefore passes a count of 1.
CommandLineResult Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "seafinds");
    return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(InspectorOptions, InspectorAndTuningOnTheCommandLine) {
    const CommandLineResult none = Parse({});
    ASSERT_TRUE(none.options);
    EXPECT_FALSE(none.options->inspector);
    EXPECT_TRUE(none.options->tuningPath.empty());

    const CommandLineResult both = Parse({"--inspector", "--tuning", "my tuning.json"});
    ASSERT_TRUE(both.options) << both.errors;
    EXPECT_TRUE(both.options->inspector);
    EXPECT_EQ(both.options->tuningPath, "my tuning.json");

    // Tuning works without a window, while the inspector together with --headless is refused below
    // as a command line error.
    const CommandLineResult headlessTuning = Parse({"--headless", "--tuning", "t.json"});
    ASSERT_TRUE(headlessTuning.options) << headlessTuning.errors;

    const CommandLineResult headlessInspector = Parse({"--headless", "--inspector"});
    EXPECT_FALSE(headlessInspector.options);
    EXPECT_EQ(headlessInspector.exitCode, 2);

    // An empty file name is a different fault from a missing value, which the next test covers,
    // and has its own message.
    const CommandLineResult empty = Parse({"--tuning", ""});
    EXPECT_FALSE(empty.options);
    EXPECT_EQ(empty.exitCode, 2);
    EXPECT_THAT(empty.errors, HasSubstr("--tuning needs a file name"));
}

// The command line's own rules hold for the inspector's options too, and --help tells of
// them.
TEST(InspectorOptions, TheCommandLinesRulesAndHelpCoverTheInspector) {
    const CommandLineResult twice = Parse({"--tuning", "a.json", "--tuning", "b.json"});
    EXPECT_FALSE(twice.options);
    EXPECT_EQ(twice.exitCode, 2);
    EXPECT_THAT(twice.errors, HasSubstr("--tuning is given more than once ('a.json', then "
                                        "'b.json'); give it once"));
    const CommandLineResult missing = Parse({"--tuning"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_THAT(missing.errors, HasSubstr("--tuning needs a value: --tuning FILE"));
    // --render-icon goes with neither option; the trace names the one being tried when a check
    // fails.
    for (const char* other : {"--inspector", "--tuning=t.json"}) {
        SCOPED_TRACE(other);
        const CommandLineResult icon = Parse({"--render-icon", "icon.png", other});
        EXPECT_FALSE(icon.options);
        EXPECT_EQ(icon.exitCode, 2);
    }

    const CommandLineResult help = Parse({"--help"});
    // Asking for help is a success, and its text arrives in output rather than in errors.
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_THAT(help.output, HasSubstr("--inspector"));
    EXPECT_THAT(help.output, HasSubstr("--tuning FILE"));
    EXPECT_THAT(help.output, HasSubstr("F1       the live inspector on and off"));
    EXPECT_THAT(help.output, HasSubstr("a bad --tuning file"));
}

// The status stays -1 unless the command ended by exiting, so it cannot be mistaken for an exit
// code of the program.
struct Outcome {
    int status = -1;
    std::string errors;
};

// A headless run of the renderer's test scene (or, with `harbour`, of the game's harbour)
// with --tuning `tuning`.
Outcome Headless(const fs::path& dir, const std::string& tuning, bool harbour = false) {
    // Changing into the folder first lets the tuning file be given by its bare name, which is how
    // the messages then show it, and puts the data folder and err.txt there too. The single quotes
    // keep paths with spaces whole, so neither path may contain a single quote.
    const std::string command = "cd '" + dir.string() + "' && '" + SEAFINDS_PROGRAM + "'" +
                                (harbour ? "" : " --test-scene") +
                                " --headless --frames 3 --seed 1 --data-dir data --tuning '" +
                                tuning + "' 2> err.txt";
    Outcome run;
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code itself, so the code has to be taken out
    // with the macros.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(dir / "err.txt");
    std::stringstream text;
    text << in.rdbuf();
    run.errors = text.str();
    return run;
}

void Write(const fs::path& file, const std::string& text) {
    // The stream is a temporary, closed at the end of the statement, so the text is in the file
    // before the program is started.
    std::ofstream(file) << text;
}

TEST(InspectorOptions, ABadTuningFileStopsTheGameNamingTheField) {
    const fs::path dir = test::ProcessFolder() / "tuning-program";
    fs::remove_all(dir);
    fs::create_directories(dir);
    Write(dir / "good.json", R"({"version": 1, "overrides": [
        {"node": "Red Cube", "component": "engine::Transform", "field": "localScale",
         "value": [2, 2, 2]}]})");
    // Two numbers for a field that takes three: a fault that shows without any scene.
    Write(dir / "bad.json", R"({"version": 1, "overrides": [
        {"node": "Red Cube", "component": "engine::Transform", "field": "localScale",
         "value": [2, 2]}]})");
    // Well formed, but "Red Cubes" is one letter off the node's real name, which only the built
    // scene can tell.
    Write(dir / "elsewhere.json", R"({"version": 1, "overrides": [
        {"node": "Red Cubes", "component": "engine::Transform", "field": "localScale",
         "value": [2, 2, 2]}]})");

    // Faults of the file itself are found before the engine starts.
    const Outcome bad = Headless(dir, "bad.json");
    EXPECT_EQ(bad.status, 1);
    EXPECT_THAT(bad.errors,
                HasSubstr("seafinds: bad.json: overrides[0] (Red Cube engine::Transform."
                          "localScale): value: must be an array of 3 numbers, found an array "
                          "of 2"));
    const Outcome missing = Headless(dir, "missing.json");
    EXPECT_EQ(missing.status, 1);
    EXPECT_THAT(missing.errors, HasSubstr("seafinds: missing.json: cannot be read: no such file"));
    // Has to be checked before the runs below, which get further and may create the folder.
    EXPECT_FALSE(fs::exists(dir / "data")) << "a game that cannot start leaves no files";

    // One the scene does not hold is found once the scene is built.
    const Outcome elsewhere = Headless(dir, "elsewhere.json");
    EXPECT_EQ(elsewhere.status, 1);
    EXPECT_THAT(elsewhere.errors,
                HasSubstr("seafinds: elsewhere.json: Red Cubes engine::Transform.localScale: the "
                          "scene has no node at Red Cubes"));

    // Shows that the command itself works, so the failures above come from their tuning files.
    const Outcome good = Headless(dir, "good.json");
    EXPECT_EQ(good.status, 0) << good.errors;
    fs::remove_all(dir);
}

// The harbour is tuned as it is built: an override of one of its stages is taken, and one
// of a node it does not hold stops the game.
TEST(InspectorOptions, ATuningFileTunesTheHarbour) {
    const fs::path dir = test::ProcessFolder() / "tuning-harbour";
    fs::create_directories(dir);
    Write(dir / "throw.json", R"({"version": 1, "overrides": [
        {"node": "Throwing", "component": "game::Throwing", "field": "forceMultiplier",
         "value": [2.5, 2]}]})");
    Write(dir / "cube.json", R"({"version": 1, "overrides": [
        {"node": "Red Cube", "component": "engine::Transform", "field": "localScale",
         "value": [2, 2, 2]}]})");
    // The last argument leaves out --test-scene, so the harbour is built instead.
    const Outcome tuned = Headless(dir, "throw.json", true);
    EXPECT_EQ(tuned.status, 0) << tuned.errors;
    // The same override passes in the test scene as good.json; here it fails because the harbour
    // has no such node.
    const Outcome cube = Headless(dir, "cube.json", true);
    EXPECT_EQ(cube.status, 1);
    EXPECT_THAT(cube.errors,
                HasSubstr("seafinds: cube.json: Red Cube engine::Transform.localScale: "
                          "the scene has no node at Red Cube"));
}

}  // namespace
}  // namespace app::inspector
