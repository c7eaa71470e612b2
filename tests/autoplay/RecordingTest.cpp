// The recording format: what is written reads back exactly, and every fault of a file is
// refused with its line named.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "autoplay/Recording.h"
#include "autoplay/RecordingWriter.h"

namespace autoplay {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Kind = engine::PointerInput::Kind;

// The event's own kind stays at its default, which the tests below treat as a pointer event. The
// default button 0 and pointer id -1 appear in the text form as the trailing '0 -1'.
Recording::Event PointerAt(std::uint64_t frame, Kind kind, float x, float y, int button = 0,
                           int pointerId = -1) {
    Recording::Event event;
    event.frame = frame;
    event.pointer.kind = kind;
    event.pointer.position = {x, y};
    event.pointer.button = button;
    event.pointer.pointerId = pointerId;
    return event;
}

// The pointer half stays at its defaults. ExpectSame compares both halves of an event, so a reader
// must leave the half it does not use at its defaults too.
Recording::Event ResizeAt(std::uint64_t frame, int width, int height) {
    Recording::Event event;
    event.frame = frame;
    event.kind = Recording::Event::Kind::Resize;
    event.width = width;
    event.height = height;
    return event;
}

// Every kind of item, with floats that only an exact form keeps: a tenth, a value just
// above a whole number, a denormal, the largest seed.
Recording Sample(bool wallClock) {
    Recording recording;
    recording.seed = std::numeric_limits<std::uint64_t>::max();
    recording.width = 720;
    recording.height = 1280;
    recording.startStage = 3;
    recording.startFind = 7;
    recording.wallClock = wallClock;
    // The events are in frame order because the parser refuses a frame lower than the one before
    // it. Frames 1 to 3 hold two events each, which also checks that the order within a frame
    // survives.
    recording.events = {PointerAt(1, Kind::Down, 0.1f, 1279.5f),
                        PointerAt(1, Kind::Move, std::nextafter(360.0f, 400.0f), -0.0f),
                        PointerAt(2, Kind::Up, -200.25f, 1e-40f, 2, 5),
                        ResizeAt(2, 0, 0),
                        ResizeAt(3, 720, 1280),
                        PointerAt(3, Kind::Down, 999999.0f, -999999.0f, 1, 2147483647)};
    // One length per frame, with index 0 belonging to frame 1. The fixed clock stores no lengths,
    // and the parser refuses step lines there. The 0.0f is the lowest length allowed.
    if (wallClock) recording.stepSeconds = {0.0166f, 1.0f / 3.0f, 0.0f};
    // The count must reach the last event's frame and, on the wall clock, equal the number of step
    // lengths. A smaller or larger value would make the formatted text unreadable.
    recording.frames = 3;
    recording.finished = true;
    return recording;
}

// Compares field by field so that a failure names the field. The size checks are assertions
// because the loops index both sides with one counter; they end this helper but not the test that
// called it.
void ExpectSame(const Recording& a, const Recording& b) {
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.startStage, b.startStage);
    EXPECT_EQ(a.startFind, b.startFind);
    EXPECT_EQ(a.wallClock, b.wallClock);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.finished, b.finished);
    ASSERT_EQ(a.events.size(), b.events.size());
    for (std::size_t i = 0; i < a.events.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i));
        const Recording::Event& x = a.events[i];
        const Recording::Event& y = b.events[i];
        EXPECT_EQ(x.frame, y.frame);
        EXPECT_EQ(x.kind, y.kind);
        EXPECT_EQ(x.width, y.width);
        EXPECT_EQ(x.height, y.height);
        EXPECT_EQ(x.pointer.kind, y.pointer.kind);
        // Bit for bit: the sign of a zero and a denormal included.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(x.pointer.position.x),
                  std::bit_cast<std::uint32_t>(y.pointer.position.x));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(x.pointer.position.y),
                  std::bit_cast<std::uint32_t>(y.pointer.position.y));
        EXPECT_EQ(x.pointer.button, y.pointer.button);
        EXPECT_EQ(x.pointer.pointerId, y.pointer.pointerId);
    }
    ASSERT_EQ(a.stepSeconds.size(), b.stepSeconds.size());
    // Step lengths are compared by their bits as well, since a tiny difference in each frame would
    // add up over a long replay.
    for (std::size_t i = 0; i < a.stepSeconds.size(); ++i) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(a.stepSeconds[i]),
                  std::bit_cast<std::uint32_t>(b.stepSeconds[i]));
    }
}

