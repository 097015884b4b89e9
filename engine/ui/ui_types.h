// Small value types the UI components share: text anchors, padding, and how UI enums appear in
// content (by name: "MiddleCenter", "Filled"; a plain index is accepted too).
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/platform/json.h"
#include "engine/platform/screen.h"

namespace engine {

class FieldVisitor;

// Defines to_json / from_json for a UI enum so FieldVisitor reads and writes it by name. An
// unknown name is an error naming the choices, never a silent default.
#define ENGINE_UI_ENUM_JSON(EnumType, ...)                                                      \
    inline const std::vector<std::pair<EnumType, const char*>>& EnumNames(EnumType) {           \
        static const std::vector<std::pair<EnumType, const char*>> names = __VA_ARGS__;         \
        return names;                                                                           \
    }                                                                                           \
    template <typename BasicJson>                                                               \
    void to_json(BasicJson& j, const EnumType& e) {                                             \
        for (auto& n : EnumNames(EnumType{}))                                                   \
            if (n.first == e) {                                                                 \
                j = n.second;                                                                   \
                return;                                                                         \
            }                                                                                   \
        j = static_cast<int>(e);                                                                \
    }                                                                                           \
    template <typename BasicJson>                                                               \
    void from_json(const BasicJson& j, EnumType& e) {                                           \
        const auto& names = EnumNames(EnumType{});                                              \
        if (j.is_number_integer()) {                                                            \
            auto i = j.template get<long long>();                                               \
            if (i < 0 || i >= static_cast<long long>(names.size()))                             \
                throw std::runtime_error(#EnumType " index out of range");                      \
            e = names[static_cast<size_t>(i)].first;                                            \
            return;                                                                             \
        }                                                                                       \
        if (j.is_string()) {                                                                    \
            std::string s = j.template get<std::string>();                                      \
            for (auto& n : names)                                                               \
                if (s == n.second) {                                                            \
                    e = n.first;                                                                \
                    return;                                                                     \
                }                                                                               \
        }                                                                                       \
        std::string choices;                                                                    \
        for (auto& n : names) choices += (choices.empty() ? "" : ", ") + std::string(n.second); \
        throw std::runtime_error("expected one of " #EnumType " (" + choices + ")");            \
    }

// Where content sits inside a rectangle. The order (rows from the top) makes
// `index % 3` the column and `index / 3` the row, which layout code relies on.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
ENGINE_UI_ENUM_JSON(TextAnchor, {{TextAnchor::UpperLeft, "UpperLeft"},
                                 {TextAnchor::UpperCenter, "UpperCenter"},
                                 {TextAnchor::UpperRight, "UpperRight"},
                                 {TextAnchor::MiddleLeft, "MiddleLeft"},
                                 {TextAnchor::MiddleCenter, "MiddleCenter"},
                                 {TextAnchor::MiddleRight, "MiddleRight"},
                                 {TextAnchor::LowerLeft, "LowerLeft"},
                                 {TextAnchor::LowerCenter, "LowerCenter"},
                                 {TextAnchor::LowerRight, "LowerRight"}})

// 0 = left, 0.5 = centre, 1 = right.
inline float HorizontalFraction(TextAnchor a) {
    return static_cast<int>(a) % 3 * 0.5f;
}
// 0 = top, 0.5 = middle, 1 = bottom (measured downwards, as layouts fill from the top).
inline float VerticalFractionFromTop(TextAnchor a) {
    return static_cast<int>(a) / 3 * 0.5f;
}

// Padding inside a rectangle, in canvas units. Content writes [left, right, top, bottom] or an
// object.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    bool operator==(const RectOffset&) const = default;
};
template <typename BasicJson>
void to_json(BasicJson& j, const RectOffset& r) {
    j = BasicJson::array({r.left, r.right, r.top, r.bottom});
}
template <typename BasicJson>
void from_json(const BasicJson& j, RectOffset& r) {
    if (j.is_array() && j.size() == 4) {
        for (auto& v : j)
            if (!v.is_number())
                throw std::runtime_error("RectOffset must be [left, right, top, bottom]");
        r = {j[0].template get<int>(), j[1].template get<int>(), j[2].template get<int>(),
             j[3].template get<int>()};
        return;
    }
    if (j.is_object()) {
        r.left = j.value("left", r.left);
        r.right = j.value("right", r.right);
        r.top = j.value("top", r.top);
        r.bottom = j.value("bottom", r.bottom);
        return;
    }
    throw std::runtime_error("RectOffset must be [left, right, top, bottom] or {\"left\":..}");
}

// Rectangle helpers (engine::Rect is x, y = the bottom-left corner, width, height).
inline Rect RectFromMinMax(Vec2 min, Vec2 max) {
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}
inline Vec2 RectMin(const Rect& r) {
    return {r.x, r.y};
}
inline Vec2 RectMax(const Rect& r) {
    return {r.x + r.width, r.y + r.height};
}
inline Vec2 RectCenter(const Rect& r) {
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}
inline Vec2 RectSize(const Rect& r) {
    return {r.width, r.height};
}
// The overlap of two rectangles; zero-sized when they do not overlap.
Rect IntersectRects(const Rect& a, const Rect& b);
// Inclusive of the far edges, so a point on a control's border counts as on it.
inline bool RectContainsInclusive(const Rect& r, Vec2 p) {
    return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.width && p.y <= r.y + r.height;
}

}  // namespace engine
