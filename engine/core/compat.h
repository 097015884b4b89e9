// Compat: the few C++20 library pieces an older standard library (libc++ 13, the browser
// build's) lacks, under their standard names. With a complete library this only includes the
// standard headers.
#pragma once

#include <bit>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
#else
// The compiler's coroutine support is there; only the header is still the experimental one.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
             std::is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

#if !defined(__cpp_lib_to_chars)
namespace std {
// The shortest scientific form of a double that reads back as the same value ("1.5e+00"), as the
// standard's to_chars gives it: the fewest significant digits whose correctly rounded form
// round-trips. Other formats take printf's %g layout with the same digits.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
    const char* pattern = format == chars_format::scientific ? "%.*e" : "%.*g";
    char buf[64];
    int n = 0;
    for (int digits = 1; digits <= 17; ++digits) {
        n = std::snprintf(buf, sizeof buf, pattern, format == chars_format::scientific ? digits - 1 : digits, value);
        if (std::strtod(buf, nullptr) == value) break;
    }
    if (n <= 0 || n > last - first) return {last, errc::value_too_large};
    std::memcpy(first, buf, static_cast<size_t>(n));
    return {first + n, errc{}};
}
}  // namespace std
#endif

// constinit for objects holding a std::vector, where the library's vector can be constant-
// initialised; elsewhere the object is zero-initialised before any dynamic initialiser runs.
#if defined(__cpp_lib_constexpr_vector) && __cpp_lib_constexpr_vector >= 201907L
#define PINSTRING_CONSTINIT_VECTOR constinit
#else
#define PINSTRING_CONSTINIT_VECTOR
#endif
