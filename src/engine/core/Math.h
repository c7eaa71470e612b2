#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

// The engine's value types and the small maths the game needs on top of GLM.
//
// Conventions (every module follows them):
// - Units are metres, seconds and degrees.
// - Left-handed axes: x right, y up, z forward.
// - Euler angles (x, y, z) in degrees make R = Ry(y) * Rx(x) * Rz(z): roll about z
//   first, then pitch about x, then yaw about y. Angles read back lie in [0, 360).
// - Quaternions are glm::quat, components x, y, z, w.
namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Red, green, blue and alpha, each nominally 0 to 1.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    friend bool operator==(const Color&, const Color&) = default;
    Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

inline constexpr Quat kIdentityQuat{1.0f, 0.0f, 0.0f, 0.0f};  // glm order: w, x, y, z

// Rotation from Euler angles in degrees, R = Ry(y) * Rx(x) * Rz(z).
Quat EulerToQuat(Vec3 eulerDegrees);
// Euler angles in degrees of a rotation, each in [0, 360). At gimbal lock (pitch of
// +-90 degrees) the roll reads 0 and the yaw carries the rest.
Vec3 QuatToEuler(Quat rotation);
// Rotation about an axis (need not be unit length) by an angle in degrees.
Quat AngleAxis(float degrees, Vec3 axis);
// Rotation whose forward (+z) points along `forward` and whose up lies in the plane of
// `forward` and `up`. A zero forward gives the identity; an up parallel to forward is
// replaced by another perpendicular.
Quat LookRotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0));
// Angle in degrees between two rotations, 0 to 180.
float Angle(Quat a, Quat b);
// Rotates `from` towards `to` by at most `maxDegrees`; never overshoots.
Quat RotateTowards(Quat from, Quat to, float maxDegrees);
// Spherical interpolation along the shorter arc, t clamped to [0, 1].
Quat Slerp(Quat a, Quat b, float t);
// Spherical interpolation along the shorter arc, t not clamped.
Quat SlerpUnclamped(Quat a, Quat b, float t);

// Tests the lower bound first: below `lo` gives `lo`, otherwise above `hi` gives `hi`.
float Clamp(float value, float lo, float hi);
int Clamp(int value, int lo, int hi);
float Clamp01(float value);
// a + (b - a) * t with t clamped to [0, 1].
float Lerp(float a, float b, float t);
Vec2 Lerp(Vec2 a, Vec2 b, float t);
Vec3 Lerp(Vec3 a, Vec3 b, float t);
Color Lerp(Color a, Color b, float t);
float LerpUnclamped(float a, float b, float t);
// Nearest integer, halves to the even neighbour (12.5 -> 12, 13.5 -> 14).
float RoundHalfEven(float value);
int RoundHalfEvenToInt(float value);
// Wraps an angle in degrees into [0, 360).
float WrapDegrees(float degrees);
// Shortest signed difference b - a in degrees, in (-180, 180].
float DeltaAngle(float a, float b);

// Parses an HTML colour text: "#RGB", "#RRGGBB", "#RGBA" or "#RRGGBBAA" (hex digits of
// either case). Returns false, leaving `out` untouched, for anything else. A text
// without alpha reads alpha 1.
bool TryParseHtmlColor(std::string_view text, Color& out);

}  // namespace engine
