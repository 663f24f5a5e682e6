#pragma once
// Window tests that draw through OpenGL (Mesa's llvmpipe under Xvfb) on the suite's own display,
// as the game's window does; SDL's software renderer rasterises thin triangles differently.
#include <cstdlib>

#include "tests/support/WindowSystemLeaks.h"
#include "tests/support/XvfbDisplay.h"

namespace testing_support {

class GlDisplaySuite : public DisplaySuite {
protected:
    void SetUp() override {
        DisplaySuite::SetUp();
        if (IsSkipped()) return;
        setenv("DISPLAY", display_->name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_RENDER_DRIVER", "opengl", 1);
    }
    WindowSystemLeaksIgnored windowSystem_;
};

}  // namespace testing_support
