// Drawing a steady frame allocates nothing: the booted game in an SDL window (software renderer),
// on the menu and in a level with balls in flight. The canvas painter, the board's shapes and
// numbers and the text back end keep their buffers from frame to frame; a counting allocator
// around the drawing of one frame (after the game has moved on a frame, so the picture is new)
// finds no allocation. Skipped in the sanitizer build, whose allocator is its own.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderer.h"
#include "game/core/ControllerManager.h"
#include "game/core/SceneLoadingController.h"
#include "game/gameplay/GamePlaySceneController.h"
#include "tests/support/game/HeadlessGame.h"

#if defined(__SANITIZE_ADDRESS__)
#define ORBIT_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORBIT_COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef ORBIT_COUNTS_ALLOCATIONS
#define ORBIT_COUNTS_ALLOCATIONS 1
#endif

namespace {

// Allocations on this thread while counting is on (other threads, the store's writer among them,
// are not the frame's).
thread_local bool g_counting = false;
thread_local long g_allocations = 0;

}  // namespace

#if ORBIT_COUNTS_ALLOCATIONS
// The replacements below pair malloc with free themselves, where the compiler sees new meet free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
#endif

namespace {

// Allocations while `draw` runs.
template <class F>
long AllocationsIn(F&& draw) {
    g_allocations = 0;
    g_counting = true;
    draw();
    g_counting = false;
    return g_allocations;
}

class SteadyFrame : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ORBIT_COUNTS_ALLOCATIONS) GTEST_SKIP() << "the sanitizer's allocator counts for itself";
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        game_ = std::make_unique<testing_support::HeadlessGame>(540, 960);
        engine::SdlRendererOptions options;
        options.width = 540;
        options.height = 960;
        options.vsync = false;
        options.hidden = true;
        options.keepLastFrame = false;
        auto renderer = engine::SdlRenderer::Create(options);
        if (!renderer) GTEST_SKIP() << "no SDL video driver here: " << renderer.error();
        render_ = &game_->engine().Extension<engine::RenderSystem>();
        render_->UseRenderer(std::move(renderer).value());
        ASSERT_TRUE(game_->RunUntilScene("MenuScene"));
    }

    // The most allocations drawing any of `frames` frames took, each drawn after the game moved
    // on one frame (which draws it once, warming what a new picture needs).
    long MostAllocationsPerFrame(int frames) {
        // The counter itself sees an allocation (a zero below is the frame's, not a blind counter).
        static std::vector<int>* volatile sink = nullptr;
        EXPECT_EQ(AllocationsIn([] { sink = new std::vector<int>(64); }), 2);
        delete sink;
        long most = 0;
        for (int i = 0; i < frames; ++i) {
            game_->app().Frame();
            most = std::max(most, AllocationsIn([&] { render_->DrawFrame(); }));
        }
        return most;
    }

    std::unique_ptr<testing_support::HeadlessGame> game_;
    engine::RenderSystem* render_ = nullptr;
};

TEST_F(SteadyFrame, DrawingTheMenuAllocatesNothing) {
    game_->Seconds(1.5);  // the menu's entrance is over, its first popup open
    EXPECT_GT(render_->lastFrame().uiObjects, 50);
    EXPECT_EQ(MostAllocationsPerFrame(10), 0);
}

TEST_F(SteadyFrame, DrawingALevelWithBallsInFlightAllocatesNothing) {
    orbit::ControllerManager::Instance()->SceneLoadingController->OpenScene("GameplayScene");
    ASSERT_TRUE(game_->RunUntilScene("GameplayScene"));
    game_->Seconds(1);
    auto* driver = game_->engine().FindObjectOfType<orbit::GamePlaySceneController>();
    ASSERT_NE(driver, nullptr);
    driver->StartBallShooting({0.3f, 1.f});
    game_->Seconds(0.5);
    EXPECT_GT(render_->lastFrame().worldDrawables, 50);
    EXPECT_EQ(MostAllocationsPerFrame(10), 0);
}

}  // namespace
