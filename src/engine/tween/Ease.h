#pragma once

namespace engine {

// Easing curves. Back curves overshoot by 1.70158.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,  // the default of every tween
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InBack,
    OutBack,
    InOutBack,
};

// The eased value of normalised time t in [0, 1]; 0 at t = 0 and 1 at t = 1.
float Evaluate(Ease ease, float t);
const char* ToString(Ease ease);

}  // namespace engine
