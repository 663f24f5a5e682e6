// A press in the first half-second of a level aims like any other: the overlay that fades off
// the new scene is no control, and nothing else the player cannot press is either.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "game/core/ControllerManager.h"
#include "game/core/SceneLoadingController.h"
#include "game/gameplay/GamePlaySceneController.h"
#include "game/gameplay/PlayerController.h"
#include "tests/support/game/HeadlessGame.h"

using namespace orbit;

TEST(EarlyPress, APressWhileTheSceneOverlayStillFadesStartsTheAim) {
    testing_support::HeadlessGame game;
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    SceneLoadingController* loader = ControllerManager::Instance()->SceneLoadingController;
    loader->OpenScene("GameplayScene");
    ASSERT_TRUE(game.RunUntilScene("GameplayScene"));
    game.app().Frame();
    ASSERT_TRUE(loader->DarkImage->gameObject()->activeInHierarchy());
    ASSERT_GT(loader->DarkImage->color.a, 0.5f) << "the overlay is still mostly dark";
    auto* driver = game.engine().FindObjectOfType<GamePlaySceneController>();
    ASSERT_NE(driver, nullptr);
    auto& input = game.engine().Extension<engine::Input>();
    const float w = static_cast<float>(game.engine().screen.width);
    const float h = static_cast<float>(game.engine().screen.height);
    input.Press(w / 2, 0.5f * h);
    game.app().Frame();
    game.app().Frame();
    EXPECT_TRUE(driver->PlayerController->isAiming());
    input.Release(w / 2, 0.5f * h);
    game.app().Frame();
}
