// Scene changes behind the dark overlay.
#include <gtest/gtest.h>

#include "engine/storage/KeyValueStore.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "game/core/ControllerManager.h"
#include "game/core/SceneLoadingController.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupController.h"
#include "tests/support/game/HeadlessGame.h"

using namespace orbit;
using testing_support::HeadlessGame;

namespace {

// Opens scenes through the loading controller of a headless game and watches the overlay, the
// popups and the store around the change. SetUp brings the game to the menu and lets a second
// pass, then keeps the controller and its overlay image for the tests. Game time moves on just
// when a test calls Seconds, so the fade can be sampled at chosen moments.
struct SceneLoadingFixture : ::testing::Test {
    HeadlessGame game;
    SceneLoadingController* loader = nullptr;
    engine::Image* overlay = nullptr;
    void SetUp() override {
        ASSERT_TRUE(game.RunUntilScene("MenuScene"));
        game.Seconds(1);
        loader = ControllerManager::Instance()->SceneLoadingController;
        overlay = loader->DarkImage;
    }
};

}  // namespace

TEST_F(SceneLoadingFixture, TheTimeScaleReturnsToOneSoTheFadeLastsHalfASecond) {
    EXPECT_FALSE(overlay->gameObject()->activeSelf()) << "idle: overlay hidden";
    // At this scale the fade would run four times as fast, so the waits below hold only if
    // OpenScene resets it first.
    game.engine().time.timeScale = 4;
    loader->OpenScene("GameplayScene");
    EXPECT_EQ(game.engine().time.timeScale, 1);
    EXPECT_TRUE(overlay->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(overlay->color.a, 0);
    // Samples on both sides of the half second: at 0.45 the menu is still active under a nearly
    // opaque overlay, at 0.55 the new scene is.
    game.Seconds(0.45);
    EXPECT_EQ(game.engine().activeScene(), "MenuScene");
    EXPECT_GT(overlay->color.a, 0.9f);
    game.Seconds(0.1);
    EXPECT_EQ(game.engine().activeScene(), "GameplayScene");
    EXPECT_TRUE(overlay->gameObject()->activeSelf());
    game.Seconds(0.6);
    EXPECT_FALSE(overlay->gameObject()->activeSelf()) << "faded out and hidden";
}

TEST_F(SceneLoadingFixture, AnOpenPopupIsRemovedWithoutAnimationOrCallback) {
    auto* popups = ControllerManager::Instance()->PopupController;
    int callbacks = 0;
    // Replaces the pause popup's template with a bare one: a CanvasGroup and a Popup, with no
    // content of its own.
    ASSERT_TRUE(popups->registry().SetTemplate(popups::kPauseGamePopup.name, [&](engine::Transform* parent) {
        auto* go = game.engine().CreateUIObject("Pause", parent);
        go->AddComponent<engine::CanvasGroup>();
        return go->AddComponent<Popup>();
    }));
    popups->ShowPauseGamePopup([&] { ++callbacks; });
    // A Ref tests false once its object is destroyed, so the popup can be checked after the
    // change, when a raw pointer would dangle.
    engine::Ref<Popup> popup(popups->activePopup());
    ASSERT_TRUE(popup);
    loader->OpenScene("GameplayScene");
    game.Seconds(0.6);
    EXPECT_FALSE(popup);
    EXPECT_FALSE(popups->IsPopupActive());
    EXPECT_FALSE(popups->DarkImage->gameObject()->activeSelf());
    EXPECT_EQ(callbacks, 0);
}

TEST_F(SceneLoadingFixture, EverySceneChangeMakesStoredKeysDurable) {
    // Nothing here saves the store explicitly; the scene change has to do it.
    game.app().store()->SetString("written_before_change", "yes");
    loader->OpenScene("GameplayScene");
    game.Seconds(0.6);
    // Read the file with a second handle: only what was saved is there.
    auto other = engine::KeyValueStore::Open(game.app().store()->path());
    ASSERT_TRUE(other);
    EXPECT_EQ(other.value()->GetString("written_before_change"), "yes");
}
