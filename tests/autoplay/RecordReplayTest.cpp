// The recorder, the replayer and the monkey on a bare engine: what the recorder writes is
// what the engine got, with the frame that took it; the replayer gives it back in the same
// frames with the same lengths; the monkey is its own seed's alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "autoplay/Monkey.h"
#include "autoplay/Recorder.h"
#include "autoplay/Replayer.h"
#include "engine/runtime/Engine.h"

namespace autoplay {
namespace {

namespace fs = std::filesystem;
using Kind = engine::PointerInput::Kind;

// Keeps what reaches the end of the chain, with the frame it was queued for.
class Collecting final : public PointerSink {
public:
    explicit Collecting(engine::Engine& engine) : engine_(engine) {}
    void Queue(const engine::PointerInput& input) override {
        lines.push_back(PointerLine(engine_.GetTime().frameCount + 1, input));
        engine_.QueuePointer(input);
    }
    void Resize(int width, int height) override {
        lines.push_back(ResizeLine(engine_.GetTime().frameCount + 1, width, height));
        engine_.SetScreenSize(width, height);
    }
    std::vector<std::string> lines;

private:
    engine::Engine& engine_;
};

// Steps `engine` for `frames` frames with `source` and `timer`, the way a run does.
void Play(engine::Engine& engine, PointerSource& source, PointerSink& sink, FrameTimer& timer,
          std::uint64_t frames, float proposed = 1.0f / 60.0f) {
    for (std::uint64_t i = 0; i < frames && !source.Done(); ++i) {
        source.BeforeFrame(engine, engine.GetTime().frameCount, sink);
        const std::uint64_t frame = engine.GetTime().frameCount + 1;
        const float seconds = timer.FrameSeconds(frame, proposed);
        engine.Step(seconds);
        timer.FrameStepped(frame, seconds);
    }
}

class RecordReplay : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(testing::TempDir()) / "seafinds-rr-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Records `frames` frames of the monkey on a 720 x 1280 engine stepped `proposed` long.
    Recording RecordMonkey(const fs::path& path, bool wall, std::uint64_t frames,
                           std::vector<std::string>& reached, float proposed) {
        engine::Engine engine(5);
        Recording header;
        header.seed = 5;
        header.width = 720;
        header.height = 1280;
        header.wallClock = wall;
        Recorder recorder;
        std::string error;
        EXPECT_TRUE(recorder.Open(path, header, error)) << error;
        Collecting end(engine);
        PointerSink& sink = recorder.Wrap(engine, end);
        Monkey monkey({.seed = 11, .frames = frames, .resizes = true});
        Play(engine, monkey, sink, recorder, frames + 10, proposed);
        EXPECT_TRUE(recorder.Finish()) << recorder.Failure();
        EXPECT_EQ(recorder.FramesStepped(), frames);
        reached = end.lines;
        auto read = ReadRecording(path, error);
        EXPECT_TRUE(read) << error;
        return read.value_or(Recording{});
    }

