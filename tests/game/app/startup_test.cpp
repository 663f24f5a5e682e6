// The registry's creation steps, the loading screen and the start-up into the menu, on the
// real starter scene.
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/app/LoadingUI.h"
#include "game/app/StarterScene.h"
#include "game/core/ControllerManager.h"
#include "game/core/SceneLoadingController.h"
#include "game/core/tesk/TeskLogController.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupController.h"
#include "tests/support/game/HeadlessGame.h"

using namespace orbit;
using testing_support::HeadlessGame;

// The two-entry history shows that no other scene is loaded on the way. The registry is still
// reachable in the menu because its object is marked to outlive scene changes, while the loading
// canvas has no such protection and must be gone.
TEST(Startup, AFreshStartReachesTheMenuThroughTheLoader) {
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    EXPECT_EQ(game.app().sceneHistory(), (std::vector<std::string>{"StarterScene", "MenuScene"}));
    auto* registry = ControllerManager::Instance();
    ASSERT_NE(registry, nullptr);
    EXPECT_TRUE(registry->gameObject()->dontDestroyOnLoad());
    EXPECT_EQ(game.engine().time.targetFrameRate, 60);
    EXPECT_TRUE(game.engine().screen.neverSleep);
    EXPECT_FALSE(game.engine().screen.runInBackground);
    EXPECT_FALSE(TeskLogController::IsLoggingEnabled);
    EXPECT_EQ(game.engine().Find("LoadingCanvas"), nullptr)
        << "the loading screen ends with the starter scene";
}

// One screen to boot on, the resolution expected afterwards, and the log line announcing the
// change. A null `newLine` means the resolution must be left alone.
struct ResolutionCase {
    int w, h;
    int expectW, expectH;
    const char* newLine;  // nullptr: no change
};

class RegistryResolution : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(RegistryResolution, BigScreensRenderAtThreeQuarters) {
    const auto c = GetParam();
    // The capture has to exist before the game, because the resolution is settled and logged while
    // HeadlessGame is constructed; no frame is run here.
    engine::LogCapture log;
    HeadlessGame game(c.w, c.h);
    EXPECT_EQ(game.engine().screen.width, c.expectW);
    EXPECT_EQ(game.engine().screen.height, c.expectH);
    EXPECT_TRUE(log.Contains("Original Resolution width: " + std::to_string(c.w) + ", height " +
                             std::to_string(c.h)));
    if (c.newLine) {
        EXPECT_TRUE(log.Contains(c.newLine));
        EXPECT_TRUE(game.engine().screen.fullScreen);
    } else {
        EXPECT_FALSE(log.Contains("New Resolution"));
        EXPECT_EQ(game.engine().screen.resolutionChanges, 0);
    }
}

// 1440x2960 times 0.75 gives 1080x2220. 1000x1778 gives 750x1333.5: the log shows the unrounded
// height, while the screen gets the whole number 1333. 999x2000 stays as it is although it is
// taller than 1000x1778, so a large height alone does not trigger the reduction.
INSTANTIATE_TEST_SUITE_P(
    Screens, RegistryResolution,
    ::testing::Values(ResolutionCase{999, 2000, 999, 2000, nullptr},
                      ResolutionCase{1440, 2960, 1080, 2220, "New Resolution width: 1080, height 2220"},
                      ResolutionCase{1000, 1778, 750, 1333, "New Resolution width: 750, height 1333.5"}));

TEST(Registry, ASecondRegistryIsRefusedAndTheFirstStaysInForce) {
    HeadlessGame game;
    auto* first = ControllerManager::Instance();
    // Capturing starts after the first boot, so an error found here can come only from building
    // the second scene.
    engine::LogCapture log;
    BuildStarterScene(game.engine());  // a second starter scene in the same process
    EXPECT_TRUE(log.Contains(engine::LogChannel::Error, "ControllerManager already exist!"));
    EXPECT_EQ(ControllerManager::Instance(), first);
}

