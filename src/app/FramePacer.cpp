/*
 * Plans frame starts one period apart and returns the time left until the next.
 */
#include "app/FramePacer.h"

namespace app {

void FramePacer::Start(double nowSeconds) {
    nextStart_ = nowSeconds;
    started_ = true;
}

double FramePacer::WaitSeconds(double nowSeconds, int framesPerSecond) {
    if (!started_) Start(nowSeconds);
    const int rate = framesPerSecond > 0 ? framesPerSecond : kDefaultFramesPerSecond;
    const double period = 1.0 / static_cast<double>(rate);
    nextStart_ += period;
    // At 50 fps a start planned for 1.00 s stands at 1.01 s but moves to now at 1.03 s.
    if (nextStart_ < nowSeconds - period) nextStart_ = nowSeconds;
    return nextStart_ > nowSeconds ? nextStart_ - nowSeconds : 0.0;
}

}  // namespace app
