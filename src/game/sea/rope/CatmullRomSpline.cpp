/*
 * Evaluates the curve by clamping the position, taking its whole part as the segment and its
 * remainder as t, and leaving the cubic itself to Interpolate.
 */
#include "game/sea/rope/CatmullRomSpline.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/services/Log.h"

namespace game::Rope {

float CatmullRomSpline::Interpolate(float p0, float p1, float p2, float p3, float t) {
    const float m1 = (p2 - p0) * 0.5f;
    const float m2 = (p3 - p1) * 0.5f;
    const float t2 = t * t;
    const float t3 = t2 * t;
    return p1 + m1 * t + (3.0f * p2 - 3.0f * p1 - 2.0f * m1 - m2) * t2 +
           (2.0f * p1 - 2.0f * p2 + m1 + m2) * t3;
}

float CatmullRomSpline::GetValue(float position) const {
    const std::size_t n = values.size();
    if (n == 0) return 0.0f;
    if (n == 1) return values[0];

    const float last = static_cast<float>(n - 1);
    float x = position;
    if (!(x >= 0.0f)) x = 0.0f;  // below the first value, or NaN
    if (x > last) x = last;

    // Two values need their own case: the branch for i == 0 would read values[2].
    if (n == 2) return Interpolate(values[0], values[0], values[1], values[1], x);

    const auto i = static_cast<std::size_t>(std::floor(x));
    if (i == 0) return Interpolate(values[0], values[0], values[1], values[2], x);
    // With the values 0 to 4, position 3.5 gives i = 3, which is not below n - 2 = 3, so the last
    // segment is read at t = 0.5: the neighbours 2, 3, 4, 4 give 3.5625. Position 4 lands there
    // too, with t = 1.
    if (i < n - 2) {
        return Interpolate(values[i - 1], values[i], values[i + 1], values[i + 2],
                           x - static_cast<float>(i));
    }
    // The last segment, which also takes the last value itself.
    return Interpolate(values[n - 3], values[n - 2], values[n - 1], values[n - 1],
                       x - static_cast<float>(n - 2));
}

void CatmullRomSpline::Test(engine::Log& log) {
    static constexpr std::array<float, 5> kValues{0.0f, 1.0f, 2.0f, 3.0f, 4.0f};
    const CatmullRomSpline spline(kValues);
    for (const float position : {-1.0f, 3.5f, 4.0f, 5.0f}) {
        log.Debug("CatmullRomSpline.GetValue(" + std::to_string(position) +
                  ") = " + std::to_string(spline.GetValue(position)));
    }
}

}  // namespace game::Rope
