/*
 * Turns the engine's haptic pulses into motor strengths and hands them to the controller set.
 */
#include "app/ControllerHaptics.h"

#include <algorithm>

namespace app {

Rumble RumbleOf(engine::HapticPulse pulse) {
    const engine::HapticPulseShape shape = engine::ShapeOf(pulse);
    const int strength = std::clamp(shape.strength, 0, 255);
    // The clamp keeps this within 16 bits: 255 gives 65535, while 256 would wrap round to 256.
    const auto motor = static_cast<std::uint16_t>(strength * 257);
    return {motor, motor, static_cast<std::uint32_t>(std::max(shape.milliseconds, 0))};
}

void ControllerHaptics::Pulse(engine::HapticPulse pulse) {
    controllers_.Rumble(RumbleOf(pulse));
}

}  // namespace app
