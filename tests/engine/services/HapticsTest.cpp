/*
 * Checks the length, strength and name of each haptic pulse, and the recorder that keeps pulses in
 * memory. The recorder is given a pointer to a Time and reads it at each pulse, so the test moves
 * the clock by hand between calls.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/services/Haptics.h"

namespace engine {
namespace {

TEST(Haptics, PulseShapesAndNames) {
    struct Case {
        HapticPulse pulse;
        int milliseconds;
        int strength;
        const char* name;
    };
    // Length and strength rise together, from 20 ms at 40 to 80 ms at 255.
    const Case cases[] = {{HapticPulse::Light, 20, 40, "light"},
                          {HapticPulse::Medium, 40, 120, "medium"},
                          {HapticPulse::Heavy, 80, 255, "heavy"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HapticPulseShape shape = ShapeOf(c.pulse);
        EXPECT_EQ(shape.milliseconds, c.milliseconds);
        EXPECT_EQ(shape.strength, c.strength);
        EXPECT_STREQ(ToString(c.pulse), c.name);
    }
}

TEST(Haptics, RecordingKeepsPulsesWithTheGameTime) {
    Time clock;
    RecordingHaptics haptics(&clock);
    IHaptics& service = haptics;
    clock.time = 0.5;
    service.Light();
    clock.time = 1.25;
    service.Heavy();
    // A second pulse at the same moment is kept and not merged, so there are four entries and
    // index 2 is this one.
    service.Heavy();
    clock.time = 2.0;
    service.Medium();

    ASSERT_EQ(haptics.Pulses().size(), 4u);
    EXPECT_EQ(haptics.Pulses()[0].pulse, HapticPulse::Light);
    EXPECT_DOUBLE_EQ(haptics.Pulses()[0].time, 0.5);
    EXPECT_DOUBLE_EQ(haptics.Pulses()[2].time, 1.25);
    EXPECT_EQ(haptics.Pulses()[3].pulse, HapticPulse::Medium);
    EXPECT_DOUBLE_EQ(haptics.Pulses()[3].time, 2.0);
    EXPECT_EQ(haptics.Count(HapticPulse::Light), 1);
    EXPECT_EQ(haptics.Count(HapticPulse::Medium), 1);
    EXPECT_EQ(haptics.Count(HapticPulse::Heavy), 2);

    haptics.Clear();
    EXPECT_TRUE(haptics.Pulses().empty());
    // Count must fall back to zero together with the list.
    EXPECT_EQ(haptics.Count(HapticPulse::Heavy), 0);
}

TEST(Haptics, RecordingWithoutAClockStampsZero) {
    // Without a clock there is no time to read, so the stamp is 0.0.
    RecordingHaptics haptics;
    haptics.Medium();
    ASSERT_EQ(haptics.Pulses().size(), 1u);
    EXPECT_EQ(haptics.Pulses()[0].time, 0.0);
}

}  // namespace
}  // namespace engine