TEST(Registry, RestartReplacesTheRegistryAndRunsTheStartUpAgain) {
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    // A Ref reads as false once its object is destroyed. Comparing raw pointers would prove less,
    // since the new registry could be allocated at the old one's address.
    engine::Ref<ControllerManager> old(ControllerManager::Instance());
    old->RestartGame();
    // One frame is enough to carry out the restart: the old registry is gone, the new one is
    // registered and the starter scene is active again.
    game.app().Frame();
    EXPECT_FALSE(old);
    ASSERT_NE(ControllerManager::Instance(), nullptr);
    EXPECT_TRUE(ControllerManager::Instance()->registered());
    EXPECT_EQ(game.engine().activeScene(), "StarterScene");
    EXPECT_TRUE(game.RunUntilScene("MenuScene"));
}

TEST(LoadingUI, PercentTextRoundsTiesToEven) {
    // 0.125 and 0.375 are exact in binary, so they give true ties: 12.5 goes down to 12 and 37.5
    // goes up to 38, the even neighbour each time. Rounding halves up would print 13% for the
    // first.
    const std::pair<float, const char*> cases[] = {{0.5f, "50%"}, {0.125f, "12%"}, {1.f, "100%"},
                                                   {0.f, "0%"},   {0.375f, "38%"}, {0.99f, "99%"}};
    for (auto [fill, text] : cases) EXPECT_EQ(LoadingUI::PercentText(fill), text) << fill;
}

TEST(LoadingUI, TheBarCreepsTo99AndCompletesAtOnce) {
    HeadlessGame game;
    auto* loading = game.engine().FindObjectOfType<LoadingUI>();
    ASSERT_NE(loading, nullptr);
    auto* bar = static_cast<engine::RectTransform*>(game.engine().Find("LoadingBar")->transform());
    EXPECT_FLOAT_EQ(bar->sizeDelta.x, 0);
    EXPECT_FLOAT_EQ(bar->sizeDelta.y, 76.5f);
    // Two frames get the bar's animation going, so that completion has to interrupt a running step
    // rather than come before it.
    game.app().Frame();
    game.app().Frame();
    loading->LoadingCompleted();  // still in the first step of the animation
    EXPECT_EQ(loading->LoadingText->text, "100%");
    EXPECT_FLOAT_EQ(bar->sizeDelta.x, 1280);
    // `bar` is a raw pointer, and the loading screen is destroyed when the menu arrives. The wait
    // of 0.4 s stays inside the half second before that, and the Ref confirms it before `bar` is
    // read again.
    engine::Ref<engine::Transform> barAlive(bar);
    game.Seconds(0.4);  // the menu replaces the loading screen half a second after completion
    ASSERT_TRUE(barAlive);
    EXPECT_FLOAT_EQ(bar->sizeDelta.x, 1280) << "the bar does not move any more";
    EXPECT_EQ(loading->LoadingText->text, "100%");
}

TEST(LoadingUI, TheSplashCoversTheCanvas) {
    // The picture is 9:16. 540x960 has the same shape, so both sides fit; 540x1170 is narrower, so
    // the height fits and the width overhangs; 1200x960 is wider, so the width fits and the height
    // overhangs.
    for (auto [w, h] : {std::pair{540, 960}, std::pair{540, 1170}, std::pair{1200, 960}}) {
        HeadlessGame game(w, h);
        auto* loading = game.engine().FindObjectOfType<LoadingUI>();
        const engine::Vec2 canvas = loading->Canvas->size();
        const engine::Vec2 splash = loading->SplashImage->sizeDelta;
        EXPECT_GE(splash.x + 0.01f, canvas.x) << w << "x" << h;
        EXPECT_GE(splash.y + 0.01f, canvas.y) << w << "x" << h;
        // One side must match the canvas exactly. Without this check a splash scaled far too large
        // would also pass as covering it.
        EXPECT_TRUE(std::abs(splash.x - canvas.x) < 0.01f || std::abs(splash.y - canvas.y) < 0.01f);
        EXPECT_NEAR(splash.x / splash.y, 1440.f / 2560.f, 1e-4);
    }
}
