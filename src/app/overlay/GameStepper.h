#pragma once

#include <vector>

#include "engine/input/PointerInput.h"

namespace engine {
class Engine;
}

namespace app {

class PauseOverlay;

// Steps the game under the app's overlay, frame by frame. Each frame the app steps the
// overlay first (its clicks may pause or resume the game), then calls StepGame:
//   - the ups of the game's presses that a pause lifted go to the game's queue;
//   - a paused game does not step at all: no hook, routine, tween, physics step or
//     animation of it runs, so nothing that advances per frame moves on;
//   - a game that did not step in the frame before steps one frame's length (FrameSeconds),
//     not the time the pause lasted.
class GameStepper {
public:
    GameStepper();

    // The length of this frame for the overlay and the game: `wallSeconds` since the
    // frame before, or 1 / `framesPerSecond` right after a pause.
    double FrameSeconds(double wallSeconds, int framesPerSecond) const;
    // Returns whether the game stepped.
    bool StepGame(engine::Engine& game, PauseOverlay& overlay, double seconds);
    bool SteppedLast() const { return steppedLast_; }

private:
    bool steppedLast_ = true;
    std::vector<engine::PointerInput> released_;
};

}  // namespace app
