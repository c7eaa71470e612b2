/*
 * Stores the cost of recent frames in a ring that overwrites its oldest entry once full. At()
 * turns an age into a slot, and the mean and the peak are read through it.
 */
#include "app/inspector/FrameHistory.h"

#include <algorithm>
#include <cassert>

namespace app::inspector {

void FrameHistory::Add(const engine::PhaseTimes& phases, double drawSeconds) {
    frames_[next_] = Frame{phases, drawSeconds};
    next_ = (next_ + 1) % kFrames;
    if (count_ < kFrames) ++count_;
}

const FrameHistory::Frame& FrameHistory::At(std::size_t index) const {
    assert(index < count_);
    // next_ is the slot written next. In a full ring with next_ at 5, index 0 gives (5 + 240 - 240
    // + 0) % 240 = 5, the oldest. Adding kFrames first keeps the unsigned subtraction from
    // wrapping.
    return frames_[(next_ + kFrames - count_ + index) % kFrames];
}

FrameHistory::Frame FrameHistory::Average() const {
    Frame mean;
    if (count_ == 0) return mean;
    for (std::size_t i = 0; i < count_; ++i) {
        const Frame& frame = At(i);
        for (std::size_t p = 0; p < engine::kEnginePhaseCount; ++p) {
            mean.phases.seconds[p] += frame.phases.seconds[p];
        }
        mean.drawSeconds += frame.drawSeconds;
    }
    const double n = static_cast<double>(count_);
    for (double& s : mean.phases.seconds) s /= n;
    mean.drawSeconds /= n;
    return mean;
}

double FrameHistory::LongestTotal() const {
    double longest = 0.0;
    for (std::size_t i = 0; i < count_; ++i) longest = std::max(longest, At(i).Total());
    return longest;
}

}  // namespace app::inspector
