#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

using DVec3 = glm::dvec3;
using DQuat = glm::dquat;
using DMat3 = glm::dmat3;

// Below this length a direction or an axis counts as zero.
constexpr double kTinyLength = 1e-12;
// Gimbal lock: the cosine of the pitch (the length of the forward axis projected
// onto the ground plane) below which the roll cannot be told apart from the yaw.
// About 0.0006 degrees from straight up or down; float noise in a quaternion stays
// well below it.
constexpr double kGimbalCosine = 1e-5;
// Two rotations whose half-angle sine is below this are treated as the same
// direction when interpolating.
constexpr double kSlerpLinearSine = 1e-6;

DQuat ToDouble(Quat q) {
    return DQuat(q.w, q.x, q.y, q.z);
}

Quat ToFloat(DQuat q) {
    return Quat(static_cast<float>(q.w), static_cast<float>(q.x), static_cast<float>(q.y),
                static_cast<float>(q.z));
}

// Unit quaternion, or the identity for a zero (or non-finite) one.
DQuat NormalizedOrIdentity(DQuat q) {
    const double len = std::sqrt(glm::dot(q, q));
    if (!(len > kTinyLength) || !std::isfinite(len)) return DQuat(1.0, 0.0, 0.0, 0.0);
    return q / len;
}

// [0, 360) in double precision; the float caller re-wraps after rounding.
double WrapDegreesDouble(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0.0) r += 360.0;
    return r;
}

// Angle of a unit quaternion's rotation in radians, 0 to pi.
double RotationAngleRadians(DQuat q) {
    const double sinHalf = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    return 2.0 * std::atan2(sinHalf, std::abs(q.w));
}

DQuat SlerpDouble(DQuat a, DQuat b, double t) {
    a = NormalizedOrIdentity(a);
    b = NormalizedOrIdentity(b);
    double cosTheta = glm::dot(a, b);
    if (cosTheta < 0.0) {
        b = -b;
        cosTheta = -cosTheta;
    }
    // The half-angle between them from the relative rotation, accurate for small arcs.
    const DQuat rel = glm::conjugate(a) * b;
    const double sinTheta = std::sqrt(rel.x * rel.x + rel.y * rel.y + rel.z * rel.z);
    if (sinTheta < kSlerpLinearSine) return NormalizedOrIdentity(a + (b - a) * t);
    const double theta = std::atan2(sinTheta, cosTheta);
    const double wa = std::sin((1.0 - t) * theta) / std::sin(theta);
    const double wb = std::sin(t * theta) / std::sin(theta);
    return NormalizedOrIdentity(a * wa + b * wb);
}

// Value of one hex digit, or -1 for any other character.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Quat EulerToQuat(Vec3 eulerDegrees) {
    const DVec3 radians = glm::radians(DVec3(eulerDegrees));
    // Ry * Rx * Rz. An axis turned by 0 is exactly the identity, so its sine, cosine and
    // product are skipped (most rotations in the game turn about one axis). A finite turn
    // about one axis alone is the cosine and sine of its half angle, unit length to double
    // rounding already; only products (and non-finite angles) go through normalising.
    DQuat q(1.0, 0.0, 0.0, 0.0);
    int turned = 0;
    if (radians.y != 0.0) {
        q = glm::angleAxis(radians.y, DVec3(0.0, 1.0, 0.0));
        ++turned;
    }
    if (radians.x != 0.0) {
        q = q * glm::angleAxis(radians.x, DVec3(1.0, 0.0, 0.0));
        ++turned;
    }
    if (radians.z != 0.0) {
        q = q * glm::angleAxis(radians.z, DVec3(0.0, 0.0, 1.0));
        ++turned;
    }
    if (turned <= 1 && std::isfinite(radians.x + radians.y + radians.z)) return ToFloat(q);
    return ToFloat(NormalizedOrIdentity(q));
}

Vec3 QuatToEuler(Quat rotation) {
    const DQuat q = NormalizedOrIdentity(ToDouble(rotation));
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    // Elements m[row][col] of the rotation matrix R = Ry(yaw) * Rx(pitch) * Rz(roll).
    const double m00 = 1.0 - 2.0 * (y * y + z * z);
    const double m01 = 2.0 * (x * y - w * z);
    const double m02 = 2.0 * (x * z + w * y);
    const double m12 = 2.0 * (y * z - w * x);
    const double m20 = 2.0 * (x * z - w * y);
    const double m21 = 2.0 * (y * z + w * x);
    const double m22 = 1.0 - 2.0 * (x * x + y * y);

    // m12 = -sin(pitch); the cosine comes from the forward column's ground projection.
    const double cosPitch = std::hypot(m02, m22);
    const double pitch = std::atan2(-m12, cosPitch);
    double yaw = 0.0;
    double roll = 0.0;
    if (cosPitch < kGimbalCosine) {
        yaw = std::atan2(-m20, m00);
    } else {
        yaw = std::atan2(m02, m22);
        // Roll from Ry(-yaw) * R = Rx * Rz, whose first row is (cos roll, -sin roll, 0):
        // well conditioned even close to gimbal lock.
        const double cy = std::cos(yaw);
        const double sy = std::sin(yaw);
        roll = std::atan2(-(cy * m01 - sy * m21), cy * m00 - sy * m20);
    }
    auto toDegrees = [](double radians) {
        return WrapDegrees(static_cast<float>(WrapDegreesDouble(glm::degrees(radians))));
    };
    return Vec3(toDegrees(pitch), toDegrees(yaw), toDegrees(roll));
}

