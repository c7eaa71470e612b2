/*
 * Sums frame, step and draw times until a period is over, then writes their means into a fixed
 * buffer and starts again from zero.
 */
#include "app/FrameTimeStats.h"

#include <algorithm>
#include <cstdio>

namespace app {

bool FrameTimeStats::Add(double frameSeconds, double stepSeconds, double drawSeconds,
                         double nowSeconds) {
    // Negative means no frame was added yet; the first period is dated back to that frame's start.
    if (periodStart_ < 0.0) periodStart_ = nowSeconds - frameSeconds;
    ++frames_;
    frameTotal_ += frameSeconds;
    frameWorst_ = std::max(frameWorst_, frameSeconds);
    stepTotal_ += stepSeconds;
    drawTotal_ += drawSeconds;
    if (nowSeconds - periodStart_ < kReportPeriodSeconds) return false;

    const double n = static_cast<double>(frames_);
    const double frameMs = 1000.0 * frameTotal_ / n;
    const double fps = frameTotal_ > 0.0 ? n / frameTotal_ : 0.0;
    const int written = std::snprintf(
        text_.data(), text_.size(), "%.1f ms, %.0f fps, worst %.1f, step %.1f, draw %.1f", frameMs,
        fps, 1000.0 * frameWorst_, 1000.0 * stepTotal_ / n, 1000.0 * drawTotal_ / n);
    // snprintf returns the untruncated length, so a cut line counts as 95 characters and a failure
    // as empty text.
    length_ = written < 0 ? 0 : std::min(static_cast<std::size_t>(written), text_.size() - 1);

    periodStart_ = nowSeconds;
    frames_ = 0;
    frameTotal_ = frameWorst_ = stepTotal_ = drawTotal_ = 0.0;
    return true;
}

}  // namespace app
