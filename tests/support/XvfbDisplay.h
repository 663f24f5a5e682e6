#pragma once
// A private X display for tests that draw: starts Xvfb on a display number it picks itself
// (-displayfd), so tests never collide with each other or with a desktop, and stops it again.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace testing_support {

class XvfbDisplay {
public:
    // Null, with the reason, when Xvfb is not installed or does not start.
    static std::unique_ptr<XvfbDisplay> Start(int width, int height, std::string& error);
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // ":N", for DISPLAY.
    const std::string& name() const { return name_; }

private:
    XvfbDisplay(pid_t pid, std::string name) : pid_(pid), name_(std::move(name)) {}
    pid_t pid_;
    std::string name_;
};

// A test suite whose tests share one private display, started once for the suite; each test
// skips, with the reason, where Xvfb cannot start. A derived SetUp calls this one first and
// returns when IsSkipped().
class DisplaySuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        display_ = XvfbDisplay::Start(1280, 1400, error);
        if (!display_) displayError_ = error;
    }
    static void TearDownTestSuite() { display_.reset(); }
    void SetUp() override {
        if (!display_) GTEST_SKIP() << "no Xvfb display for the window tests: " << displayError_;
    }

    static inline std::unique_ptr<XvfbDisplay> display_;
    static inline std::string displayError_;
};

// The path of a program on PATH, or empty.
std::string FindProgram(const std::string& name);

// Runs a program to its end on this display (DISPLAY set) and gives its exit code (-1 when it
// could not run or died) and its standard output.
int RunOnDisplay(const XvfbDisplay& display, const std::vector<std::string>& args,
                 std::string* output = nullptr);

}  // namespace testing_support
