#pragma once

// Included before every source of the fuzzing build. Clang 14, the compiler
// that brings libFuzzer here, lacks the built-in that this standard library's
// std::source_location is made with, so the header leaves it out; this gives
// the one use the code has (the calling function's name in the main-thread
// check) from the built-ins clang 14 does have.

#include <version>

#if defined(__clang__) && !defined(__cpp_lib_source_location)
namespace std {
struct source_location {
    static constexpr source_location current(const char* function = __builtin_FUNCTION())
    {
        return {function};
    }
    constexpr const char* function_name() const noexcept { return m_function; }
    const char* m_function {""};
};
} // namespace std
#endif
