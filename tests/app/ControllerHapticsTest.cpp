/*
 * Checks the rumble values for each pulse strength, and that pulses without a controller pass
 * without effect. RumbleOf is tested directly, so the numbers need no device.
 */
#include "app/ControllerHaptics.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(ControllerHaptics, PulsesRumbleBothMotorsAtTheirStrengthForTheirLength) {
    struct Case {
        engine::HapticPulse pulse;
        std::uint16_t motor;
        std::uint32_t milliseconds;
    };
    // The factor 257 stretches a 0 to 255 scale to 16 bits: 255 * 257 = 65535, the full strength
    // of Heavy, and 40 * 257 = 10280 for Light.
    const Case cases[] = {
        {engine::HapticPulse::Light, 40 * 257, 20},
        {engine::HapticPulse::Medium, 120 * 257, 40},
        {engine::HapticPulse::Heavy, 65535, 80},
    };
    for (const Case& c : cases) {
        const Rumble rumble = RumbleOf(c.pulse);
        EXPECT_EQ(rumble.lowFrequency, c.motor) << engine::ToString(c.pulse);
        EXPECT_EQ(rumble.highFrequency, c.motor) << engine::ToString(c.pulse);
        EXPECT_EQ(rumble.milliseconds, c.milliseconds) << engine::ToString(c.pulse);
    }
}

TEST(ControllerHaptics, WithoutAControllerPulsesDoNothing) {
    GameControllers none(false);
    EXPECT_EQ(none.Count(), 0);
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    // For an added device SDL passes an index into its device list here, not an instance id.
    added.cdevice.which = 0;
    none.HandleEvent(added);  // the subsystem is not running: nothing can be opened
    EXPECT_EQ(none.Count(), 0);

    // The three calls only have to return; the count shows that none of them opened a controller.
    ControllerHaptics haptics(none);
    haptics.Light();
    haptics.Medium();
    haptics.Heavy();
    EXPECT_EQ(none.Count(), 0);
}

}  // namespace
}  // namespace app
