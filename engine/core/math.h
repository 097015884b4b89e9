// Vectors, quaternions and colours of the engine; world units, degrees at the API, radians inside.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace engine {

// Small value types for 2D and 3D vectors, rotations and colours, with a few scalar helpers; none
// of them share state. Binary operators and the static functions give back new values, and among
// the vector operators only the compound assignments change their left operand. Vec2 and Vec3
// convert into each other by dropping z or setting it to 0, Color and Color32 by scaling between
// 0..1 floats and bytes. Interpolation clamps its factor unless the name says Unclamped.
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec3;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    // Only declared here because Vec3 is still incomplete; the body follows once Vec3 is defined.
    // The conversion loses z, so it must be spelled out, while Vec2 to Vec3 happens implicitly.
    constexpr explicit Vec2(const Vec3& v);

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2&) const = default;

    // Enough for comparing lengths, since it orders them as magnitude() does without the square
    // root; compare it with a squared limit.
    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit vector in the same direction; the zero vector for very short vectors.
    Vec2 normalized() const {
        float m = magnitude();
        // The cut-off avoids dividing by zero: {3, 4} has length 5 and gives {0.6, 0.8}. A NaN
        // length fails the comparison too and yields the zero vector.
        return m > 1e-5f ? Vec2{x / m, y / m} : Vec2{};
    }
    static float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    // z of the 3D cross product: positive when b is counter-clockwise of a.
    static float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).magnitude(); }
    static Vec2 Lerp(Vec2 a, Vec2 b, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return a + (b - a) * t;
    }
    // A factor outside 0..1 extrapolates: from {0, 0} to {10, 0}, t = 1.5 gives {15, 0}, where
    // Lerp would stop at {10, 0}.
    static Vec2 LerpUnclamped(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
    static Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDelta);
    // Signed angle in degrees from a to b, counter-clockwise positive.
    static float SignedAngle(Vec2 a, Vec2 b);
    static constexpr Vec2 zero() { return {0, 0}; }
    static constexpr Vec2 one() { return {1, 1}; }
    static constexpr Vec2 up() { return {0, 1}; }
    static constexpr Vec2 right() { return {1, 0}; }
};
inline constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit like the engines we follow

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Lengths up to 1e-5 give the zero vector here as well, so callers can't count on a result of
    // length 1.
    Vec3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? Vec3{x / m, y / m, z / m} : Vec3{};
    }
    static float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The result is perpendicular to both inputs, and swapping them flips its sign; right()
    // crossed with up() gives {0, 0, 1}, which is forward().
    static Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
    static Vec3 Lerp(Vec3 a, Vec3 b, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return a + (b - a) * t;
    }
    static Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
};
inline constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
constexpr Vec2::Vec2(const Vec3& v) : x(v.x), y(v.y) {}

// Unit quaternion for rotations. Euler angles are degrees, applied z, then x, then y.
struct Quat {
    // The defaults are the identity rotation, which is why identity() can return an empty
    // initialiser.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat identity() { return {}; }
    static Quat AngleAxis(float degrees, Vec3 axis);
    static Quat Euler(float xDeg, float yDeg, float zDeg);
    static Quat Euler(Vec3 deg) { return Euler(deg.x, deg.y, deg.z); }
    Vec3 eulerAngles() const;  // degrees in [0, 360)
    // This is the conjugate, which undoes the rotation only while the quaternion has unit length;
    // there is no division by the squared length.
    Quat Inverse() const { return {-x, -y, -z, w}; }
    Quat operator*(const Quat& o) const;
    Vec3 operator*(Vec3 v) const;
    // Compares the components exactly, so q and -q count as different although they describe the
    // same rotation.
    bool operator==(const Quat&) const = default;
    static float Angle(const Quat& a, const Quat& b);
};

// Linear colour with components 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    // Alpha is scaled along with the colour and nothing is clamped, so results can leave 0..1
    // until they are converted to Color32.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr bool operator==(const Color&) const = default;
    static Color Lerp(Color a, Color b, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                a.a + (b.a - a.a) * t};
    }
    // "#RRGGBB" or "#RRGGBBAA"; false on anything else.
    static bool TryParseHtml(const std::string& text, Color& out);
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
};

// 8-bit colour; converts to and from Color with rounding.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
    Color32(const Color& c)  // NOLINT: implicit, as colours convert freely in content code
        : r(To8(c.r)), g(To8(c.g)), b(To8(c.b)), a(To8(c.a)) {}
    operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    constexpr bool operator==(const Color32&) const = default;

private:
    // Clamping first keeps the value within a byte before the cast. lround goes to the nearest
    // whole number, so 0.5 becomes 127.5 and then 128.
    static uint8_t To8(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
};

namespace Mathf {
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// Also works when a is above b: a = 10, b = 0, v = 4 gives -6 / -10 = 0.6. Equal ends return 0
// instead of dividing by zero.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
// Lands exactly on t once it is within d, so it can't overshoot: from 0 to 10 with d = 3 it goes
// 3, 6, 9, 10. A negative d moves away from t.
inline float MoveTowards(float c, float t, float d) { return std::abs(t - c) <= d ? t : c + (t > c ? d : -d); }
inline bool Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude, about 0.001 for values near 1000, and has a
    // floor of 8e-6 so that values near zero can still match.
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f * 8);
}
// Angle a wrapped into [0, 360).
inline float Repeat360(float a) { float r = std::fmod(a, 360.0f); return r < 0 ? r + 360.0f : r; }
}  // namespace Mathf

}  // namespace engine
