#include "app/overlay/GameStepper.h"

#include "app/overlay/PauseOverlay.h"
#include "engine/runtime/Engine.h"

namespace app {

GameStepper::GameStepper() {
    released_.reserve(8);
}

double GameStepper::FrameSeconds(double wallSeconds, int framesPerSecond) const {
    if (steppedLast_ || framesPerSecond <= 0) return wallSeconds;
    return 1.0 / framesPerSecond;
}

bool GameStepper::StepGame(engine::Engine& game, PauseOverlay& overlay, double seconds) {
    overlay.TakeGameReleases(released_);
    for (const engine::PointerInput& input : released_) game.QueuePointer(input);
    released_.clear();
    steppedLast_ = !overlay.GamePaused();
    if (steppedLast_) game.Step(static_cast<float>(seconds));
    return steppedLast_;
}

}  // namespace app