// A zero axis gives the identity.
Quat AngleAxis(float degrees, Vec3 axis) {
    const DVec3 a(axis);
    const double len = glm::length(a);
    if (!(len > kTinyLength)) return kIdentityQuat;
    return ToFloat(glm::angleAxis(glm::radians(static_cast<double>(degrees)), a / len));
}

// When `up` is parallel to `forward` (or zero) the world up is used; when forward is
// vertical too, the up is the one a straight pitch from the identity gives: (0, 0, -1)
// looking up, (0, 0, 1) looking down.
Quat LookRotation(Vec3 forward, Vec3 up) {
    DVec3 f(forward);
    const double fLen = glm::length(f);
    if (!(fLen > kTinyLength)) return kIdentityQuat;
    f /= fLen;

    auto orthogonalised = [&f](DVec3 candidate) { return candidate - glm::dot(candidate, f) * f; };
    // Relative test so that a short but valid `up` is still honoured.
    auto usable = [](DVec3 projected, DVec3 candidate) {
        const double candLen = glm::length(candidate);
        return candLen > kTinyLength && glm::length(projected) > 1e-6 * candLen;
    };

    const DVec3 givenUp(up);
    DVec3 u = orthogonalised(givenUp);
    if (!usable(u, givenUp)) {
        const DVec3 worldUp(0.0, 1.0, 0.0);
        u = orthogonalised(worldUp);
        if (!usable(u, worldUp)) u = orthogonalised(DVec3(0.0, 0.0, f.y > 0.0 ? -1.0 : 1.0));
    }
    u = glm::normalize(u);
    const DVec3 right = glm::cross(u, f);
    const DMat3 basis(right, u, f);  // columns: images of +x, +y, +z
    return ToFloat(NormalizedOrIdentity(glm::quat_cast(basis)));
}

float Angle(Quat a, Quat b) {
    const DQuat rel =
        glm::conjugate(NormalizedOrIdentity(ToDouble(a))) * NormalizedOrIdentity(ToDouble(b));
    const double degrees = glm::degrees(RotationAngleRadians(rel));
    return static_cast<float>(std::min(degrees, 180.0));
}

// A negative `maxDegrees` leaves `from` where it is.
Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle <= maxDegrees || angle == 0.0f) return to;
    if (!(maxDegrees > 0.0f)) return from;
    const double t = static_cast<double>(maxDegrees) / static_cast<double>(angle);
    return ToFloat(SlerpDouble(ToDouble(from), ToDouble(to), t));
}

Quat Slerp(Quat a, Quat b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

Quat SlerpUnclamped(Quat a, Quat b, float t) {
    return ToFloat(SlerpDouble(ToDouble(a), ToDouble(b), static_cast<double>(t)));
}

float Clamp(float value, float lo, float hi) {
    if (value < lo) return lo;
    if (value > hi) return hi;
    return value;
}

int Clamp(int value, int lo, int hi) {
    if (value < lo) return lo;
    if (value > hi) return hi;
    return value;
}

float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}

float Lerp(float a, float b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}

Vec2 Lerp(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * Clamp01(t);
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * Clamp01(t);
}

Color Lerp(Color a, Color b, float t) {
    return a + (b - a) * Clamp01(t);
}

float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

float RoundHalfEven(float value) {
    const float below = std::floor(value);
    const float fraction = value - below;  // exact for every finite float
    if (fraction < 0.5f) return below;
    if (fraction > 0.5f) return below + 1.0f;
    // A tie, or a non-finite value (which comes through unchanged).
    return std::fmod(below, 2.0f) == 0.0f ? below : below + 1.0f;
}

// Saturates at the int range; NaN gives 0.
int RoundHalfEvenToInt(float value) {
    if (std::isnan(value)) return 0;
    const float rounded = RoundHalfEven(value);
    // 2^31 is exactly representable; every float below it fits an int.
    constexpr float kTwoTo31 = 2147483648.0f;
    if (rounded >= kTwoTo31) return std::numeric_limits<int>::max();
    if (rounded <= -kTwoTo31) return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

// Non-finite input gives NaN.
float WrapDegrees(float degrees) {
    float r = static_cast<float>(WrapDegreesDouble(static_cast<double>(degrees)));
    // A tiny negative angle wraps to just below 360, which may round up to 360.
    if (r >= 360.0f) r = 0.0f;
    return r + 0.0f;  // -0 reads as 0
}

float DeltaAngle(float a, float b) {
    double d = WrapDegreesDouble(static_cast<double>(b) - static_cast<double>(a));
    if (d > 180.0) d -= 360.0;
    float r = static_cast<float>(d);
    // Just over 180 in double may round to -180 in float, which lies outside the range.
    if (r <= -180.0f) r = 180.0f;
    return r;
}

bool TryParseHtmlColor(std::string_view text, Color& out) {
    if (text.empty() || text.front() != '#') return false;
    const std::string_view digits = text.substr(1);
    const size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return false;

    const bool shortForm = n == 3 || n == 4;
    const size_t channels = shortForm ? n : n / 2;
    float values[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (size_t i = 0; i < channels; ++i) {
        int byte = 0;
        if (shortForm) {
            const int d = HexDigit(digits[i]);
            if (d < 0) return false;
            byte = d * 17;
        } else {
            const int hi = HexDigit(digits[2 * i]);
            const int lo = HexDigit(digits[2 * i + 1]);
            if (hi < 0 || lo < 0) return false;
            byte = hi * 16 + lo;
        }
        values[i] = static_cast<float>(byte) / 255.0f;
    }
    out = Color{values[0], values[1], values[2], values[3]};
    return true;
}

}  // namespace engine