TEST(Recording, ReadsBackExactlyWhatWasWrittenOnEitherClock) {
    for (const bool wall : {false, true}) {
        SCOPED_TRACE(wall ? "wall clock" : "fixed clock");
        const Recording written = Sample(wall);
        const std::string text = FormatRecording(written);
        std::string error;
        // The name is only a label for error messages; the recording is parsed from the text in
        // memory.
        const auto read = ParseRecording(text, "sample.rec", error);
        ASSERT_TRUE(read) << error;
        ExpectSame(written, *read);
        // Formatting the result again also catches a difference in something ExpectSame does not
        // compare.
        EXPECT_EQ(FormatRecording(*read), text);
    }
}

TEST(Recording, TheFileLooksAsDocumented) {
    Recording recording = Sample(true);
    recording.seed = 42;
    // An absent start find is written as '-', giving 'start 3 -'. The reverse, a find without a
    // stage, is refused by the parser.
    recording.startFind.reset();
    // Only the press in frame 1 is kept. Its line comes before '1 step 0.5' because a step line
    // closes its frame, and no event of that frame may follow it.
    recording.events.resize(1);
    recording.stepSeconds = {0.5f, 0.25f, 0.1f};
    EXPECT_EQ(FormatRecording(recording),
              "seafinds-recording 1\nseed 42\nsize 720 1280\nstart 3 -\nclock wall\n"
              "1 down 0.1 1279.5 0 -1\n1 step 0.5\n2 step 0.25\n3 step 0.1\nend 3\n");
    // Frames count from 1, so frame 2 takes the second length. Frame 4 has none and falls back to
    // a sixtieth of a second.
    EXPECT_FLOAT_EQ(recording.FrameSeconds(2), 0.25f);
    EXPECT_FLOAT_EQ(recording.FrameSeconds(4), 1.0f / 60.0f);  // past the end
}

// Without an end line the number of frames has to come from the body. On the fixed clock it is the
// frame of the last event, on the wall clock that of the last step line here, and a bare header
// gives 0.
TEST(Recording, ARunCutShortReadsAsUnfinishedUpToItsLastFrame) {
    // There is no start line here, so this also shows that the line may be left out.
    const std::string header = "seafinds-recording 1\nseed 1\nsize 720 1280\n";
    std::string error;
    auto fixed =
        ParseRecording(header + "clock fixed\n4 down 1 2 0 -1\n9 up 1 2 0 -1\n", "a", error);
    ASSERT_TRUE(fixed) << error;
    EXPECT_FALSE(fixed->finished);
    // Two lines are enough for nine frames: frames without input leave no line on the fixed clock.
    EXPECT_EQ(fixed->frames, 9u);
    auto wall = ParseRecording(header + "clock wall\n1 step 0.02\n2 down 1 2 0 -1\n2 step 0.02\n",
                               "b", error);
    ASSERT_TRUE(wall) << error;
    EXPECT_FALSE(wall->finished);
    EXPECT_EQ(wall->frames, 2u);
    auto empty = ParseRecording(header + "clock fixed\n", "c", error);
    ASSERT_TRUE(empty) << error;
    EXPECT_EQ(empty->frames, 0u);
}

