/*
 * Passes on the ups the overlay made for lifted presses, then steps the game or holds it, and
 * remembers which, so the next frame's length can be chosen.
 */
#include "app/overlay/GameStepper.h"

#include "app/overlay/PauseOverlay.h"
#include "engine/runtime/Engine.h"

namespace app {

GameStepper::GameStepper() {
    released_.reserve(8);
}

double GameStepper::FrameSeconds(double wallSeconds, int framesPerSecond) const {
    // At 60 frames per second a resumed game gets 1/60 s; a rate of 0 or less falls back to the
    // wall time.
    if (steppedLast_ || framesPerSecond <= 0) return wallSeconds;
    return 1.0 / framesPerSecond;
}

bool GameStepper::StepGame(engine::Engine& game, PauseOverlay& overlay, double seconds,
                           GameClock* clock, autoplay::PointerSink* sink) {
    overlay.TakeGameReleases(released_);
    for (const engine::PointerInput& input : released_) {
        if (sink != nullptr) {
            sink->Queue(input);
        } else {
            game.QueuePointer(input);
        }
    }
    // TakeGameReleases appends, so ups left here would be sent again next frame.
    released_.clear();
    if (overlay.GamePaused()) {
        steppedLast_ = false;
    } else if (clock != nullptr) {
        steppedLast_ = clock->StepGame(game, static_cast<float>(seconds));
    } else {
        game.Step(static_cast<float>(seconds));
        steppedLast_ = true;
    }
    return steppedLast_;
}

}  // namespace app
