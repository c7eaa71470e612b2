#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "autoplay/FrameTimer.h"
#include "autoplay/PointerSource.h"

namespace engine {
class Engine;
}

namespace app {

// The length of a frame when the clock does not follow the wall clock (headless runs and
// screenshots): one of the game's 60 frames per second.
inline constexpr float kFixedFrameSeconds = 1.0f / 60.0f;

// How a headless run went.
struct HeadlessRun {
    std::uint64_t frames = 0;  // frames stepped by this run
    double gameSeconds = 0.0;  // the engine's game time at the end
    double wallSeconds = 0.0;  // how long the run took
    int stopSignal = 0;        // the signal that ended it early; 0 when none did
    std::uint64_t faults = 0;  // faults in game code the engine caught and logged, all told
    bool sourceDone = false;   // the pointer source had nothing more to do, and ended it
};

// Runs the engine with no window and no GPU: the screen is `widthPixels` x
// `heightPixels` throughout, and each frame is one Step of kFixedFrameSeconds, as fast
// as the machine goes. Runs `frames` frames, or on without end when none is given; either
// way it stops before the next frame once `stop` holds a signal number.
//
// Every pointer event and the screen's size go through one chain of sinks into the
// engine (autoplay::SinkChain: the hooks' wrapper, if any, around the engine): first the
// size, once, then before each frame the source's events, if there is a source (its
// BeforeFrame gets the engine's frame count, the frames stepped so far). A source that is
// Done stops the run before the next frame. A frame timer, when given, decides each frame's
// length (a replay's recorded lengths) and hears of each step (a recorder).
HeadlessRun RunHeadless(engine::Engine& engine, std::optional<std::uint64_t> frames,
                        int widthPixels, int heightPixels, const std::atomic<int>& stop,
                        const autoplay::PointerHooks& hooks = {},
                        autoplay::FrameTimer* timer = nullptr);

// The exit code of a headless run: 3 when game code failed (whatever else happened, so a
// fault is never lost), else 128 + the signal when one stopped it before the frames asked
// for (`framesGiven`) were done, else 0 (a run without --frames ends by a signal or when
// its pointer source is done).
int HeadlessExitCode(const HeadlessRun& run, bool framesGiven);

// "1 fault in game code during the run (each is logged above)", or "N faults ...".
std::string FaultsLine(const HeadlessRun& run);

// The summary line of a run: "1200 frames: 20.0 s of game time in 0.8 s", with "stopped by
// SIGINT after " in front when a signal ended it.
std::string HeadlessSummary(const HeadlessRun& run);

}  // namespace app