TEST(Recording, EveryFaultOfAFileIsRefusedNamingItsLine) {
    const std::string head = "seafinds-recording 1\nseed 1\nsize 720 1280\nclock fixed\n";
    const std::string wall = "seafinds-recording 1\nseed 1\nsize 720 1280\nclock wall\n";
    // The message is matched as a part of the error, so a case may leave out the file name in
    // front or a tail such as the allowed range.
    struct Case {
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"", "run.rec: line 1: the file is empty"},
        {"P6 720 1280\n", "line 1: not a recording of this game"},
        {"seafinds-recording 2\nseed 1\n",
         "line 1: a recording of version 2; this game reads version 1"},
        {"seafinds-recording one\n", "line 1: the version must be a whole number, got 'one'"},
        {"seafinds-recording 1\nseed 1\nsize 720 1280\nclo", "line 4: the line is cut off"},
        {"seafinds-recording 1\nseed 1\n", "line 3: the file ends inside its header"},
        {"seafinds-recording 1\r\nseed 1\n", "line 1: the line ends in a carriage return"},
        {"seafinds-recording 1\nsize 720 1280\n", "line 2: expected the seed"},
        {"seafinds-recording 1\nseed -1\n", "line 2: the seed must be a whole number, got '-1'"},
        {"seafinds-recording 1\nseed 18446744073709551616\n",
         "line 2: the seed '18446744073709551616' is out of range"},
        {"seafinds-recording 1\nseed +1\n", "line 2: the seed must be a whole number, got '+1'"},
        {"seafinds-recording 1\nseed 1\nsize 720 9000\n",
         "line 3: the height '9000' is out of range (0 to 8192)"},
        {"seafinds-recording 1\nseed 1\nsize 720\n",
         "line 3: expected 'size WIDTH HEIGHT', got 2 fields"},
        {"seafinds-recording 1\nseed 1\nsize 720 1280\nclock sundial\n",
         "line 4: the clock is 'fixed' or 'wall'"},
        {"seafinds-recording 1\nseed 1\nsize 720 1280\nstart - 3\n",
         "line 4: a start find needs a start stage"},
        {head + "5 down 1 2 0 -1\n3 up 1 2 0 -1\n",
         "line 6: frame 3 comes after frame 5; frames never go back"},
        {head + "0 down 1 2 0 -1\n", "line 5: the frame '0' is out of range"},
        {head + "1 down nan 2 0 -1\n", "line 5: x must be a finite number, got 'nan'"},
        {head + "1 down 1 inf 0 -1\n", "line 5: y must be a finite number, got 'inf'"},
        {head + "1 down 2e6 2 0 -1\n", "line 5: x '2e6' is out of range"},
        {head + "1 down 1,5 2 0 -1\n", "line 5: x must be a number, got '1,5'"},
        {head + "1 down 1 2 3 -1\n", "line 5: the button '3' is out of range (0 to 2)"},
        {head + "1 down 1 2 0 -2\n", "line 5: the pointer id '-2' is out of range"},
        {head + "1 down 1 2 0\n", "line 5: expected 'FRAME down X Y BUTTON POINTER', got 5 fields"},
        {head + "1 up 1 2 0 -1 7\n",
         "line 5: expected 'FRAME up X Y BUTTON POINTER', got 7 fields"},
        {head + "1 size -1 10\n", "line 5: the width '-1' is out of range"},
        {head + "1  down 1 2 0 -1\n", "line 5: fields are separated by one space"},
        {head + "1 down 1 2 0 -1 \n", "line 5: fields are separated by one space"},
        {head + "\n", "line 5: an empty line"},
        {head + "1\tdown 1 2 0 -1\n", "line 5: the line holds a tab"},
        {head + "1 wiggle 1 2\n", "line 5: unknown item 'wiggle'"},
        {head + "1 step 0.1\n", "line 5: a step line in a recording on the fixed clock"},
        {head + "4 down 1 2 0 -1\nend 3\n", "line 6: the run ends after 3 frames, before frame 4"},
        {head + "end 3\nend 3\n", "line 6: a line after the end line"},
        {head + "end\n", "line 5: expected 'end FRAMES', got 1 field"},
        {wall + "2 step 0.1\n", "line 5: frame 2 after the step of frame 0"},
        {wall + "1 step 0.1\n3 down 1 2 0 -1\n", "line 6: frame 3 after the step of frame 1"},
        {wall + "1 step -0.1\n", "line 5: the frame's length '-0.1' is out of range (0 to 60)"},
        {wall + "1 step 0.1\nend 2\n",
         "line 6: the run ends after 2 frames, but 1 have their step line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new string for each case, so a message left by the case before cannot satisfy the
        // checks.
        std::string error;
        EXPECT_FALSE(ParseRecording(c.text, "run.rec", error));
        EXPECT_THAT(error, HasSubstr(c.message));
        EXPECT_THAT(error, ::testing::StartsWith("run.rec: line "));
    }
}

class RecordingFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so the path has to be a writable string, and it
        // is copied to `dir_` only after the call. Each test gets a directory of its own.
        std::string pattern = (fs::path(testing::TempDir()) / "seafinds-rec-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// Plays the part of a run: events are queued for the coming frame, and stepping a frame is what
// commits its lines to the file.
TEST_F(RecordingFiles, AWriterLeavesEachSteppedFrameOnDiskAndOnlyThose) {
    const fs::path path = dir_ / "run.rec";
    const Recording sample = Sample(false);
    std::string error;
    {
        RecordingWriter writer;
        ASSERT_TRUE(writer.Open(path, sample, error)) << error;
        for (const Recording::Event& event : sample.events) {
            if (event.kind == Recording::Event::Kind::Resize) {
                writer.Resize(event.frame, event.width, event.height);
            } else {
                writer.Pointer(event.frame, event.pointer);
            }
            // The event belongs to a frame that has not run yet, so the frame reported as stepped
            // is the one before it. With two events per frame the calls are 0, 0, 1, 1, 2, 2, so
            // the writer must also cope with frame 0 and with repeats.
            writer.FrameStepped(event.frame - 1, 1.0f / 60.0f);
        }
        // Commits the two events of frame 3, which were still waiting after the loop.
        writer.FrameStepped(3, 1.0f / 60.0f);
        writer.Pointer(4, sample.events[0].pointer);  // never stepped
        // Read while the writer is still open, as after a kill: whole up to frame 3.
        auto cut = ReadRecording(path, error);
        ASSERT_TRUE(cut) << error;
        EXPECT_FALSE(cut->finished);
        // All six events of the sample are there, and the one queued for frame 4 is not.
        EXPECT_EQ(cut->events.size(), sample.events.size());
        // Finishing at frame 3 adds the end line and must leave the waiting event out, since an
        // event of frame 4 before 'end 3' would make the file unreadable.
        ASSERT_TRUE(writer.Finish(3)) << writer.Failure();
    }
    auto read = ReadRecording(path, error);
    ASSERT_TRUE(read) << error;
    // The lengths given to FrameStepped leave no trace here, because the sample runs on the fixed
    // clock and its list of lengths is empty.
    ExpectSame(sample, *read);
}

// A run killed right after it opened its recording still leaves a whole header: the file
// appears at its name already holding it (never empty), replacing what was there.
TEST_F(RecordingFiles, AnOpenedRecordingIsWholeAtOnceAndReplacesAnOldOne) {
    const fs::path path = dir_ / "run.rec";
    { std::ofstream(path) << "an old run\n"; }
    // The sample carries six events, but Open takes just the header from it; the empty event list
    // checked below depends on that.
    const Recording sample = Sample(false);
    std::string error;
    RecordingWriter writer;
    ASSERT_TRUE(writer.Open(path, sample, error)) << error;
    const auto read = ReadRecording(path, error);
    ASSERT_TRUE(read) << error;
    EXPECT_FALSE(read->finished);
    EXPECT_TRUE(read->events.empty());
    EXPECT_EQ(read->seed, sample.seed);
    std::vector<std::string> names;
    // Listing the directory shows that no helper file is left beside the recording once Open has
    // returned.
    for (const auto& entry : fs::directory_iterator(dir_)) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_THAT(names, ::testing::ElementsAre("run.rec"));
    // A run that ends before its first frame is a valid recording of 0 frames.
    EXPECT_TRUE(writer.Finish(0)) << writer.Failure();
    // A folder that is not there: the message names the recording, nothing is left.
    RecordingWriter nowhere;
    EXPECT_FALSE(nowhere.Open(dir_ / "none" / "x.rec", sample, error));
    EXPECT_THAT(error, HasSubstr((dir_ / "none" / "x.rec").string()));
}

TEST_F(RecordingFiles, AWriteThatFailsIsReportedOnceAndTheFileStaysReadable) {
    const fs::path path = dir_ / "full.rec";
    // The wall clock writes a step line for each frame, so the file grows without any events. On
    // the fixed clock, frames without input would add nothing and the limit would not be reached.
    Recording header = Sample(true);
    header.events.clear();
    std::string error;
    RecordingWriter writer;
    ASSERT_TRUE(writer.Open(path, header, error)) << error;
    // A file that may not grow past 4 KiB fails its writes as a full disk would.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default this signal ends the process when a write passes the limit. With it ignored, the
    // write fails with an error the writer can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Lowering just the soft limit lets an ordinary process raise it again afterwards. The limit
    // holds for the whole process, so it is kept for as short a time as possible.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::uint64_t frame = 1;
    // A line such as '100 step 0.016' takes 15 bytes with its newline, so some 300 frames fill the
    // 4096 bytes. The bound of 2000 keeps the loop from running forever if no failure is noticed.
    for (; frame <= 2000 && !writer.Failed(); ++frame) writer.FrameStepped(frame, 0.016f);
    // The result is kept and checked only after the limit is restored, so the test's own output is
    // not subject to it.
    const bool finished = writer.Finish(frame);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(finished);
    EXPECT_THAT(writer.Failure(), HasSubstr("writing '" + path.string() + "': File too large"));
    // TakeNewFailure hands a failure out once and then returns an empty string, so a caller may
    // ask each frame without repeating the message. Failure keeps its text.
    EXPECT_EQ(writer.TakeNewFailure(), writer.Failure());
    EXPECT_EQ(writer.TakeNewFailure(), "");
    // What reached the disk is whole lines up to the last full write, or cut inside one:
    // either way the reader says which.
    const auto read = ReadRecording(path, error);
    // Where the last write stopped depends on how the bytes fell against the limit, so both
    // outcomes are accepted. A recording that reads must not claim to be finished, since its end
    // line never got to the disk.
    if (read) {
        EXPECT_FALSE(read->finished);
    } else {
        EXPECT_THAT(error, HasSubstr("cut off"));
    }
}

TEST_F(RecordingFiles, OnlyRegularFilesAreReadOrWritten) {
    // Nobody holds the other end of this pipe, so an ordinary blocking open would wait forever.
    // Reading and writing must both refuse it promptly, with the file named in the message.
    const fs::path fifo = dir_ / "pipe.rec";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string error;
    EXPECT_FALSE(ReadRecording(fifo, error));
    EXPECT_THAT(error, HasSubstr("pipe.rec"));
    RecordingWriter writer;
    EXPECT_FALSE(writer.Open(fifo, Sample(false), error));
    EXPECT_THAT(error, HasSubstr("pipe.rec"));
    // A directory exists at this path, and it must be refused rather than replaced the way an old
    // recording is.
    EXPECT_FALSE(writer.Open(dir_, Sample(false), error));
    EXPECT_FALSE(ReadRecording(dir_ / "none.rec", error));
    // The whole message is compared: a missing file has no line to name, so the path is followed
    // directly by the reason.
    EXPECT_EQ(error, (dir_ / "none.rec").string() + ": there is no such file");
}

}  // namespace
}  // namespace autoplay
