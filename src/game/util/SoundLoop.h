#pragma once

#include "engine/services/Sound.h"

namespace engine {
class Engine;
}

namespace game {

// A held loop of the sound service (the spray, the bath's bubbles and hum, the sea) that
// one component keeps for as long as an action of its lasts. It remembers whether it
// holds the loop, so the owner may stop it from every place the action can end (the
// action's own end, an end sequence, the owner's OnDestroy when a scene goes) and only
// the first stop reaches the service; a loop it never started is never stopped by it.
// Main thread only, like the service. It draws nothing from the engine's generator and
// changes nothing the game reads.
class SoundLoop {
public:
    explicit constexpr SoundLoop(engine::SoundCue cue) : cue_(cue) {}

    // Starts the loop unless this holder already holds it.
    void Start(engine::Engine& engine);
    // Stops the loop if this holder holds it; otherwise does nothing.
    void Stop(engine::Engine& engine);

    bool Held() const { return held_; }
    engine::SoundCue Cue() const { return cue_; }

private:
    engine::SoundCue cue_;
    bool held_ = false;
};

}  // namespace game
