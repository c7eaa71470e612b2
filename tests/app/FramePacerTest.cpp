#include "app/FramePacer.h"

#include <gtest/gtest.h>

namespace app {
namespace {

constexpr double kPeriod = 1.0 / 60.0;

TEST(FramePacer, WaitsOutTheRestOfEachPeriodAndMakesUpForOversleeping) {
    FramePacer pacer;
    double now = 10.0;
    pacer.Start(now);
    double overslept = 0.0;
    for (int frame = 1; frame <= 600; ++frame) {
        now += 0.004;  // the frame's work
        const double wait = pacer.WaitSeconds(now, 60);
        EXPECT_NEAR(wait, kPeriod - 0.004 - overslept, 1e-9) << frame;
        overslept = frame % 2 == 1 ? 0.001 : 0.0;  // every other sleep runs a millisecond long
        now += wait + overslept;
    }
    // Six hundred frames took ten seconds: no drift.
    EXPECT_NEAR(now - 10.0, 600 * kPeriod, 1e-6);
}

TEST(FramePacer, ALateFrameWaitsNothingAndALongStallRestartsTheSchedule) {
    FramePacer pacer;
    pacer.Start(0.0);
    // Late by less than a period: no wait, and the next frame catches up.
    EXPECT_EQ(pacer.WaitSeconds(0.025, 60), 0.0);
    EXPECT_NEAR(pacer.WaitSeconds(0.030, 60), 2 * kPeriod - 0.030, 1e-9);

    // A stall of a second: the frames after it are spaced normally, not rushed.
    EXPECT_EQ(pacer.WaitSeconds(1.0, 60), 0.0);
    EXPECT_NEAR(pacer.WaitSeconds(1.004, 60), kPeriod - 0.004, 1e-9);
}

TEST(FramePacer, FollowsTheRateAskedForAndDefaultsToSixty) {
    FramePacer pacer;
    pacer.Start(0.0);
    EXPECT_NEAR(pacer.WaitSeconds(0.0, 30), 1.0 / 30.0, 1e-9);
    FramePacer unset;
    unset.Start(0.0);
    EXPECT_NEAR(unset.WaitSeconds(0.0, -1), kPeriod, 1e-9);
    FramePacer unstarted;  // the first call starts the schedule
    EXPECT_NEAR(unstarted.WaitSeconds(5.0, 0), kPeriod, 1e-9);
}

}  // namespace
}  // namespace app
