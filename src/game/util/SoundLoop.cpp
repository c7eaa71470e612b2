/*
 * Passes a start or stop to the sound service only when the held flag changes, ignoring repeats.
 */
#include "game/util/SoundLoop.h"

#include "engine/runtime/Engine.h"

namespace game {

void SoundLoop::Start(engine::Engine& engine) {
    if (held_) return;
    held_ = true;
    engine.Sound().StartLoop(cue_);
}

void SoundLoop::Stop(engine::Engine& engine) {
    if (!held_) return;
    held_ = false;
    engine.Sound().StopLoop(cue_);
}

}  // namespace game
