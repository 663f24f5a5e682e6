#pragma once
// The window system's libraries that a test opens in its own process (D-Bus under SDL's X11
// driver, the GL driver and the libraries SDL loads and unloads) keep a few blocks for the life of
// the process, which LeakSanitizer would report at exit as the test's. A test that opens a window
// holds one of these while the window is up: what is allocated on its thread meanwhile is not
// counted as leaked. Without the sanitizer it does nothing.
#if defined(__SANITIZE_ADDRESS__)
#define ORBIT_TEST_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORBIT_TEST_LSAN 1
#endif
#endif
#ifdef ORBIT_TEST_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace testing_support {

class WindowSystemLeaksIgnored {
public:
#ifdef ORBIT_TEST_LSAN
    WindowSystemLeaksIgnored() {
        __lsan_disable();
    }
    ~WindowSystemLeaksIgnored() {
        __lsan_enable();
    }
#else
    WindowSystemLeaksIgnored() = default;
#endif
    WindowSystemLeaksIgnored(const WindowSystemLeaksIgnored&) = delete;
    WindowSystemLeaksIgnored& operator=(const WindowSystemLeaksIgnored&) = delete;
};

}  // namespace testing_support
