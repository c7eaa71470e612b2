/*
 * Checks a Catmull-Rom spline over plain numbers, where value k sits at position k and GetValue
 * works from the values around the position. Results worked out by hand come first, then the
 * general properties: the curve passes through its values, joins segments smoothly and reads the
 * caller's vector in place. Short inputs, the one-segment Interpolate and the log output of Test
 * follow. The tests share no state.
 */
#include "game/sea/rope/CatmullRomSpline.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/Log.h"

namespace game::Rope {
namespace {

TEST(CatmullRomSpline, ValuesOnZeroToFour) {
    const std::vector<float> values{0, 1, 2, 3, 4};
    const CatmullRomSpline spline(values);
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float position;
        float expected;
    };
    // At 3.5 the four values are 2, 3, 4, 4, so the tangents are (4 - 2) / 2 = 1 and (4 - 3) / 2 =
    // 0.5, and the middle is 3.5 + (1 - 0.5) / 8 = 57/16.
    const Case cases[] = {
        {-1.0f, 0.0f},  // before the first value: the first
        {0.0f, 0.0f},
        {0.5f, 7.0f / 16.0f},  // the first segment repeats the first value
        {1.0f, 1.0f},
        {1.5f, 1.5f},
        {2.25f, 2.25f},  // a middle segment of evenly spaced values is straight
        {3.0f, 3.0f},
        {3.5f, 57.0f / 16.0f},  // the last segment repeats the last value
        {4.0f, 4.0f},
        {5.0f, 4.0f},  // past the last value: the last
        {inf, 4.0f},
        {-inf, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(spline.GetValue(c.position), c.expected) << "at " << c.position;
    }
}

TEST(CatmullRomSpline, PassesThroughEveryValueAndJoinsSegmentsSmoothly) {
    const std::vector<float> values{3, -1, 4, 1, -5, 9};
    const CatmullRomSpline spline(values);
    for (std::size_t k = 0; k < values.size(); ++k) {
        EXPECT_FLOAT_EQ(spline.GetValue(static_cast<float>(k)), values[k]) << "value " << k;
    }
    // No step and no kink where two segments meet.
    constexpr float kEps = 1e-3f;
    // The end values are left out because they have a neighbour on one side only. The tolerances
    // cover the curve's own bend within kEps: at value 4 the tangent is (9 + -1 * 1) / 2 = 4, and
    // the slope measured to its right is about 4.027.
    for (int k = 1; k + 1 < static_cast<int>(values.size()); ++k) {
        const auto at = static_cast<float>(k);
        const float left = spline.GetValue(at - kEps);
        const float right = spline.GetValue(at + kEps);
        EXPECT_NEAR(left, right, 0.05f) << "join " << k;
        const float slopeLeft = (spline.GetValue(at) - spline.GetValue(at - kEps)) / kEps;
        const float slopeRight = (spline.GetValue(at + kEps) - spline.GetValue(at)) / kEps;
        EXPECT_NEAR(slopeLeft, slopeRight, 0.1f) << "join " << k;
        // The tangent at a value is half the difference of its neighbours.
        EXPECT_NEAR(slopeRight, (values[k + 1] - values[k - 1]) * 0.5f, 0.1f) << "join " << k;
    }
}

TEST(CatmullRomSpline, RefersToItsValuesWithoutCopying) {
    std::vector<float> values{0, 1, 2, 3};
    const CatmullRomSpline spline(values);
    EXPECT_FLOAT_EQ(spline.GetValue(2.0f), 2.0f);
    // Overwriting an element keeps the vector's storage, so the spline must see the new number. It
    // also means that the vector has to outlive the spline.
    values[2] = 10.0f;
    EXPECT_FLOAT_EQ(spline.GetValue(2.0f), 10.0f);
}

TEST(CatmullRomSpline, FewerThanThreeValuesReadNothingOutside) {
    const std::vector<float> none;
    EXPECT_EQ(CatmullRomSpline(none).GetValue(0.5f), 0.0f);
    const std::vector<float> one{5};
    EXPECT_EQ(CatmullRomSpline(one).GetValue(-1.0f), 5.0f);
    EXPECT_EQ(CatmullRomSpline(one).GetValue(3.0f), 5.0f);
    // With the end values repeated, the segment is 1, 1, 3, 3: both tangents are 1 and cancel in
    // the middle, which gives 2.
    const std::vector<float> two{1, 3};
    const CatmullRomSpline line(two);
    EXPECT_FLOAT_EQ(line.GetValue(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(line.GetValue(0.5f), 2.0f);
    EXPECT_FLOAT_EQ(line.GetValue(1.0f), 3.0f);
    EXPECT_FLOAT_EQ(line.GetValue(9.0f), 3.0f);
}

TEST(CatmullRomSpline, InterpolateRunsFromTheSecondToTheThirdValue) {
    EXPECT_EQ(CatmullRomSpline::Interpolate(7, 2, 5, -4, 0.0f), 2.0f);
    EXPECT_FLOAT_EQ(CatmullRomSpline::Interpolate(7, 2, 5, -4, 1.0f), 5.0f);
    // m1 = (5 - 7) / 2 = -1, m2 = (-4 - 2) / 2 = -3:
    // 2 - 0.5 + (15 - 6 + 2 + 3) / 4 + (4 - 10 - 1 - 3) / 8 = 3.75
    EXPECT_FLOAT_EQ(CatmullRomSpline::Interpolate(7, 2, 5, -4, 0.5f), 3.75f);
}

TEST(CatmullRomSpline, TestWritesFourValuesToTheLog) {
    auto sink = std::make_unique<engine::RecordingLogSink>();
    // The reference is taken before the sink is moved into the log. Moving the unique_ptr leaves
    // the sink where it is, so the reference holds as long as the log keeps it.
    engine::RecordingLogSink& lines = *sink;
    engine::Log log(std::move(sink));
    CatmullRomSpline::Test(log);
    ASSERT_EQ(lines.Lines().size(), 4u);
    EXPECT_EQ(lines.Lines()[0].level, engine::LogLevel::Debug);
    EXPECT_NE(lines.Lines()[0].text.find("= 0.000000"), std::string::npos);
    EXPECT_NE(lines.Lines()[1].text.find("= 3.562500"), std::string::npos);
    EXPECT_NE(lines.Lines()[2].text.find("= 4.000000"), std::string::npos);
    EXPECT_NE(lines.Lines()[3].text.find("= 4.000000"), std::string::npos);
}

}  // namespace
}  // namespace game::Rope
