#pragma once

namespace app {

// Keeps frames to a target rate by a schedule of frame starts, so the waits of one frame
// make up for the jitter of the one before and the rate does not drift. A frame that
// ran late by more than one whole period restarts the schedule at once rather than
// rushing through frames to catch up. Times are seconds on any steady clock.
class FramePacer {
public:
    static constexpr int kDefaultFramesPerSecond = 60;  // when the game asks for none

    // The first frame starts now.
    void Start(double nowSeconds);

    // Called when a frame's work is done: seconds to wait before the next frame starts
    // (0 when it is late). A rate of 0 or less means the default rate.
    double WaitSeconds(double nowSeconds, int framesPerSecond);

private:
    double nextStart_ = 0.0;
    bool started_ = false;
};

}  // namespace app
