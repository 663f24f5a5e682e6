#pragma once
// A private X display for tests that draw: starts Xvfb on a display number it picks itself
// (-displayfd), so tests never collide with each other or with a desktop, and stops it again.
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

// The path of a program on PATH, or empty.
std::string FindProgram(const std::string& name);

// Runs a program to its end on this display (DISPLAY set) and gives its exit code (-1 when it
// could not run or died) and its standard output.
int RunOnDisplay(const XvfbDisplay& display, const std::vector<std::string>& args,
                 std::string* output = nullptr);

}  // namespace testing_support
