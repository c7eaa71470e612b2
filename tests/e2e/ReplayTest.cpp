// The program records and replays itself: a window's run on the wall clock replays
// headless to the same game, a screenshot of a replay is the recorded run's byte for byte,
// and a recording or a command line that is wrong is refused with the app's exit codes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "autoplay/Recording.h"
#include "e2e/EndToEnd.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Run, Path and Write all work on the one folder Dir(), so a test can name a file left by one run
// to the next. Runs whose files are compared therefore need recordings and --data-dir folders of
// different names.
class Replay : public KeptOnFailure {
protected:
    // Adds the asset folder behind the caller's arguments, so an option at the end of `arguments`
    // must already have its value. `before` is shell text set in front of the command, such as the
    // limits the full-disk test puts on the game.
    Outcome Run(std::vector<std::string> arguments, const std::string& before = "") {
        arguments.insert(arguments.end(), {"--assets", kAssets.string()});
        return RunGame(Dir(), arguments, before);
    }
    std::string Path(const std::string& name) const { return (Dir() / name).string(); }
    // Binary mode keeps the bytes as given, which the comparison with `good` relies on. The stream
    // is a temporary that closes at the end of the statement, so the file is complete before the
    // next Run opens it.
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(Dir() / name, std::ios::binary) << text;
    }
};

TEST_F(Replay, AWindowsRunOnTheWallClockReplaysHeadlessToTheSameGame) {
    // Without --headless this run opens a window and takes its frame lengths from the wall clock.
    // --frames ends it, as nobody is there to close the window.
    const Outcome window = Run({"--monkey", "21", "--record", Path("window.rec"), "--frames", "240",
                                "--width", "360", "--height", "640", "--data-dir", Path("window")});
    ASSERT_EQ(window.exitCode, 0) << window.err;
    std::string error;
    const auto recording = autoplay::ReadRecording(Dir() / "window.rec", error);
    ASSERT_TRUE(recording) << error;
    EXPECT_TRUE(recording->finished);
    EXPECT_TRUE(recording->wallClock);
    EXPECT_EQ(recording->width, 360);
    // One length is kept for each frame stepped. A wrong count ends the test here.
    ASSERT_EQ(recording->stepSeconds.size(), 240u);
    // The frames were as long as the wall clock made them, not all alike.
    EXPECT_GT(std::set<float>(recording->stepSeconds.begin(), recording->stepSeconds.end()).size(),
              10u);
    // With no events in the file, the comparisons below would say nothing about replayed input.
    EXPECT_FALSE(recording->events.empty());

    // Recording the replay gives the very same file: every event in its frame, every
    // frame as long as it was.
    const Outcome replay = Run({"--headless", "--replay", Path("window.rec"), "--record",
                                Path("again.rec"), "--data-dir", Path("replay")});
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    // Equality covers the header too: the replay ran headless, yet its own recording has to state
    // the window run's clock, seed and size.
    EXPECT_EQ(ReadAll(Dir() / "again.rec"), ReadAll(Dir() / "window.rec"));
    // The first run's analytics must hold something, since two empty texts would also compare
    // equal.
    const std::string analytics = ReadAll(Dir() / "window" / "analytics.jsonl");
    EXPECT_FALSE(analytics.empty());
    EXPECT_EQ(ReadAll(Dir() / "replay" / "analytics.jsonl"), analytics);
    EXPECT_EQ(ReadAll(Dir() / "replay" / "settings.json"),
              ReadAll(Dir() / "window" / "settings.json"));
}