    fs::path dir_;
};

TEST_F(RecordReplay, AReplayGivesTheEngineTheSameEventsInTheSameFramesWithTheSameLengths) {
    for (const bool wall : {false, true}) {
        SCOPED_TRACE(wall ? "wall clock" : "fixed clock");
        std::vector<std::string> original;
        // An uneven wall clock: every frame's length must come back exactly.
        const Recording recording =
            RecordMonkey(dir_ / "a.rec", wall, 3000, original, wall ? 0.0171234f : 1.0f / 60.0f);
        ASSERT_TRUE(recording.finished);
        ASSERT_GT(recording.events.size(), 300u);
        EXPECT_EQ(recording.frames, 3000u);

        engine::Engine engine(recording.seed);
        Replayer replayer(recording);
        Collecting end(engine);
        // A replay proposes other lengths; the recorded ones win.
        Play(engine, replayer, end, replayer, 5000, 0.05f);
        EXPECT_TRUE(replayer.Done());
        EXPECT_EQ(engine.GetTime().frameCount, 3000u);
        const double expected = wall ? 3000 * double{0.0171234f} : 3000 / 60.0;
        EXPECT_NEAR(engine.GetTime().unscaledTime, expected, 1e-3);
        // The resize to the size the engine already had is the one line the recorder leaves
        // out; everything else came back as it went.
        std::vector<std::string> written = original;
        std::erase(written, ResizeLine(1, 720, 1280));
        EXPECT_EQ(end.lines, written);
    }
}

TEST_F(RecordReplay, RecordingAReplayWritesTheSameFile) {
    std::vector<std::string> original;
    const Recording recording = RecordMonkey(dir_ / "a.rec", true, 1200, original, 0.02f);
    engine::Engine engine(recording.seed);
    Replayer replayer(recording);
    Recorder again;
    std::string error;
    ASSERT_TRUE(again.Open(dir_ / "b.rec", recording, error)) << error;
    again.SetInner(&replayer);
    Collecting end(engine);
    Play(engine, replayer, again.Wrap(engine, end), again, 2000, 1.0f / 60.0f);
    ASSERT_TRUE(again.Finish());
    auto first = ReadRecording(dir_ / "a.rec", error);
    auto second = ReadRecording(dir_ / "b.rec", error);
    ASSERT_TRUE(first && second) << error;
    EXPECT_EQ(FormatRecording(*first), FormatRecording(*second));
}

TEST_F(RecordReplay, AnUnfinishedRecordingPlaysOnWithoutInputWhenAskedForMoreFrames) {
    Recording recording;
    recording.seed = 1;
    recording.width = 720;
    recording.height = 1280;
    engine::PointerInput down;
    down.kind = Kind::Down;
    recording.events.push_back(
        {.frame = 4, .kind = Recording::Event::Kind::Pointer, .pointer = down});
    recording.frames = 4;
    engine::Engine engine(1);
    Replayer replayer(recording, 10);
    Collecting end(engine);
    Play(engine, replayer, end, replayer, 100);
    EXPECT_EQ(engine.GetTime().frameCount, 10u);
    EXPECT_EQ(end.lines, std::vector<std::string>{PointerLine(4, down)});
}

TEST(Monkey, ItsEventsAreItsSeedsAloneAndTheGamesDrawsAreUntouched) {
    const auto events = [](std::uint64_t seed, bool resizes, std::uint32_t& gameDraw) {
        engine::Engine engine(77);
        Collecting end(engine);
        Monkey monkey({.seed = seed, .frames = 5000, .resizes = resizes});
        for (std::uint64_t frame = 0; !monkey.Done(); ++frame) {
            monkey.BeforeFrame(engine, frame, end);
        }
        gameDraw = engine.Rng().NextU32();
        return end.lines;
    };
    std::uint32_t drawA = 0, drawB = 0, drawC = 0, drawD = 0;
    const auto a = events(3, true, drawA);
    const auto b = events(3, true, drawB);
    const auto c = events(4, true, drawC);
    const auto still = events(3, false, drawD);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    engine::Engine fresh(77);
    EXPECT_EQ(drawA, fresh.Rng().NextU32());
    EXPECT_EQ(drawA, drawC);
    EXPECT_EQ(drawA, drawD);

    const auto count = [](const std::vector<std::string>& lines, const std::string& word) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(word) != std::string::npos;
        });
    };
    // It does all it is for: presses, drags, bursts, other fingers, and a screen of nothing.
    EXPECT_GT(count(a, " down "), 100);
    EXPECT_GT(count(a, " move "), 500);
    EXPECT_GT(count(a, " 1 -1\n") + count(a, " 2 -1\n"), 0);  // other buttons
    EXPECT_GT(count(a, " 0 0\n") + count(a, " 0 1\n"), 0);    // a finger of its own
    EXPECT_GT(count(a, " size 0 0\n"), 0);
    EXPECT_GT(count(a, " size 720 1280\n"), 0);  // and the screen put back
    EXPECT_EQ(count(still, " size "), 0);
    const bool outside = std::any_of(a.begin(), a.end(), [](const std::string& line) {
        std::string kind;
        std::uint64_t frame = 0;
        float x = 0, y = 0;
        char word[8] = {};
        if (std::sscanf(line.c_str(), "%lu %7s %f %f", &frame, word, &x, &y) != 4) return false;
        kind = word;
        return kind != "size" && (x < 0 || y < 0 || x > 720 || y > 1280);
    });
    EXPECT_TRUE(outside);
}

}  // namespace
}  // namespace autoplay
