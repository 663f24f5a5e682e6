// The window's OpenGL surface holds only what the game draws with: a colour buffer, without the
// depth and stencil buffers (the size of the window each) or the multisampling a default GL window
// comes with. Checked on a private Xvfb display, through the software GL the game runs on there.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/render/SdlRenderer.h"
#include "tests/support/GlDisplaySuite.h"

using namespace engine;

namespace {

class GlWindow : public testing_support::GlDisplaySuite {};

TEST_F(GlWindow, HasNoDepthStencilOrMultisampleBuffers) {
    SdlRendererOptions options;
    options.width = 540;
    options.height = 960;
    options.vsync = false;
    options.hidden = true;
    options.keepLastFrame = false;
    auto renderer = SdlRenderer::Create(options);
    ASSERT_TRUE(renderer) << renderer.error();
    ASSERT_NE(SDL_GL_GetCurrentContext(), nullptr) << "the window draws through OpenGL";
    // Asked of GL itself: SDL's own query fails on a buffer that is not there.
    using GetIntegerv = void (*)(unsigned int, int*);
    auto get = reinterpret_cast<GetIntegerv>(SDL_GL_GetProcAddress("glGetIntegerv"));
    ASSERT_NE(get, nullptr);
    constexpr unsigned int kDepthBits = 0x0D56, kStencilBits = 0x0D57, kSamples = 0x80A9;
    int depth = -1, stencil = -1, samples = -1;
    get(kDepthBits, &depth);
    get(kStencilBits, &stencil);
    get(kSamples, &samples);
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(stencil, 0);
    EXPECT_EQ(samples, 0);
}

}  // namespace
