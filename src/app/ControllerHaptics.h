#pragma once

#include "app/GameControllers.h"
#include "engine/services/Haptics.h"

namespace app {

// The rumble for one of the game's pulses: both motors at the pulse's strength scaled
// from 0-255 to 0-65535 (strength * 257), for the pulse's length.
Rumble RumbleOf(engine::HapticPulse pulse);

// The haptics service on the desktop: each pulse rumbles every attached game controller.
// Without a controller a pulse does nothing. Holds the app's controller set by
// reference; the app keeps that set alive longer than the engine that owns this.
class ControllerHaptics final : public engine::IHaptics {
public:
    explicit ControllerHaptics(GameControllers& controllers) : controllers_(controllers) {}
    void Pulse(engine::HapticPulse pulse) override;

private:
    GameControllers& controllers_;
};

}  // namespace app
