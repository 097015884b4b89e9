// JSON for the engine: the document type, a parser that reports instead of throwing, a compact
// writer, and the converters of the math types that scene and content files use.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

// Keeps members in the order they were read or added, so files written back keep their layout.
// Numbers without a fraction or exponent are integers (64-bit, exact: 9007199254740993 stays
// itself); non-negative ones are stored unsigned, which compares equal to the same signed value.
using Json = nlohmann::ordered_json;

constexpr int kJsonMaxDepth = 64;  // arrays and objects nested in each other
constexpr size_t kJsonDefaultMaxBytes = 64u * 1024 * 1024;  // refuses anything larger unread

// Parses text into out. On failure returns false, leaves out null and says why in error (with the
// line and column for syntax errors). Never throws. Rejects text longer than maxBytes and nesting
// deeper than maxDepth before building anything, so hostile input cannot exhaust memory or stack.
bool ParseJson(std::string_view text, Json& out, std::string& error,
               size_t maxBytes = kJsonDefaultMaxBytes, int maxDepth = kJsonMaxDepth);

// Compact text. Never throws: bytes of strings that are not UTF-8 become U+FFFD.
std::string DumpJson(const Json& json);

// Whether text is well-formed UTF-8 (what a JSON string must hold).
bool IsValidUtf8(std::string_view text);
// The text with every byte that is not part of well-formed UTF-8 replaced by U+FFFD, so it can
// go into a log line, a dump or a JSON string whatever it came from.
std::string SanitizeUtf8(std::string_view text);

// Checked reading of content members, for code that must report a wrong type instead of
// throwing. Each finds `key` in `object` (null when object is not an object or has no such key).
const Json* MemberAt(const Json& object, std::string_view key);
// The member's text when it is a string; null when it is missing or of another type.
const std::string* StringAt(const Json& object, std::string_view key);
// An integer within [lo, hi], checked before any narrowing (4294967304 is not 8). False when j is
// not an integer or lies outside the range.
bool IntegerInRange(const Json& j, int64_t lo, int64_t hi, int64_t& out);
// At most maxChars of the compact text of j (cut on a whole UTF-8 character, "..." appended), for
// quoting content in messages.
std::string ShortDump(const Json& j, size_t maxChars = 80);
// "\"name\" must be text, got 5": the message for a member of the wrong type, quoting at most a
// short piece of what was found.
std::string WrongType(std::string_view key, std::string_view expected, const Json& got);

// The converters throw nlohmann's type_error (a std::exception naming the problem) on wrong shape.
namespace json_detail {
template <typename BasicJson>
[[noreturn]] void ShapeError(const BasicJson& j, const std::string& what) {
    throw BasicJson::type_error::create(302, what + ", got " + j.dump(), &j);
}

template <typename BasicJson>
float Component(const BasicJson& j, size_t i, const char* type) {
    const BasicJson& v = j[i];
    if (!v.is_number()) ShapeError(j, std::string(type) + " components must be numbers");
    // Converting a double beyond the float range is undefined: refuse it like a wrong type.
    const double d = v.template get<double>();
    if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
        ShapeError(j, std::string(type) + " components must be within the float range");
    return static_cast<float>(d);
}

template <typename BasicJson>
uint8_t Byte(const BasicJson& j, size_t i) {
    const BasicJson& v = j[i];
    if (!v.is_number_integer() || v.template get<int64_t>() < 0 || v.template get<int64_t>() > 255)
        ShapeError(j, "Color32 components must be integers 0..255");
    return static_cast<uint8_t>(v.template get<int64_t>());
}

template <typename BasicJson>
void ExpectArray(const BasicJson& j, size_t minSize, size_t maxSize, const char* what) {
    if (!j.is_array() || j.size() < minSize || j.size() > maxSize) ShapeError(j, what);
}
}  // namespace json_detail

// Vec2 as [x, y].
template <typename BasicJson>
void to_json(BasicJson& j, const Vec2& v) {
    j = BasicJson::array({v.x, v.y});
}
template <typename BasicJson>
void from_json(const BasicJson& j, Vec2& v) {
    json_detail::ExpectArray(j, 2, 2, "Vec2 must be [x, y]");
    v = {json_detail::Component(j, 0, "Vec2"), json_detail::Component(j, 1, "Vec2")};
}

// Vec3 as [x, y, z]; [x, y] reads with z = 0, as 2D content often writes positions.
template <typename BasicJson>
void to_json(BasicJson& j, const Vec3& v) {
    j = BasicJson::array({v.x, v.y, v.z});
}
template <typename BasicJson>
void from_json(const BasicJson& j, Vec3& v) {
    json_detail::ExpectArray(j, 2, 3, "Vec3 must be [x, y, z] or [x, y]");
    v = {json_detail::Component(j, 0, "Vec3"), json_detail::Component(j, 1, "Vec3"),
         j.size() == 3 ? json_detail::Component(j, 2, "Vec3") : 0.0f};
}

// Quat as [x, y, z, w].
template <typename BasicJson>
void to_json(BasicJson& j, const Quat& q) {
    j = BasicJson::array({q.x, q.y, q.z, q.w});
}
template <typename BasicJson>
void from_json(const BasicJson& j, Quat& q) {
    json_detail::ExpectArray(j, 4, 4, "Quat must be [x, y, z, w]");
    q = {json_detail::Component(j, 0, "Quat"), json_detail::Component(j, 1, "Quat"),
         json_detail::Component(j, 2, "Quat"), json_detail::Component(j, 3, "Quat")};
}

// Color written as [r, g, b, a]; read from that, from [r, g, b] (opaque), or "#RRGGBB[AA]".
template <typename BasicJson>
void to_json(BasicJson& j, const Color& c) {
    j = BasicJson::array({c.r, c.g, c.b, c.a});
}
template <typename BasicJson>
void from_json(const BasicJson& j, Color& c) {
    if (j.is_string()) {
        if (!Color::TryParseHtml(j.template get<std::string>(), c))
            json_detail::ShapeError(j, "Color text must be \"#RRGGBB\" or \"#RRGGBBAA\"");
        return;
    }
    json_detail::ExpectArray(j, 3, 4, "Color must be [r, g, b, a], [r, g, b] or \"#RRGGBB[AA]\"");
    c = {json_detail::Component(j, 0, "Color"), json_detail::Component(j, 1, "Color"),
         json_detail::Component(j, 2, "Color"),
         j.size() == 4 ? json_detail::Component(j, 3, "Color") : 1.0f};
}

// Color32 written as [r, g, b, a] of 0..255; read from that, [r, g, b] or "#RRGGBB[AA]".
template <typename BasicJson>
void to_json(BasicJson& j, const Color32& c) {
    j = BasicJson::array({c.r, c.g, c.b, c.a});
}
template <typename BasicJson>
void from_json(const BasicJson& j, Color32& c) {
    if (j.is_string()) {
        Color parsed;
        if (!Color::TryParseHtml(j.template get<std::string>(), parsed))
            json_detail::ShapeError(j, "Color32 text must be \"#RRGGBB\" or \"#RRGGBBAA\"");
        c = Color32(parsed);
        return;
    }
    json_detail::ExpectArray(j, 3, 4, "Color32 must be [r, g, b, a], [r, g, b] or \"#RRGGBB[AA]\"");
    c = {json_detail::Byte(j, 0), json_detail::Byte(j, 1), json_detail::Byte(j, 2),
         j.size() == 4 ? json_detail::Byte(j, 3) : uint8_t(255)};
}

}  // namespace engine
