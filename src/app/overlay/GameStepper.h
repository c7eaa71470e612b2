#pragma once

#include <vector>

#include "autoplay/PointerSource.h"
#include "engine/input/PointerInput.h"

namespace engine {
class Engine;
}

namespace app {

class PauseOverlay;

// What runs a frame of the game that the overlay lets run: a clock of the app's own with
// controls of its own (the live inspector's pause, single steps and time scale). Without
// one the stepper steps the engine itself.
class GameClock {
public:
    virtual ~GameClock() = default;
    // Runs the game for one frame of `seconds`, or holds it; true when the game stepped.
    virtual bool StepGame(engine::Engine& game, float seconds) = 0;
};

// Steps the game under the app's overlay, frame by frame. Each frame the app steps the
// overlay first (its clicks may pause or resume the game), then calls StepGame:
//   - the ups of the game's presses that a pause lifted go to the game's queue (through
//     `sink` when one is given);
//   - a paused game does not step at all: no hook, routine, tween, physics step or
//     animation of it runs, so nothing that advances per frame moves on;
//   - a game the overlay lets run steps through the clock given, if any, which may hold
//     it too (the overlay's pause is never lifted by it: while the overlay holds the game
//     the clock is not asked);
//   - a game that did not step in the frame before steps one frame's length (FrameSeconds),
//     not the time the pause lasted.
class GameStepper {
public:
    GameStepper();

    // The length of this frame for the overlay and the game: `wallSeconds` since the
    // frame before, or 1 / `framesPerSecond` right after a pause.
    double FrameSeconds(double wallSeconds, int framesPerSecond) const;
    // Returns whether the game stepped.
    bool StepGame(engine::Engine& game, PauseOverlay& overlay, double seconds,
                  GameClock* clock = nullptr, autoplay::PointerSink* sink = nullptr);
    bool SteppedLast() const { return steppedLast_; }

private:
    bool steppedLast_ = true;
    std::vector<engine::PointerInput> released_;
};

}  // namespace app
