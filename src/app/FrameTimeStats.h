#pragma once

#include <array>
#include <string_view>

namespace app {

// Frame times for the F3 overlay: averages and the worst frame over each half second,
// as one line of text. Adding a frame allocates nothing.
class FrameTimeStats {
public:
    static constexpr double kReportPeriodSeconds = 0.5;

    // One displayed frame: `frameSeconds` from the previous frame's start to this one's,
    // `stepSeconds` spent in the engine step, `drawSeconds` in drawing. `nowSeconds` is
    // the time on a steady clock. True when the text was just renewed.
    bool Add(double frameSeconds, double stepSeconds, double drawSeconds, double nowSeconds);

    // "16.7 ms, 60 fps, worst 18.2, step 0.4, draw 5.1" (times in milliseconds: the mean
    // frame, the worst frame, the mean step and draw); empty until the first half second
    // is over.
    std::string_view Text() const { return {text_.data(), length_}; }

private:
    double periodStart_ = -1.0;
    int frames_ = 0;
    double frameTotal_ = 0.0;
    double frameWorst_ = 0.0;
    double stepTotal_ = 0.0;
    double drawTotal_ = 0.0;
    std::array<char, 96> text_{};
    std::size_t length_ = 0;
};

}  // namespace app
