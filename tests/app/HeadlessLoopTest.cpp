/*
 * Checks RunHeadless, which steps an engine frame by frame until a frame count is reached, a stop
 * signal is seen or a pointer source says it is done. Small components placed in the scene record
 * what the game sees, while a scripted source and a journalling sink record what passes between
 * the loop and the engine. The resulting HeadlessRun feeds HeadlessExitCode, FaultsLine and
 * HeadlessSummary, and some tests fill one in by hand to check those alone.
 */
#include "app/HeadlessLoop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/services/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

namespace app {
namespace {

using ::testing::HasSubstr;

// Notes the screen size and the frame length each frame; raises `signal` into `stop` in
// its update of frame `stopAt` (0: never), as a signal handler would between two frames.
class Probe final : public engine::Component {
public:
    // The counter goes up before it is compared, so stopAt = 1 means the first frame and 0 never
    // matches. The signal is stored in the middle of a frame, which lets the tests show that this
    // frame is still finished.
    void OnUpdate() override {
        ++updates;
        width = GetEngine().ScreenWidth();
        height = GetEngine().ScreenHeight();
        lastDelta = GetTime().deltaTime;
        if (stop != nullptr && updates == stopAt) stop->store(signal);
    }
    int updates = 0;
    int width = 0;
    int height = 0;
    float lastDelta = 0.0f;
    // Not owned: the atomic has to outlive the run. While it is null the probe only records.
    std::atomic<int>* stop = nullptr;
    int stopAt = 0;
    int signal = SIGINT;
};

// The callback writes to a local variable, so this relies on BuildScene running it before it
// returns.
engine::Ref<Probe> AddProbe(engine::Engine& engine) {
    engine::Ref<Probe> probe;
    engine.BuildScene(
        [&](engine::Scene& scene) { probe = scene.CreateNode("probe").AddComponent<Probe>(); });
    return probe;
}

TEST(HeadlessLoop, StepsTheAskedNumberOfSixtiethsOnTheGivenScreen) {
    engine::Engine engine;
    const engine::Ref<Probe> probe = AddProbe(engine);
    // Nothing writes to this, so only the frame count can end the run.
    const std::atomic<int> never{0};
    const HeadlessRun run = RunHeadless(engine, 90, 360, 640, never);
    EXPECT_EQ(run.frames, 90u);
    EXPECT_EQ(run.stopSignal, 0);
    // 90 frames of 1/60 s make 1.5 s. The comparison allows a small error because 1/60 has no
    // exact binary form.
    EXPECT_NEAR(run.gameSeconds, 1.5, 1e-4);
    // Wall time depends on the machine, so only its sign is checked.
    EXPECT_GE(run.wallSeconds, 0.0);
    EXPECT_EQ(engine.GetTime().frameCount, 90u);
    EXPECT_NEAR(engine.GetTime().time, 1.5, 1e-4);
    EXPECT_EQ(engine.GetTime().fixedStepCount, 75u);  // 1.5 s of 0.02 s physics steps
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->updates, 90);
    EXPECT_EQ(probe->width, 360);
    EXPECT_EQ(probe->height, 640);
    // The game is given the fixed frame length, however quickly the frames are really stepped.
    EXPECT_FLOAT_EQ(probe->lastDelta, kFixedFrameSeconds);
}

// Catches the pointer over the whole screen and notes what reached the game, in which
// frame: "down@3".
class Catcher final : public engine::Component, public engine::PointerHandler {
public:
    void OnPointerDown(const engine::PointerEventData&) override { Note("down"); }
    void OnDrag(const engine::PointerEventData&) override { Note("drag"); }
    void OnPointerUp(const engine::PointerEventData&) override { Note("up"); }
    std::vector<std::string> seen;

private:
    void Note(const char* what) {
        seen.push_back(std::string(what) + "@" + std::to_string(GetTime().frameCount));
    }
};

engine::Ref<Catcher> AddCatcher(engine::Engine& engine) {
    engine::Ref<Catcher> catcher;
    engine.BuildScene([&](engine::Scene& scene) {
        engine::Node& canvas = scene.CreateNode("canvas");
        canvas.AddComponent<engine::Canvas>();
        engine::Node& backdrop = scene.CreateNode("backdrop", &canvas.GetTransform());
        auto& rect = backdrop.AddComponent<engine::RectTransform>();
        // Anchors in opposite corners with no extra size stretch the rectangle over its parent, so
        // the scripted positions hit it whatever size the screen is given.
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        backdrop.AddComponent<engine::Image>();
        catcher = backdrop.AddComponent<Catcher>();
    });
    return catcher;
}

// Presses at frame 2, drags across at frames 3 and 4, lets go at frame 5 and is done once
// frame 5 was played; notes the frame numbers it was asked about.
class ScriptedSource final : public autoplay::PointerSource {
public:
    void BeforeFrame(engine::Engine& engine, std::uint64_t frame,
                     autoplay::PointerSink& sink) override {
        // Both numbers are kept so that a test can compare the loop's own frame number with the
        // engine's count at the same moment.
        asked.push_back(frame);
        engineFrames.push_back(engine.GetTime().frameCount);
        using Kind = engine::PointerInput::Kind;
        if (frame == 2) sink.Queue({Kind::Down, {20.0f, 20.0f}, 0, -1});
        if (frame == 3) sink.Queue({Kind::Move, {90.0f, 20.0f}, 0, -1});
        if (frame == 4) sink.Queue({Kind::Move, {150.0f, 40.0f}, 0, -1});
        if (frame == 5) sink.Queue({Kind::Up, {150.0f, 40.0f}, 0, -1});
        // This is set before frame 5 is played. The loop must still play that frame, or the
        // release queued just above would not reach the game.
        done = frame >= 5;
    }
    bool Done() const override { return done; }
    std::vector<std::uint64_t> asked;
    std::vector<std::uint64_t> engineFrames;
    bool done = false;
};

// Between the source and the engine: writes down every event and resize, then passes it on.
class Journal final : public autoplay::PointerSink {
public:
    // Keeps a reference only, so the next sink has to outlive the journal.
    explicit Journal(autoplay::PointerSink& next) : next_(next) {}
    void Queue(const engine::PointerInput& input) override {
        // Indexed by the value of the kind, so the order must match the enum: Down, Move, Up.
        const char* kinds[] = {"down", "move", "up"};
        // Only the x position is written, cut to a whole number; that is enough to tell the
        // scripted events apart.
        lines.push_back(std::string(kinds[static_cast<int>(input.kind)]) + " " +
                        std::to_string(static_cast<int>(input.position.x)));
        next_.Queue(input);
    }
    void Resize(int widthPixels, int heightPixels) override {
        lines.push_back("size " + std::to_string(widthPixels) + "x" + std::to_string(heightPixels));
        next_.Resize(widthPixels, heightPixels);
    }
    std::vector<std::string> lines;

private:
    autoplay::PointerSink& next_;
};

// Runs the same script twice, without and with a wrapper around the engine's sink. The game must
// see the same events both times, which shows that wrapping changes nothing for it.
TEST(HeadlessLoop, ASourcePlaysEachFrameThroughTheSinkChainAndEndsTheRunWhenDone) {
    for (const bool wrapped : {false, true}) {
        SCOPED_TRACE(wrapped ? "through a wrapper" : "straight into the engine");
        engine::Engine engine;
        const engine::Ref<Catcher> catcher = AddCatcher(engine);
        // This builds into the same engine a second time. The test relies on the catcher from the
        // first call still being there afterwards.
        const engine::Ref<Probe> probe = AddProbe(engine);
        ScriptedSource source;
        // The journal needs the engine's sink, which is first known when the loop calls the wrap
        // hook. It is therefore created there, but lives out here so that its lines can be read
        // after the run.
        std::optional<Journal> journal;
        autoplay::PointerHooks hooks;
        hooks.source = &source;
        if (wrapped) {
            // The return type is written out so that the journal is returned by reference; a
            // deduced type would make a copy, and the lines would land in that copy.
            hooks.wrap = [&](engine::Engine& wrappedEngine,
                             autoplay::PointerSink& engineSink) -> autoplay::PointerSink& {
                EXPECT_EQ(&wrappedEngine, &engine);
                return journal.emplace(engineSink);
            };
        }
        const std::atomic<int> never{0};
        // No frame count is given and no signal comes, so the source alone can end this run.
        const HeadlessRun run = RunHeadless(engine, std::nullopt, 300, 200, never, hooks);
        EXPECT_TRUE(run.sourceDone);
        EXPECT_EQ(run.frames, 6u);  // frames 0 to 5, none after the source was done
        EXPECT_EQ(HeadlessExitCode(run, false), 0);
        EXPECT_EQ(source.asked, (std::vector<std::uint64_t>{0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(source.engineFrames, source.asked);  // the frames stepped so far
        EXPECT_EQ(probe->width, 300);
        EXPECT_EQ(probe->height, 200);
        // Queued before frame n, the events reach the game in its pointer phase, when its
        // frame count has become n + 1.
        ASSERT_TRUE(catcher);
        EXPECT_EQ(catcher->seen, (std::vector<std::string>{"down@3", "drag@4", "drag@5", "up@6"}));
        if (wrapped) {
            ASSERT_TRUE(journal);
            // The screen size travels through the wrapped sink too, once and ahead of the first
            // pointer event.
            EXPECT_EQ(journal->lines, (std::vector<std::string>{"size 300x200", "down 20",
                                                                "move 90", "move 150", "up 150"}));
        }
    }
}

// Two ways for a run to end early: the frame count is reached while the source still has events to
// give, and the source is done before anything has been played.
TEST(HeadlessLoop, TheFramesAskedForOrASourceDoneAtOnceEndTheRunFirst) {
    const std::atomic<int> never{0};
    {
        engine::Engine engine;
        ScriptedSource source;
        autoplay::PointerHooks hooks;
        hooks.source = &source;
        // Frames 0, 1 and 2 are played. The script needs frame 5 to finish, so the source is not
        // done.
        const HeadlessRun run = RunHeadless(engine, 3, 200, 200, never, hooks);
        EXPECT_EQ(run.frames, 3u);
        EXPECT_FALSE(run.sourceDone);
        EXPECT_EQ(source.asked.size(), 3u);
    }
    {
        engine::Engine engine;
        ScriptedSource source;
        // BeforeFrame would set this back to false at frame 0. That the run still ends with no
        // frames shows that Done is asked first.
        source.done = true;
        autoplay::PointerHooks hooks;
        hooks.source = &source;
        const HeadlessRun run = RunHeadless(engine, 100, 200, 200, never, hooks);
        EXPECT_EQ(run.frames, 0u);
        EXPECT_TRUE(run.sourceDone);
        EXPECT_TRUE(source.asked.empty());
        EXPECT_EQ(HeadlessExitCode(run, true), 0);
    }
}

// A signal raised during a frame does not cut that frame short: raised in frame 40, it leaves 40
// frames played and 40 updates counted.
TEST(HeadlessLoop, AStopSignalEndsTheRunBeforeTheNextFrame) {
    struct Case {
        const char* label;
        // Empty means no limit, so only the signal ends the run.
        std::optional<std::uint64_t> frames;
        int stopAt;
        int signal;
        std::uint64_t expectedFrames;
    };
    const Case cases[] = {
        {"endless, SIGINT in frame 40", std::nullopt, 40, SIGINT, 40},
        {"endless, SIGTERM in frame 1", std::nullopt, 1, SIGTERM, 1},
        {"counted, stopped early", 100, 25, SIGTERM, 25},
        {"counted, signal in the last frame", 30, 30, SIGINT, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        engine::Engine engine;
        const engine::Ref<Probe> probe = AddProbe(engine);
        std::atomic<int> stop{0};
        probe->stop = &stop;
        probe->stopAt = c.stopAt;
        probe->signal = c.signal;
        const HeadlessRun run = RunHeadless(engine, c.frames, 200, 200, stop);
        EXPECT_EQ(run.frames, c.expectedFrames);
        EXPECT_EQ(probe->updates, static_cast<int>(c.expectedFrames));
        EXPECT_NEAR(run.gameSeconds, static_cast<double>(c.expectedFrames) / 60.0, 1e-4);
        // A signal in the last counted frame comes after the work was done.
        const bool early = !c.frames || c.expectedFrames < *c.frames;
        EXPECT_EQ(run.stopSignal, early ? c.signal : 0);
    }

    engine::Engine engine;
    // A signal that is already there before the first frame gives a run of no frames, and it is
    // still reported.
    const std::atomic<int> already{SIGINT};
    const HeadlessRun none = RunHeadless(engine, std::nullopt, 200, 200, already);
    EXPECT_EQ(none.frames, 0u);
    EXPECT_EQ(none.stopSignal, SIGINT);
}

// The second argument says whether a number of frames was asked for. If it was, a signal means the
// work was cut short and the code is 128 plus the signal number: 2 for SIGINT gives 130, 15 for
// SIGTERM gives 143.
TEST(HeadlessLoop, ASignalBeforeTheFramesWereDoneIsTheExitCode) {
    HeadlessRun run;
    EXPECT_EQ(HeadlessExitCode(run, true), 0);
    EXPECT_EQ(HeadlessExitCode(run, false), 0);
    run.stopSignal = SIGINT;
    EXPECT_EQ(HeadlessExitCode(run, true), 130);
    EXPECT_EQ(HeadlessExitCode(run, false), 0);  // the way a run without --frames ends
    run.stopSignal = SIGTERM;
    EXPECT_EQ(HeadlessExitCode(run, true), 143);
}

// Throws from its update in the frames listed.
class Faulty final : public engine::Component {
public:
    void OnUpdate() override {
        // Counting comes before the throw. The other way round the counter would stay at 3 and
        // every later frame would throw as well.
        ++updates;
        if (updates == 3 || updates == 5) throw std::runtime_error("a fault of the game");
    }
    int updates = 0;
};

TEST(HeadlessLoop, FaultsOfGameCodeAreCountedAndMakeTheExitCodeThree) {
    engine::Engine engine;
    auto sink = std::make_unique<engine::RecordingLogSink>();
    // Taken before the pointer is moved into the log. The sink itself stays where it is, so the
    // reference holds for as long as the log keeps it.
    engine::RecordingLogSink& lines = *sink;
    engine.Log().SetSink(std::move(sink));
    engine::Ref<Faulty> faulty;
    engine.BuildScene(
        [&](engine::Scene& scene) { faulty = scene.CreateNode("faulty").AddComponent<Faulty>(); });
    const std::atomic<int> never{0};
    // Not const, because the fields are changed below to try other combinations without another
    // run.
    HeadlessRun run = RunHeadless(engine, 10, 200, 200, never);
    EXPECT_EQ(run.frames, 10u);  // the frames go on
    EXPECT_EQ(run.faults, 2u);
    EXPECT_TRUE(lines.Contains("a fault of the game"));
    EXPECT_EQ(HeadlessExitCode(run, true), 3);
    EXPECT_EQ(FaultsLine(run), "2 faults in game code during the run (each is logged above)");
    // Faults outrank the signal: the code is 3, not 130, whether or not a frame count was asked
    // for.
    run.stopSignal = SIGINT;  // a fault is reported even when a signal ended the run
    EXPECT_EQ(HeadlessExitCode(run, true), 3);
    EXPECT_EQ(HeadlessExitCode(run, false), 3);
    run.faults = 1;
    EXPECT_EQ(FaultsLine(run), "1 fault in game code during the run (each is logged above)");

    // A second engine with no faulty component reports none, so faults do not carry over from one
    // engine's run to another's.
    engine::Engine clean;
    EXPECT_EQ(RunHeadless(clean, 10, 200, 200, never).faults, 0u);
}

// Both times are rounded to one decimal: 20.5667 becomes 20.6 and 1.94 becomes 1.9. A signal only
// adds words in front and leaves the rest of the line as it was.
TEST(HeadlessLoop, TheSummarySaysFramesGameTimeWallTimeAndTheSignal) {
    HeadlessRun run;
    run.frames = 1234;
    run.gameSeconds = 20.5667;
    run.wallSeconds = 1.94;
    EXPECT_EQ(HeadlessSummary(run), "1234 frames: 20.6 s of game time in 1.9 s");
    run.stopSignal = SIGINT;
    EXPECT_EQ(HeadlessSummary(run),
              "stopped by SIGINT after 1234 frames: 20.6 s of game time in 1.9 s");
    run.stopSignal = SIGTERM;
    EXPECT_THAT(HeadlessSummary(run), HasSubstr("stopped by SIGTERM after 1234 frames"));
}

}  // namespace
}  // namespace app
