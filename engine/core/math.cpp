// Out-of-line math: rotations, angles and colour parsing.
#include "engine/core/math.h"

#include <cstdio>

namespace engine {

// Steps vectors towards a target, builds, combines and reads back rotations, and parses hex
// colours. Angles cross the interface in degrees and are converted around the radian-based
// trigonometry. Euler() is built from AngleAxis() and the quaternion product, and eulerAngles()
// inverts that exact axis order, so the two must change together.
Vec2 Vec2::MoveTowards(Vec2 current, Vec2 target, float maxDelta) {
    Vec2 d = target - current;
    float m = d.magnitude();
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
}

float Vec2::SignedAngle(Vec2 a, Vec2 b) {
    return std::atan2(Cross(a, b), Dot(a, b)) * kRad2Deg;
}

Vec3 Vec3::MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float m = d.magnitude();
    // Returning target itself avoids overshoot and rounding drift: at distance 5 with maxDelta 2
    // the point moves two fifths of the way. The zero test prevents a division by zero when
    // maxDelta is negative.
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    // A quaternion acts on a vector from both sides, so it stores half the angle: 90 degrees about
    // z gives z and w of about 0.707.
    float half = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    // Applied z first, then x, then y: q = qy * qx * qz.
    return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1});
}

// The order matters: a * b rotates by b first, then by a.
Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(Vec3 v) const {
    Vec3 q{x, y, z};
    // Gives the same result as q * v * conjugate(q) with two cross products, but only for a unit
    // quaternion.
    Vec3 t = Vec3::Cross(q, v) * 2.0f;
    return v + t * w + Vec3::Cross(q, t);
}

Vec3 Quat::eulerAngles() const {
    // Inverse of Euler(): rotation matrix of y * x * z, read back.
    float sinX = 2.0f * (w * x - y * z);
    // Rounding can push the value just past 1, where asin returns NaN.
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float ex = std::asin(sinX);
    float ey, ez;
    if (std::abs(sinX) < 0.9999f) {
        ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
        ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
    } else {
        // With x near 90 or -90 degrees, y and z turn about the same line and only their
        // combination is known. z is set to 0 and y takes it all: Euler(90, 30, 10) reads back as
        // about (90, 20, 0).
        ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
        ez = 0.0f;
    }
    return {Mathf::Repeat360(ex * kRad2Deg), Mathf::Repeat360(ey * kRad2Deg), Mathf::Repeat360(ez * kRad2Deg)};
}

float Quat::Angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, so the sign is dropped; the result lies between 0 and 180
    // for unit inputs.
    float d = std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

bool Color::TryParseHtml(const std::string& text, Color& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    // Alpha stays 255 for the seven-character form, which fills only three entries. out is written
    // only after every digit has parsed.
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (text.size() - 1) / 2; ++i) {
        unsigned byte = 0;
        for (size_t k = 0; k < 2; ++k) {
            char c = text[1 + i * 2 + k];
            int d = (c >= '0' && c <= '9') ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
            if (d < 0) return false;
            // "7F" gives 7, then 7 * 16 + 15 = 127.
            byte = byte * 16 + static_cast<unsigned>(d);
        }
        v[i] = byte;
    }
    out = Color32(uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2]), uint8_t(v[3]));
    return true;
}

}  // namespace engine
