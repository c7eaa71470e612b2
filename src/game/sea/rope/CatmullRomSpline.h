#pragma once

#include <span>

namespace engine {
class Log;
}

namespace game::Rope {

// A smooth curve through a row of values: the uniform Catmull-Rom spline in cubic
// Hermite form (the tangent at each value is half the difference of its neighbours),
// with the first and the last value repeated at the two ends, so it passes through
// every value. The spline refers to its values and does not copy them: refreshing the
// values refreshes the curve, and the values must outlive the spline (and must not be
// moved, a vector not resized, while the spline refers to them).
class CatmullRomSpline {
public:
    CatmullRomSpline() = default;
    explicit CatmullRomSpline(std::span<const float> valuesIn) : values(valuesIn) {}

    std::span<const float> values;

    // The curve at `position`, measured in values: 0 is the first, n - 1 the last;
    // positions outside [0, n - 1] (and NaN) read the nearer end. Meant for three values
    // or more. Two values give the curve between them with both ends repeated, one value
    // that value, none 0.
    float GetValue(float position) const;

    // One segment from p1 (t = 0) to p2 (t = 1), with p0 and p3 its outer neighbours.
    static float Interpolate(float p0, float p1, float p2, float p3, float t);

    // A debugging aid: writes GetValue at -1, 3.5, 4 and 5 over the values 0, 1, 2, 3, 4
    // to the log, one debug line each.
    static void Test(engine::Log& log);
};

}  // namespace game::Rope
