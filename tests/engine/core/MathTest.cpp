/*
 * Checks the engine's math functions for rotations, scalars and HTML colour texts, mostly by
 * running tables of inputs through one function and comparing the results with expected values.
 * Helpers at the top compare vectors, rotations and wrapped angles, and build rotation matrices
 * straight from sine and cosine. Those matrices are the independent reference for EulerToQuat. The
 * later rotation tests then take many of their expected values from EulerToQuat, directly or
 * through Yaw, so if the Euler tests fail, look at them first. The tests share no mutable state
 * and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {
namespace {

constexpr float kVecTol = 1e-5f;
// Angles need a looser tolerance than unit vectors. Floats just below 360 are about 3e-5 apart, so
// kVecTol would demand bit-exact angles there.
constexpr float kDegTol = 1e-3f;

std::string Describe(Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
           ")";
}

// Uses EXPECT rather than ASSERT, so all three components are reported and the calling loop goes
// on to its next row. A NaN component fails too, because it is not near anything.
void ExpectVec(Vec3 actual, Vec3 expected, float tol = kVecTol) {
    EXPECT_NEAR(actual.x, expected.x, tol) << Describe(actual) << " vs " << Describe(expected);
    EXPECT_NEAR(actual.y, expected.y, tol) << Describe(actual) << " vs " << Describe(expected);
    EXPECT_NEAR(actual.z, expected.z, tol) << Describe(actual) << " vs " << Describe(expected);
}

// Rotation matrices by the right-hand rule, built by rows so they read as written.
glm::mat3 FromRows(Vec3 r0, Vec3 r1, Vec3 r2) {
    // The glm::mat3 constructor takes its three vectors as columns, so the transpose is what turns
    // r0, r1 and r2 into rows. Without it each matrix below would be its own inverse and turn the
    // other way.
    return glm::transpose(glm::mat3(r0, r1, r2));
}

// Leaves X alone. At 90 degrees c is 0 and s is 1, so forward (0, 0, 1) picks out the third column
// (0, -s, c) and becomes (0, -1, 0): positive pitch looks down.
glm::mat3 RotX(float degrees) {
    const float c = std::cos(glm::radians(degrees)), s = std::sin(glm::radians(degrees));
    return FromRows({1, 0, 0}, {0, c, -s}, {0, s, c});
}
// Leaves Y alone. At 90 degrees forward (0, 0, 1) becomes (s, 0, c) = (1, 0, 0), so positive yaw
// turns to the right.
glm::mat3 RotY(float degrees) {
    const float c = std::cos(glm::radians(degrees)), s = std::sin(glm::radians(degrees));
    return FromRows({c, 0, s}, {0, 1, 0}, {-s, 0, c});
}
// Leaves Z alone. At 90 degrees right (1, 0, 0) becomes (c, s, 0) = (0, 1, 0), so positive roll
// lifts the right side.
glm::mat3 RotZ(float degrees) {
    const float c = std::cos(glm::radians(degrees)), s = std::sin(glm::radians(degrees));
    return FromRows({c, -s, 0}, {s, c, 0}, {0, 0, 1});
}

// The same rotation, judged by where it sends the three axes (so q and -q agree).
void ExpectSameRotation(Quat actual, Quat expected, float tol = 1e-4f) {
    // A rotation is linear, so agreeing on the three basis axes means agreeing on every vector.
    for (Vec3 axis : {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)}) {
        ExpectVec(actual * axis, expected * axis, tol);
    }
}

// Same check as ExpectSameRotation, but against a matrix, so the expected side does not go through
// any quaternion code.
void ExpectRotationMatches(Quat actual, const glm::mat3& expected, float tol = 1e-4f) {
    for (Vec3 axis : {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)}) {
        ExpectVec(actual * axis, expected * axis, tol);
    }
}

// Distance between two angles in degrees, ignoring whole turns.
float CircularDistance(float a, float b) {
    // std::remainder gives a value from -180 to 180, so 359.9995 against 0 yields -0.0005 and a
    // distance of 0.0005. The subtraction is done in double so that it adds no float rounding of
    // its own.
    return std::abs(
        static_cast<float>(std::remainder(static_cast<double>(a) - static_cast<double>(b), 360.0)));
}

// Needed beside CircularDistance, which treats 360 and 0 as equal and so cannot notice a result
// that was left unwrapped. NaN fails both comparisons.
void ExpectEulerInRange(Vec3 euler) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(euler[i], 0.0f) << Describe(euler);
        EXPECT_LT(euler[i], 360.0f) << Describe(euler);
    }
}

// Goes through EulerToQuat, so an expected value written with Yaw is only as good as that
// function.
Quat Yaw(float degrees) {
    return EulerToQuat({0, degrees, 0});
}

// ---------------------------------------------------------------------------------------
// Euler angles

TEST(MathEuler, SingleAxisRotationsFollowTheAxesConvention) {
    struct Case {
        Vec3 euler;
        Vec3 input;
        Vec3 expected;
    };
    const Case cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},    // yaw right: forward turns to right
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // pitch down: forward turns to down
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},    // roll: right turns to up
        {{0, -90, 0}, {0, 0, 1}, {-1, 0, 0}},  //
        {{0, 180, 0}, {1, 0, 0}, {-1, 0, 0}},  //
    };
    for (const Case& c : cases) {
        // The trace adds the input to any failure message in this scope, which is how a failing
        // row is told apart from its neighbours.
        SCOPED_TRACE(Describe(c.euler));
        ExpectVec(EulerToQuat(c.euler) * c.input, c.expected);
    }
}

TEST(MathEuler, ComposesYawOfPitchOfRoll) {
    // The rows mix negative angles, a pitch of exactly 90 and angles beyond a whole turn. Only the
    // forward conversion is tested, so angles that could not be read back uniquely are fine here.
    const Vec3 table[] = {
        {10, 20, 30},  {90, 90, 0},   {-30, -45, -10},  {45, 200, 300},
        {170, 10, 80}, {-89, 123, 5}, {720, 400, -370}, {33.3f, 271.7f, 359.9f},
    };
    for (Vec3 e : table) {
        SCOPED_TRACE(Describe(e));
        // With column vectors the rightmost matrix acts first: roll, then pitch, then yaw.
        // Changing the order of the factors changes the convention being tested.
        ExpectRotationMatches(EulerToQuat(e), RotY(e.y) * RotX(e.x) * RotZ(e.z));
    }
}

TEST(MathEuler, PitchIsAppliedBeforeYaw) {
    const Quat q = EulerToQuat({90, 90, 0});
    // Ry(90) * Rx(90): forward pitches down and stays down; right yaws to back.
    ExpectVec(q * Vec3(0, 0, 1), {0, -1, 0});
    // Pitch turns about X and leaves right where it is, then yaw sends it to (c, 0, -s) = (0, 0,
    // -1).
    ExpectVec(q * Vec3(1, 0, 0), {0, 0, -1});
    // The other order, Rx(90) * Ry(90), would send forward to right.
    const Vec3 otherOrder = RotX(90) * RotY(90) * Vec3(0, 0, 1);
    // RotY(90) takes forward to (1, 0, 0), which lies on the X axis, so the RotX(90) that follows
    // cannot move it.
    ExpectVec(otherOrder, {1, 0, 0});
    // The two results are (0, -1, 0) and (1, 0, 0), about 1.41 apart, so the two orders cannot be
    // confused within the tolerance.
    EXPECT_GT(glm::length(q * Vec3(0, 0, 1) - otherOrder), 1.0f);
}

TEST(MathEuler, ReadsBackTheAnglesThatMadeTheRotation) {
    // Pitch strictly between -90 and 90 makes the angles unique; the read-back is the
    // same angles wrapped into [0, 360).
    struct Case {
        Vec3 euler;
        Vec3 expected;
    };
    // Wrapping works on each angle by itself: in {20, 750, -375} the yaw is 750 - 720 = 30 and the
    // roll is -375 + 720 = 345.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-30, -45, -10}, {330, 315, 350}},
        {{45, 200, 300}, {45, 200, 300}},  // yaw and roll come out negative before wrapping
        {{-80, 359, 1}, {280, 359, 1}},
        {{0, 180, 0}, {0, 180, 0}},
        {{0, 0, 180}, {0, 0, 180}},
        {{89, 10, 20}, {89, 10, 20}},
        {{-89.5f, 123, 250}, {270.5f, 123, 250}},
        {{20, 750, -375}, {20, 30, 345}},
        {{5, 90, 270}, {5, 90, 270}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.euler));
        const Vec3 back = QuatToEuler(EulerToQuat(c.euler));
        ExpectEulerInRange(back);
        for (int i = 0; i < 3; ++i) {
            // Compared around the circle, because an expected 0 may come back as a value just
            // under 360 through rounding.
            EXPECT_LT(CircularDistance(back[i], c.expected[i]), kDegTol) << Describe(back);
        }
    }
}

TEST(MathEuler, PitchBeyondNinetyReadsBackTheSameRotation) {
    // Beyond 90 degrees the original angles cannot be expected back. {120, 30, 40} is the same
    // rotation as {60, 210, 220}: the pitch is mirrored to 180 - 120, and yaw and roll each gain
    // half a turn. So the test compares rotations, not angles.
    const Vec3 table[] = {{120, 30, 40}, {200, 10, 10}, {-100, -50, 70}, {180, 0, 0}, {91, 1, 2}};
    for (Vec3 e : table) {
        SCOPED_TRACE(Describe(e));
        const Quat q = EulerToQuat(e);
        const Vec3 back = QuatToEuler(q);
        ExpectEulerInRange(back);
        // A pitch from -90 to 90 wraps to either 0 to 90 or 270 to 360, so anything between 90 and
        // 270 means the wrong one of the two solutions was picked.
        EXPECT_TRUE(back.x <= 90.0f + kDegTol || back.x >= 270.0f - kDegTol) << Describe(back);
        ExpectSameRotation(EulerToQuat(back), q);
    }
}

TEST(MathEuler, GimbalLockReadsRollZeroAndKeepsTheRotation) {
    struct Case {
        Vec3 euler;
        float pitch;  // expected read-back pitch
    };
    // At a pitch of 90 or -90 yaw and roll turn about the same line, so only their combination is
    // fixed. With roll read as 0, {90, 30, 20} comes to a yaw of 30 - 20 = 10, while {-90, 30, 20}
    // comes to 30 + 20 = 50.
    const Case cases[] = {
        {{90, 30, 20}, 90},     {{-90, 30, 20}, 270}, {{90, 0, 45}, 90},
        {{270, 200, 100}, 270}, {{90, -10, 350}, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.euler));
        const Quat q = EulerToQuat(c.euler);
        const Vec3 back = QuatToEuler(q);
        ExpectEulerInRange(back);
        EXPECT_LT(CircularDistance(back.x, c.pitch), kDegTol) << Describe(back);
        // Exact on purpose: roll has to be set to zero, not merely computed as something small.
        // Yaw is covered by the rotation check on the next line.
        EXPECT_EQ(back.z, 0.0f) << Describe(back);
        ExpectSameRotation(EulerToQuat(back), q);
    }
}

TEST(MathEuler, ReadBackJustBelowZeroStaysBelow360) {
    // Each of these reads a tiny negative angle that lands on 360 when rounded to float.
    const Quat table[] = {
        Quat(1.0f, -1e-9f, 0.0f, 0.0f),        Quat(1.0f, 0.0f, -1e-9f, 0.0f),
        Quat(1.0f, 0.0f, 0.0f, -1e-9f),        Quat(1.0f, 1e-9f, -1e-9f, -1e-9f),
        EulerToQuat({-1e-6f, -1e-6f, -1e-6f}),
    };
    for (Quat q : table) {
        const Vec3 back = QuatToEuler(q);
        // A component of -1e-9 is a turn of roughly -1.1e-7 degrees. Floats just under 360 are
        // about 3e-5 apart, so adding 360 gives 360 itself, which the range check rejects.
        ExpectEulerInRange(back);
        for (int i = 0; i < 3; ++i) EXPECT_LT(CircularDistance(back[i], 0.0f), kDegTol);
    }
}

// ---------------------------------------------------------------------------------------
// Rotations

TEST(MathAngleAxis, RotatesAboutAnAxisOfAnyLength) {
    ExpectSameRotation(AngleAxis(90, {0, 5, 0}), Yaw(90));
    // Negating both the angle and the axis cancels out: -30 degrees about -Z is +30 about +Z. The
    // length of 0.1 must not scale the angle.
    ExpectSameRotation(AngleAxis(-30, {0, 0, -0.1f}), EulerToQuat({0, 0, 30}));
    // A zero axis has no direction to normalise, and the expected answer is no rotation rather
    // than NaN.
    ExpectSameRotation(AngleAxis(45, {0, 0, 0}), kIdentityQuat);
}

TEST(MathLookRotation, PointsForwardAlongTheDirectionAndUpTowardsUp) {
    struct Case {
        Vec3 forward;
        Vec3 up;
        Quat expected;
    };
    // Neither vector has to be unit length. In {0, 0, 1} with up {1, 1, 0}, up leans 45 degrees to
    // the right, which is a roll of -45. A zero forward gives the identity.
    const Case cases[] = {
        {{0, 0, 1}, {0, 1, 0}, kIdentityQuat},
        {{0, 0, 5}, {0, 3, 0}, kIdentityQuat},
        {{1, 0, 0}, {0, 1, 0}, Yaw(90)},
        {{0, 0, -1}, {0, 1, 0}, Yaw(180)},
        {{1, 0, 1}, {0, 1, 0}, Yaw(45)},
        {{0, -1, 1}, {0, 1, 0}, EulerToQuat({45, 0, 0})},
        {{1, -1, 0}, {0, 1, 0}, EulerToQuat({45, 90, 0})},
        {{0, 0, 1}, {1, 1, 0}, EulerToQuat({0, 0, -45})},
        {{0, 1, 0}, {0, 0, -1}, EulerToQuat({-90, 0, 0})},
        {{0, 0, 1}, {0, 1, 0.7f}, kIdentityQuat},  // up is orthogonalised against forward
        {{0, 0, 0}, {0, 1, 0}, kIdentityQuat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.forward) + " up " + Describe(c.up));
        ExpectSameRotation(LookRotation(c.forward, c.up), c.expected);
    }
}

TEST(MathLookRotation, LookingUpWithBackUpMapsForwardToUp) {
    // Checks the mapped axes directly, so this case does not lean on EulerToQuat for its expected
    // value.
    const Quat q = LookRotation({0, 1, 0}, {0, 0, -1});
    ExpectVec(q * Vec3(0, 0, 1), {0, 1, 0});
    ExpectVec(q * Vec3(0, 1, 0), {0, 0, -1});
}

TEST(MathLookRotation, UpParallelToForwardStillFacesForward) {
    struct Case {
        Vec3 forward;
        Vec3 up;
    };
    // Up gives no usable sideways direction here, being parallel, opposite or zero, so the cross
    // product with forward vanishes. Which roll is chosen instead is left open: the checks ask
    // only for a unit quaternion, the right forward and an up perpendicular to it.
    const Case cases[] = {
        {{0, 0, 1}, {0, 0, 1}},  {{0, 0, 1}, {0, 0, -2}}, {{0, 1, 0}, {0, 1, 0}},
        {{0, -1, 0}, {0, 2, 0}}, {{1, 0, 0}, {-3, 0, 0}}, {{1, 2, 3}, {2, 4, 6}},
        {{1, 2, 3}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.forward) + " up " + Describe(c.up));
        const Quat q = LookRotation(c.forward, c.up);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        ExpectVec(q * Vec3(0, 0, 1), glm::normalize(c.forward));
        EXPECT_NEAR(glm::dot(q * Vec3(0, 1, 0), glm::normalize(c.forward)), 0.0f, 1e-5f);
        const Quat again = LookRotation(c.forward, c.up);
        // Whatever roll is chosen, the same input has to give the same components each time. The
        // comparison is exact and also fails on NaN.
        EXPECT_EQ(q, again);
    }
}

TEST(MathAngle, MeasuresTheShorterWayBetweenRotations) {
    struct Case {
        Quat a;
        Quat b;
        float expected;
    };
    const Quat tilted = EulerToQuat({30, 40, 50});
    const Case cases[] = {
        {kIdentityQuat, kIdentityQuat, 0},
        {kIdentityQuat, Yaw(90), 90},
        {kIdentityQuat, Yaw(180), 180},
        {kIdentityQuat, Yaw(270), 90},
        {Yaw(350), Yaw(10), 20},
        {tilted, -tilted, 0},  // the same rotation
        {tilted, tilted * AngleAxis(25, {1, 2, 3}), 25},
        {EulerToQuat({0, 0, 30}), EulerToQuat({0, 0, -30}), 60},
        {kIdentityQuat, Yaw(0.01f), 0.01f},  // small angles stay accurate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // For Yaw(0.01f) the cosine of the half angle is about 1 - 4e-9, which rounds to 1 in
        // float. An arccosine of that would give 0 and miss by 0.01, far outside this tolerance.
        // Checking both argument orders pins down that the measure is symmetric.
        EXPECT_NEAR(Angle(c.a, c.b), c.expected, 1e-4f);
        EXPECT_NEAR(Angle(c.b, c.a), c.expected, 1e-4f);
    }
}

TEST(MathRotateTowards, StepsByAtMostTheLimitAndLandsExactly) {
    struct Case {
        Quat from;
        Quat to;
        float maxDegrees;
        Quat expected;
    };
    // A zero or negative limit leaves the start unchanged; -5 must not turn away from the target.
    // Yaw(270) is reached by going back through -30, since that way is 90 degrees rather than 270.
    const Case cases[] = {
        {kIdentityQuat, Yaw(90), 30, Yaw(30)},
        {kIdentityQuat, Yaw(270), 30, Yaw(-30)},  // the shorter way round
        {Yaw(10), Yaw(40), 0, Yaw(10)},
        {Yaw(10), Yaw(40), -5, Yaw(10)},
        {kIdentityQuat, EulerToQuat({0, 0, 80}), 20, EulerToQuat({0, 0, 20})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxDegrees);
        ExpectSameRotation(RotateTowards(c.from, c.to, c.maxDegrees), c.expected);
    }
    // Within reach the target comes back exactly.
    const Quat target = EulerToQuat({10, 20, 30});
    // The three turns add up to at most 10 + 20 + 30 = 60 degrees, well under the limit of 120.
    // The exact comparison requires the target's own components, not an interpolated value close
    // to them.
    EXPECT_EQ(RotateTowards(kIdentityQuat, target, 120), target);
}

TEST(MathRotateTowards, RepeatedStepsNeverOvershoot) {
    const Quat target = EulerToQuat({20, 95, 0});
    Quat current = kIdentityQuat;
    float remaining = Angle(current, target);
    // The target is about 96.6 degrees away, so nine full steps and one short one reach it. The
    // cap of 20 keeps the loop finite if the exact landing ever stops working.
    for (int step = 0; step < 20 && current != target; ++step) {
        const Quat next = RotateTowards(current, target, 10);
        EXPECT_LE(Angle(current, next), 10.0f + 1e-3f);
        const float nextRemaining = Angle(next, target);
        // Each step has to take the full 10 degrees off what was left, down to zero. Measuring
        // from the previous remainder keeps rounding errors from adding up over the steps.
        EXPECT_NEAR(nextRemaining, std::max(remaining - 10.0f, 0.0f), 1e-3f);
        current = next;
        remaining = nextRemaining;
    }
    EXPECT_EQ(current, target);
}

TEST(MathSlerp, InterpolatesAlongTheShorterArc) {
    struct Case {
        Quat a;
        Quat b;
        float t;
        bool clamped;
        Quat expected;
    };
    const Quat quarter = Yaw(90);
    // Clamped and unclamped calls share the table. With t = 2 the clamped call stops at 90 degrees
    // while the unclamped one carries on along the same arc to 180, and t = -0.5 runs backwards to
    // -45.
    const Case cases[] = {
        {kIdentityQuat, quarter, 0.5f, true, Yaw(45)},
        {kIdentityQuat, quarter, 0.0f, true, kIdentityQuat},
        {kIdentityQuat, quarter, 1.0f, true, quarter},
        {kIdentityQuat, quarter, -1.0f, true, kIdentityQuat},
        {kIdentityQuat, quarter, 2.0f, true, quarter},
        {kIdentityQuat, -quarter, 0.5f, true, Yaw(45)},  // sign of b does not matter
        {kIdentityQuat, Yaw(270), 0.5f, true, Yaw(-45)},
        {kIdentityQuat, quarter, 2.0f, false, Yaw(180)},
        {kIdentityQuat, quarter, -0.5f, false, Yaw(-45)},
        {Yaw(0.0001f), Yaw(0.0002f), 0.5f, true, Yaw(0.00015f)},
        {EulerToQuat({0, 0, 10}), EulerToQuat({0, 0, 70}), 0.25f, true, EulerToQuat({0, 0, 25})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.t) + (c.clamped ? " clamped" : " unclamped"));
        const Quat q = c.clamped ? Slerp(c.a, c.b, c.t) : SlerpUnclamped(c.a, c.b, c.t);
        // Also guards the row with nearly equal ends: their dot product rounds to 1 in float,
        // where dividing by the sine of the angle would be 0 / 0. A NaN length fails here.
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        ExpectSameRotation(q, c.expected);
    }
}

// ---------------------------------------------------------------------------------------
// Scalars

TEST(MathClamp, TestsTheLowerBoundFirst) {
    struct Case {
        float value, lo, hi, expected;
    };
    const Case cases[] = {
        {5, 0, 10, 5},
        {-1, 0, 10, 0},
        {11, 0, 10, 10},
        {0, 0, 10, 0},
        {10, 0, 10, 10},
        // With lo above hi: below lo gives lo, everything else gives hi.
        {0, 5, 1, 5},
        {3, 5, 1, 5},
        {5, 5, 1, 1},
        {7, 5, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " in [" + std::to_string(c.lo) + ", " +
                     std::to_string(c.hi) + "]");
        // Exact comparison is right because clamping returns one of its arguments unchanged. In
        // {5, 5, 1}, 5 is not below lo but is above hi, so the result is 1; testing hi first would
        // give 1 for the value 3 as well, where 5 is expected.
        EXPECT_EQ(Clamp(c.value, c.lo, c.hi), c.expected);
        // The table holds whole numbers only, so the casts lose nothing and the same rows serve
        // the int call.
        EXPECT_EQ(Clamp(static_cast<int>(c.value), static_cast<int>(c.lo), static_cast<int>(c.hi)),
                  static_cast<int>(c.expected));
    }
    EXPECT_EQ(Clamp01(-0.5f), 0.0f);
    EXPECT_EQ(Clamp01(0.25f), 0.25f);
    EXPECT_EQ(Clamp01(3.0f), 1.0f);
}

TEST(MathLerp, ClampsTOnlyWhereAsked) {
    struct Case {
        float t, clamped, unclamped;
    };
    // The columns follow 2 + (4 - 2) * t. For t = -1 that is 0 unclamped, and 2 once t is clamped
    // to 0.
    const Case cases[] = {{0.25f, 2.5f, 2.5f}, {-1, 2, 0}, {2, 4, 6}, {0, 2, 2}, {1, 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, c.t), c.clamped);
        EXPECT_FLOAT_EQ(LerpUnclamped(2.0f, 4.0f, c.t), c.unclamped);
    }
    ExpectVec(Lerp(Vec3(0, 0, 0), Vec3(2, 4, 6), 2.0f), {2, 4, 6});
    const Vec2 v = Lerp(Vec2(1, 1), Vec2(3, 5), 0.5f);
    EXPECT_FLOAT_EQ(v.x, 2.0f);
    EXPECT_FLOAT_EQ(v.y, 3.0f);
    EXPECT_EQ(Lerp(Color::Black(), Color::White(), -1.0f), Color::Black());
    // Alpha is blended like the other channels: halfway from clear to an opaque colour gives 0.5.
    const Color mid = Lerp(Color::Clear(), Color{1, 0.5f, 0, 1}, 0.5f);
    EXPECT_FLOAT_EQ(mid.r, 0.5f);
    EXPECT_FLOAT_EQ(mid.g, 0.25f);
    EXPECT_FLOAT_EQ(mid.b, 0.0f);
    EXPECT_FLOAT_EQ(mid.a, 0.5f);
}

TEST(MathRound, HalvesGoToTheEvenNeighbour) {
    struct Case {
        float value, expected;
    };
    // Values next to a half, such as 2.4999998 and 2.5000002, show that only exact halves go to
    // the even side. Adding 0.5 and flooring would fail at 8388609 too, because the sum is not a
    // float and rounds to 8388610. The result for -0.5 may be -0, which compares equal to 0.
    const Case cases[] = {
        {12.5f, 12},
        {13.5f, 14},
        {-2.5f, -2},
        {-3.5f, -4},
        {0.5f, 0},
        {1.5f, 2},
        {-0.5f, 0},
        {2.4999998f, 2},
        {2.5000002f, 3},
        {-7.6f, -8},
        {7.4f, 7},
        {0, 0},
        {8388609.0f, 8388609.0f},  // above 2^23 every float is an integer
        {4194304.5f, 4194304.0f},
        {4194305.5f, 4194306.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(RoundHalfEven(c.value), c.expected);
    }
    EXPECT_TRUE(std::isnan(RoundHalfEven(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(RoundHalfEven(std::numeric_limits<float>::infinity()),
              std::numeric_limits<float>::infinity());
}

TEST(MathRound, ToIntSaturatesAtTheIntRange) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        int expected;
    };
    // Converting a float outside the int range, or a NaN, to int is undefined in C++, so these
    // inputs have to be handled before any cast. The largest int has no float of its own and would
    // round up to 2147483648, already one too large, while the smallest int is exactly
    // representable.
    const Case cases[] = {
        {12.5f, 12},
        {-2.5f, -2},
        {2147483520.0f, 2147483520},  // the largest float below 2^31
        {2147483648.0f, kMax},
        {3e9f, kMax},
        {-2147483648.0f, kMin},
        {-3e9f, kMin},
        {kInf, kMax},
        {-kInf, kMin},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(RoundHalfEvenToInt(c.value), c.expected);
    }
}

TEST(MathWrapDegrees, WrapsIntoHalfOpenTurn) {
    struct Case {
        float degrees, expected;
    };
    const Case cases[] = {
        {0, 0},       {90, 90},
        {360, 0},     {720.5f, 0.5f},
        {-90, 270},   {-360, 0},
        {-450, 270},  {359.5f, 359.5f},
        {-0.0f, 0},   {-1e-6f, 0},  // 360 - 1e-6 is 360 in float
        {-1e-30f, 0}, {-0.001f, 359.999f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const float wrapped = WrapDegrees(c.degrees);
        EXPECT_GE(wrapped, 0.0f);
        EXPECT_LT(wrapped, 360.0f);
        // A plain difference, not a circular one, so -1e-6 has to come back near 0 and a value
        // just under 360 would fail.
        EXPECT_NEAR(wrapped, c.expected, 1e-4f);
    }
}

TEST(MathDeltaAngle, ShortestSignedDifference) {
    struct Case {
        float a, b, expected;
    };
    // The result is b - a brought into the range above -180 and up to 180. From 720 to 45 the raw
    // difference is -675, and two whole turns make it 45. Exactly half a turn is reported as +180
    // in either direction.
    const Case cases[] = {
        {0, 90, 90},
        {90, 0, -90},
        {350, 10, 20},
        {10, 350, -20},
        {0, 180, 180},
        {180, 0, 180},
        {0, -180, 180},
        {0, 540, 180},
        {720, 45, 45},
        {-45, 45, 90},
        {0, 180.00001f, -179.99998f},
        {-1e-6f, 180, 180},  // just over 180 apart, which rounds to -180 in float
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " to " + std::to_string(c.b));
        const float d = DeltaAngle(c.a, c.b);
        EXPECT_GT(d, -180.0f);
        EXPECT_LE(d, 180.0f);
        EXPECT_NEAR(d, c.expected, 1e-4f);
    }
}

// ---------------------------------------------------------------------------------------
// Colours

TEST(MathColor, ParsesHtmlColourTexts) {
    // In the short form each digit is doubled, so the 8 in #F80 means 0x88, or 136 / 255, about
    // 0.533. A text without alpha digits gives an alpha of 1.
    auto byte = [](int b) { return static_cast<float>(b) / 255.0f; };
    struct Case {
        std::string_view text;
        Color expected;
    };
    const Case cases[] = {
        {"#F80", {1, byte(0x88), 0, 1}},
        {"#f80", {1, byte(0x88), 0, 1}},
        {"#FF8800", {1, byte(0x88), 0, 1}},
        {"#F808", {1, byte(0x88), 0, byte(0x88)}},
        {"#ff880080", {1, byte(0x88), 0, byte(0x80)}},
        {"#aBcDeF", {byte(0xAB), byte(0xCD), byte(0xEF), 1}},
        {"#123", {byte(0x11), byte(0x22), byte(0x33), 1}},
        {"#00000000", {0, 0, 0, 0}},
        {"#FFFFFF", {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        Color out;
        // ASSERT ends the test here, since the channel comparisons below mean nothing when parsing
        // failed.
        ASSERT_TRUE(TryParseHtmlColor(c.text, out));
        EXPECT_FLOAT_EQ(out.r, c.expected.r);
        EXPECT_FLOAT_EQ(out.g, c.expected.g);
        EXPECT_FLOAT_EQ(out.b, c.expected.b);
        EXPECT_FLOAT_EQ(out.a, c.expected.a);
    }
}

TEST(MathColor, RejectsOtherTextsAndLeavesTheColourAlone) {
    using namespace std::string_view_literals;
    // The sv suffix keeps the literal's full length, so "#FF\0" has four characters including the
    // NUL; built from a plain char pointer it would shrink to "#FF". Several rows have a valid
    // length and fail only on a character: "#-12" and "#0x1234" would get through a number parser
    // that accepts signs or prefixes.
    const std::string_view cases[] = {
        ""sv,         "#"sv,     "FFF"sv,        "FFFFFF"sv, "#GG0000"sv, "#12345"sv,
        "#1234567"sv, "#12"sv,   "#123456789"sv, "##FFF"sv,  "# FFF"sv,   "#FF 000"sv,
        "#FFG"sv,     "#FF\0"sv, "#-12"sv,       " #FFF"sv,  "#FFF "sv,   "#0x1234"sv,
    };
    // Four distinct nonzero channels make both a reset and a partial write visible. "#FFG", for
    // example, starts with two good digits, and storing red before reaching the G would change
    // out.
    const Color before{0.1f, 0.2f, 0.3f, 0.4f};
    for (std::string_view text : cases) {
        SCOPED_TRACE("'" + std::string(text) + "'");
        Color out = before;
        EXPECT_FALSE(TryParseHtmlColor(text, out));
        EXPECT_EQ(out, before);
    }
}

}  // namespace
}  // namespace engine
