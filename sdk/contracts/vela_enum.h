// Member tables of the SDK's shared enumerations: names in declared order, for the native side
// (which exchanges several of them by member name) and for log lines.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Corvane::Plugins::Vela {

template <class E>
struct VelaEnumMember {
    E value;
    const char* name;
};

// Specialised next to every shared enumeration: `static constexpr std::array<VelaEnumMember<E>, N>
// members` in declared order.
template <class E>
struct VelaEnumInfo;

template <class E>
constexpr const auto& EnumMembers() {
    return VelaEnumInfo<E>::members;
}

// The member's name; a value with no member prints as its decimal number, so a stray value from
// the native side still shows up readably in a log line.
template <class E>
std::string EnumName(E value) {
    for (const auto& m : EnumMembers<E>()) {
        if (m.value == value) return m.name;
    }
    return std::to_string(static_cast<long long>(value));
}

namespace detail {
constexpr char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool NamesEqual(std::string_view a, std::string_view b, bool ignoreCase) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (ignoreCase ? AsciiLower(a[i]) != AsciiLower(b[i]) : a[i] != b[i]) return false;
    }
    return true;
}
}  // namespace detail

// The member whose name equals `name` (ASCII letter case ignored when asked), or nullopt.
template <class E>
std::optional<E> ParseEnum(std::string_view name, bool ignoreCase = false) {
    for (const auto& m : EnumMembers<E>()) {
        if (detail::NamesEqual(m.name, name, ignoreCase)) return m.value;
    }
    return std::nullopt;
}

}  // namespace Corvane::Plugins::Vela
