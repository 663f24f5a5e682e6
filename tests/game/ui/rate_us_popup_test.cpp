// The rate-us popup's three buttons in the booted game: which store the answer and where
// each one leads.
#include <gtest/gtest.h>

#include <string>

#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "game/core/ControllerManager.h"
#include "game/ui/PopupController.h"
#include "tests/support/game/HeadlessGame.h"

using namespace orbit;

namespace {

// One button and whether pressing it has to leave an answer behind. The flag is compared both with
// the key's presence and with its value, so true stands for a stored 1.
struct RateUsCase {
    const char* button;
    bool rated;
};

class RateUsButtons : public ::testing::TestWithParam<RateUsCase> {};

}  // namespace

TEST_P(RateUsButtons, EveryButtonGoesOnToTheGameAndOnlyAnAnswerIsKept) {
    testing_support::HeadlessGame game;
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    bool completed = false;
    ControllerManager::Instance()->PopupController->ShowRateUsPopup([&] { completed = true; });
    // The frame runs before the lookup, so the button is searched for once the popup has had its
    // first update.
    game.app().Frame();
    engine::GameObject* button = game.engine().Find(GetParam().button);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->GetComponent<engine::Button>()->Click());
    ASSERT_TRUE(game.RunUntilScene("GameplayScene"));
    // Both calls are needed: after the Later button GetInt reads 0 although no key exists, so 0
    // alone could not tell a missing answer from a stored zero.
    EXPECT_EQ(game.app().store()->HasKey("IsGameRated"), GetParam().rated);
    EXPECT_EQ(game.app().store()->GetInt("IsGameRated"), GetParam().rated ? 1 : 0);
    EXPECT_FALSE(ControllerManager::Instance()->PopupController->IsPopupActive())
        << "the scene change closed it";
    EXPECT_FALSE(completed) << "the completion is kept, not invoked";

    // The answer survives a restart of the device's game.
    const std::string dir = game.dataDir();
    // The game stops before the file is opened again, so the value comes from disk and not from
    // the running game's store.
    game.Stop();
    auto reopened = engine::KeyValueStore::Open(std::string(dir) + "/store.sqlite");
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened.value()->GetInt("IsGameRated"), GetParam().rated ? 1 : 0);
}

// Liking and disliking both count as an answer and store the same 1. The button name becomes the
// test's suffix, which gtest allows because it holds only letters.
INSTANTIATE_TEST_SUITE_P(Buttons, RateUsButtons,
                         ::testing::Values(RateUsCase{"RateUsLikeButton", true},
                                           RateUsCase{"RateUsDislikeButton", true},
                                           RateUsCase{"RateUsLaterButton", false}),
                         [](const auto& info) { return std::string(info.param.button); });
