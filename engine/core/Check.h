#pragma once
// Two ways for code to say something went wrong, one for each kind of fault:
//
// ORBIT_FAIL_IF(condition, message) / ORBIT_FAIL(message): a failure the program has to live
// with (a file that will not open, a refused name). Logs the message as an error with the place
// it was raised ("... (KeyValueStore.cpp:120)") and returns it as a failed engine::Result from
// the enclosing function, whatever its value type.
//
// ORBIT_ASSERT(condition): a mistake in the program itself, never caused by input. Stops the
// program at once in Debug and sanitizer builds, where the tests run; compiled out in Release.
#include <string>

#include "engine/core/Result.h"

namespace engine::detail {

// Logs `message` with its source location and hands it on as a failure.
Error FailAt(std::string message, const char* file, int line);
[[noreturn]] void AssertFailed(const char* condition, const char* file, int line);

}  // namespace engine::detail

#define ORBIT_FAIL(message) return ::engine::detail::FailAt((message), __FILE__, __LINE__)

#define ORBIT_FAIL_IF(condition, message)                                              \
    do {                                                                               \
        if (condition) return ::engine::detail::FailAt((message), __FILE__, __LINE__); \
    } while (false)

#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
#define ORBIT_ASSERTS_ON 1
#else
#define ORBIT_ASSERTS_ON 0
#endif

#if ORBIT_ASSERTS_ON
#define ORBIT_ASSERT(condition) \
    ((condition) ? static_cast<void>(0) : ::engine::detail::AssertFailed(#condition, __FILE__, __LINE__))
#else
#define ORBIT_ASSERT(condition) static_cast<void>(0)
#endif
