#include "app/FrameTimeStats.h"

#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

// Frame lengths are binary fractions of a second so that sums are exact.
TEST(FrameTimeStats, ReportsAveragesAndTheWorstFrameEveryHalfSecond) {
    FrameTimeStats stats;
    EXPECT_TRUE(stats.Text().empty());
    double now = 0.0;
    int frames = 0;
    bool renewed = false;
    while (!renewed) {
        ++frames;
        const double frame = frames % 8 == 0 ? 3.0 / 64.0 : 1.0 / 64.0;
        now += frame;
        renewed = stats.Add(frame, 0.002, 0.006, now);
        if (!renewed) {
            EXPECT_TRUE(stats.Text().empty());
        }
    }
    EXPECT_EQ(frames, 26);  // 23 frames of 1/64 s and 3 of 3/64 s: half a second
    EXPECT_EQ(std::string(stats.Text()), "19.2 ms, 52 fps, worst 46.9, step 2.0, draw 6.0");

    // The next half second starts afresh.
    frames = 0;
    renewed = false;
    while (!renewed) {
        ++frames;
        now += 1.0 / 16.0;
        renewed = stats.Add(1.0 / 16.0, 0.001, 0.001, now);
    }
    EXPECT_EQ(frames, 8);
    EXPECT_EQ(std::string(stats.Text()), "62.5 ms, 16 fps, worst 62.5, step 1.0, draw 1.0");
}

}  // namespace
}  // namespace app