// Each case takes three pictures of the same frame number: one while recording, one from the
// replay, and one with the same seed but no player. The first two must match and the third must
// differ.
TEST_F(Replay, AScreenshotOfAReplayIsTheRecordedRunsByteForByte) {
    struct Case {
        std::string name;
        std::vector<std::string> player;
        // Kept as text because it goes straight onto the command line.
        std::string frame;
    };
    // The monkey early in a throw; the bot chiselling its first find. Small pictures: what
    // is compared is every byte, not a size.
    const std::vector<Case> cases = {{"monkey", {"--monkey", "4"}, "300"},
                                     {"bot", {"--autoplay", "--seed", "8"}, "700"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string recording = Path(c.name + ".rec");
        std::vector<std::string> original = c.player;
        original.insert(original.end(),
                        {"--record", recording, "--screenshot", Path(c.name + "-recorded.png"),
                         "--width", "180", "--height", "320", "--screenshot-frame", c.frame});
        Outcome run = Run(original);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // No size is given here: the replay takes 180 x 320 from the recording, and --width beside
        // --replay is refused.
        run = Run({"--replay", recording, "--screenshot", Path(c.name + "-replayed.png"),
                   "--screenshot-frame", c.frame});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::string error;
        // The seed is read back from the file because the monkey case never names one with --seed.
        const auto read = autoplay::ReadRecording(recording, error);
        ASSERT_TRUE(read) << error;
        EXPECT_FALSE(read->wallClock);  // a screenshot steps 1/60 s
        // The same seed without the player's input is another picture: the input is in it.
        run =
            Run({"--seed", std::to_string(read->seed), "--screenshot", Path(c.name + "-still.png"),
                 "--width", "180", "--height", "320", "--screenshot-frame", c.frame});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string recorded = ReadAll(Dir() / (c.name + "-recorded.png"));
        // An empty picture on both sides would make the comparison below pass.
        ASSERT_FALSE(recorded.empty());
        EXPECT_EQ(ReadAll(Dir() / (c.name + "-replayed.png")), recorded);
        // Guards the check above: if the frame looked the same without input, a replay that
        // dropped every event would still match.
        EXPECT_NE(ReadAll(Dir() / (c.name + "-still.png")), recorded);
    }
}

// The replay is told neither --autoplay nor --finds. The recorded input has to lead to the same
// two sales by itself, and the recording's end stops the run.
TEST_F(Replay, ABotsRunReplaysToTheSameSalesAnalyticsAndSettings) {
    const Outcome bot = Run({"--headless", "--autoplay", "--finds", "2", "--seed", "12", "--record",
                             Path("bot.rec"), "--data-dir", Path("bot")});
    ASSERT_EQ(bot.exitCode, 0) << bot.err;
    // Makes sure the run got as far as selling, so that the files compared below include the
    // sales.
    EXPECT_THAT(bot.out, HasSubstr("2 finds sold"));
    const Outcome replay = Run({"--headless", "--replay", Path("bot.rec"), "--record",
                                Path("again.rec"), "--data-dir", Path("replay")});
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(ReadAll(Dir() / "again.rec"), ReadAll(Dir() / "bot.rec"));
    for (const char* file : {"analytics.jsonl", "settings.json"}) {
        const std::string original = ReadAll(Dir() / "bot" / file);
        EXPECT_FALSE(original.empty()) << file;
        EXPECT_EQ(ReadAll(Dir() / "replay" / file), original) << file;
    }
}

TEST_F(Replay, ARunCutShortReplaysToItsLastFrameAndFurtherWhenAsked) {
    // The text stops after a whole line and lacks only its end line, so it is playable. A file
    // that stops inside a line is refused, as the last test shows.
    Write("cut.rec",
          "seafinds-recording 1\nseed 5\nsize 720 1280\nclock fixed\n30 down 360 200 0 -1\n"
          "32 up 360 200 0 -1\n");
    Outcome run = Run({"--headless", "--replay", Path("cut.rec"), "--record", Path("a.rec"),
                       "--data-dir", Path("a")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("cut.rec has no end line: its run was cut short; it is "
                                   "played to its last frame, 32"));
    // The new recording is closed at frame 32, the frame of the last event, so it no longer counts
    // as cut short.
    EXPECT_THAT(ReadAll(Dir() / "a.rec"), ::testing::EndsWith("32 up 360 200 0 -1\nend 32\n"));
    // --frames may go with --replay and carries the game past the recorded input: frames 33 to 100
    // are played without any events.
    run = Run({"--headless", "--replay", Path("cut.rec"), "--frames", "100", "--record",
               Path("b.rec"), "--data-dir", Path("b")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(ReadAll(Dir() / "b.rec"), ::testing::EndsWith("\nend 100\n"));
}

// The shell ignores SIGXFSZ and the game inherits that, so a write past the limit fails with an
// error instead of killing it. POSIX counts ulimit -f in blocks of 512 bytes: 32 x 512 = 16384
// bytes.
TEST_F(Replay, ARecordingThatCannotBeWrittenWholeIsSaidAndEndsTheRunWithExitCode1) {
    // Files may not grow past 16 KiB (and going past is refused, not a signal): the disk
    // is as good as full for a long recording; the game's own small files still fit.
    const Outcome run = Run({"--headless", "--monkey", "3", "--frames", "4000", "--record",
                             Path("full.rec"), "--data-dir", Path("data")},
                            "trap '' XFSZ; ulimit -f 32 &&");
    // The exit code reports the incomplete recording even though the game played all its frames.
    EXPECT_EQ(run.exitCode, 1) << run.err;
    // The expected text stops before the frame number, which depends on where in the input the
    // size limit falls.
    EXPECT_THAT(run.err, HasSubstr("recording: writing '" + Path("full.rec") +
                                   "': File too large; the recording stops at frame "));
    EXPECT_THAT(run.err, HasSubstr("seafinds: --record: writing '" + Path("full.rec") +
                                   "': File too large"));
    // The game itself went on to its last frame.
    EXPECT_THAT(ReadAll(Dir() / "data" / "analytics.jsonl"), HasSubstr("\"frame\": "));
}

// In the table, exit code 1 goes with a file that cannot be read or written, and 2 with options
// that are wrong or do not go together.
TEST_F(Replay, ABadRecordingOrAClashingCommandLineIsRefused) {
    // The smallest whole recording used here: the header and an end line, so ten frames without
    // input.
    const std::string good = "seafinds-recording 1\nseed 5\nsize 720 1280\nclock fixed\nend 10\n";
    Write("good.rec", good);
    Write("v2.rec", "seafinds-recording 2\nseed 5\n");
    // Without the check for a line's end, the 12 left of 1280 could pass for a height.
    Write("cut.rec", "seafinds-recording 1\nseed 5\nsize 720 12");
    Write("back.rec",
          "seafinds-recording 1\nseed 5\nsize 720 1280\nclock fixed\n"
          "9 down 1 1 0 -1\n8 up 1 1 0 -1\n");
    // Only the width is too small; the height is the one the good recording uses.
    Write("tiny.rec", "seafinds-recording 1\nseed 5\nsize 100 1280\nclock fixed\nend 1\n");
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    };
    // "./good.rec" names the replayed file in another spelling, so comparing the two arguments as
    // plain text would miss the clash. For the folder given as a recording, and the recording in a
    // folder that does not exist, only the start of the message is checked.
    const std::vector<Case> cases = {
        {{"--headless", "--replay", Path("none.rec")},
         1,
         "seafinds: --replay: " + Path("none.rec") + ": there is no such file"},
        {{"--headless", "--replay", Path("v2.rec")},
         1,
         Path("v2.rec") + ": line 1: a recording of version 2; this game reads version 1"},
        {{"--headless", "--replay", Path("cut.rec")},
         1,
         Path("cut.rec") + ": line 3: the line is cut off before its end"},
        {{"--headless", "--replay", Path("back.rec")},
         1,
         "line 6: frame 8 comes after frame 9; frames never go back"},
        {{"--headless", "--replay", Path("tiny.rec")},
         1,
         "line 3: the screen 100 x 1280 is smaller than a run can start with"},
        {{"--headless", "--replay", Dir().string()}, 1, "--replay: "},
        {{"--headless", "--replay", Path("good.rec"), "--seed", "3"},
         2,
         "--replay plays the recording's own seed, screen size, start and input, so --seed cannot "
         "be given with it"},
        {{"--headless", "--replay", Path("good.rec"), "--width", "400"},
         2,
         "--replay plays the recording's own seed, screen size, start and input, so --width cannot "
         "be given with it"},
        {{"--headless", "--replay", Path("good.rec"), "--monkey", "1"},
         2,
         "--replay plays the recording's own seed, screen size, start and input, so --monkey "
         "cannot be given with it"},
        {{"--headless", "--replay", Path("good.rec"), "--start-stage", "2"},
         2,
         "--replay plays the recording's own seed, screen size, start and input, so --start-stage "
         "cannot be given with it"},
        {{"--headless", "--replay", Path("good.rec"), "--record", Path("./good.rec")},
         2,
         "--record would overwrite the recording --replay plays"},
        {{"--inspector", "--record", Path("x.rec")}, 2, "--inspector excludes --record"},
        {{"--headless", "--record", ""}, 2, "--record needs a file name, got an empty name"},
        {{"--headless", "--monkey", "-4"}, 2, "--monkey must not be negative, got '-4'"},
        {{"--headless", "--frames", "5", "--record", Path("no/such/dir/x.rec")},
         1,
         "seafinds: --record: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        std::vector<std::string> arguments = c.arguments;
        // All cases share one data folder, so the analytics check below holds only while none of
        // them has played. The runs that do play come after the loop for that reason.
        arguments.insert(arguments.end(), {"--data-dir", Path("data")});
        const Outcome outcome = Run(arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.err;
        EXPECT_THAT(outcome.err, HasSubstr(c.message));
        // Nothing was played, so nothing was saved.
        EXPECT_FALSE(fs::exists(Dir() / "data" / "analytics.jsonl"));
    }
    // The case that records over good.rec must be refused before the file is opened for writing,
    // which would empty it.
    EXPECT_EQ(ReadAll(Dir() / "good.rec"), good);
    // A screenshot past the recording's ten frames is of the game played on without input.
    const Outcome late = Run({"--replay", Path("good.rec"), "--screenshot", Path("late.png"),
                              "--screenshot-frame", "12", "--data-dir", Path("data")});
    EXPECT_EQ(late.exitCode, 0) << late.err;
    EXPECT_TRUE(fs::exists(Dir() / "late.png"));
    // A player that is done before the screenshot's frame (the bot after its one missed
    // throw) leaves no picture, and says so.
    const Outcome early =
        Run({"--autoplay", "--autoplay-miss", "--seed", "2", "--width", "180", "--height", "320",
             "--screenshot", Path("early.png"), "--screenshot-frame", "100000"});
    EXPECT_EQ(early.exitCode, 1) << early.err;
    EXPECT_THAT(early.err, HasSubstr(", before frame 100000, so there is nothing to write"));
    EXPECT_FALSE(fs::exists(Dir() / "early.png"));
    // Played without the clashing options, the same recording is accepted, so the refusals above
    // were due to the options and not to the file.
    const Outcome fine =
        Run({"--headless", "--replay", Path("good.rec"), "--data-dir", Path("data")});
    EXPECT_EQ(fine.exitCode, 0) << fine.err;
}

}  // namespace
}  // namespace e2e
