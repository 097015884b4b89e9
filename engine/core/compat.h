// Compat: the few C++20 library pieces an older standard library (libc++ 13, the browser
// build's) lacks, under their standard names. With a complete library this only includes the
// standard headers.
#pragma once

#include <bit>
#include <cstring>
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

// constinit for objects holding a std::vector, where the library's vector can be constant-
// initialised; elsewhere the object is zero-initialised before any dynamic initialiser runs.
#if defined(__cpp_lib_constexpr_vector) && __cpp_lib_constexpr_vector >= 201907L
#define PINSTRING_CONSTINIT_VECTOR constinit
#else
#define PINSTRING_CONSTINIT_VECTOR
#endif
