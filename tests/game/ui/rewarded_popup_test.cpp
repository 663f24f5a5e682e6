// The second-chance offer in the booted game, over the local ad service: its timer, its
// buttons, and the reward decided when the video is closed.
#include <gtest/gtest.h>

#include <string>

#include "engine/log/Log.h"
#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/ControllerManager.h"
#include "game/gameplay/LevelEndPopup.h"
#include "game/services/AdvertisementController.h"
#include "game/ui/PopupController.h"
#include "game/ui/RewardedPopup.h"
#include "platform/ads/SandboxAdMediation.h"
#include "tests/support/game/HeadlessGame.h"

using namespace orbit;
using platform::SandboxAdMediation;

namespace {

// The game is declared first, so it is constructed before the constructor body asks the registry
// for its controllers. The three pointers are borrowed from that game.
struct RewardedPopupFixture : ::testing::Test {
    testing_support::HeadlessGame game;
    PopupController* popups = nullptr;
    AdvertisementController* ads = nullptr;
    SandboxAdMediation* service = nullptr;
    int revives = 0;

    RewardedPopupFixture() {
        ControllerManager* registry = ControllerManager::Instance();
        popups = registry->PopupController;
        ads = registry->AdvertisementController;
        service = registry->gameObject()->GetComponent<SandboxAdMediation>();
        // A plain stand-in, so the test sees exactly when the failed popup is asked for.
        const bool swapped = popups->registry().SetTemplate(
            popups::kLevelFailedPopup.name, [](engine::Transform* parent) -> Popup* {
                // The object's name is what Active() returns, so the tests recognise the failed
                // popup by this string and not by its type.
                engine::GameObject* go =
                    parent->gameObject()->engine().CreateUIObject("TestLevelFailedPopup", parent);
                go->AddComponent<engine::CanvasGroup>();
                return go->AddComponent<LevelEndPopup>();
            });
        // EXPECT is used because gtest's ASSERT macros return from the function and cannot be used
        // in a constructor.
        EXPECT_TRUE(swapped);
    }

    void Boot(bool adsFill) {
        // The fill option is set before the menu is reached, so loading during the boot and the
        // 1.2 seconds after it already follows it. The last assert proves that the wanted state
        // was reached.
        service->options.noFill = !adsFill;
        ASSERT_TRUE(game.RunUntilScene("MenuScene"));
        game.Seconds(1.2);
        ASSERT_EQ(ads->IsRewardedVideoLoaded(), adsFill);
    }
    void Open() {
        // Counting the calls, where a flag would do for one, lets a test tell no revive from one
        // and one from two.
        popups->ShowRewardedPopup([this] { ++revives; });
        game.app().Frame();  // its first frame: controllers taken, timer started
    }
    std::string Active() const {
        return popups->activePopup() ? popups->activePopup()->gameObject()->name : "";
    }
    bool Click(const std::string& name) {
        engine::GameObject* go = game.engine().Find(name);
        // False means either that no such object exists or that the button refused the click.
        return go && go->GetComponent<engine::Button>()->Click();
    }
};

}  // namespace

TEST_F(RewardedPopupFixture, LeftAloneForFiveSecondsItTurnsIntoTheFailedPopupAndTakesNoClicks) {
    Boot(true);
    Open();
    ASSERT_EQ(Active(), "RewardedPopup");
    auto* pulse = game.engine().Find("RewardedWatchButton")->GetComponent<engine::Animator>();
    ASSERT_NE(pulse, nullptr);
    EXPECT_TRUE(pulse->IsInState("RewardedButtonAnimation"));
    // The steps bracket the five-second timer: at 4.8 the offer still stands, at 5.1 the change is
    // under way, and at 5.4 the failed popup has taken over.
    game.Seconds(4.8);
    EXPECT_EQ(Active(), "RewardedPopup");
    game.Seconds(0.3);
    EXPECT_FALSE(Click("RewardedWatchButton")) << "nothing on the offer may be pressed during the change";
    EXPECT_FALSE(Click("RewardedCloseButton"));
    game.Seconds(0.3);
    EXPECT_EQ(Active(), "TestLevelFailedPopup");
    EXPECT_EQ(revives, 0);
    EXPECT_FALSE(service->IsShowing());
}

TEST_F(RewardedPopupFixture, TheTimerRunsOnGameTime) {
    Boot(true);
    Open();
    game.engine().time.timeScale = 4;
    // 1.5 real seconds are 6 game seconds: the timer ends after 1.25, which leaves 0.25 for the
    // change. A timer on real time would still show the offer here.
    game.Seconds(1.5);
    EXPECT_EQ(Active(), "TestLevelFailedPopup") << "five game seconds pass in 1.25 real ones at scale 4";
}

TEST_F(RewardedPopupFixture, DecliningOpensTheFailedPopup) {
    Boot(true);
    Open();
    ASSERT_TRUE(Click("RewardedCloseButton"));
    // Half a second is far short of the timer's five, so the failed popup can only come from the
    // press.
    game.Seconds(0.5);
    EXPECT_EQ(Active(), "TestLevelFailedPopup");
    EXPECT_FALSE(service->IsShowing());
    EXPECT_EQ(revives, 0);
}

TEST_F(RewardedPopupFixture, PressingWatchTwiceStartsOneVideo) {
    Boot(true);
    Open();
    engine::LogCapture log;
    ASSERT_TRUE(Click("RewardedWatchButton"));
    // The result of the second press is left open; what counts is that the log, captured from
    // before the first press, shows one request.
    Click("RewardedWatchButton");
    EXPECT_EQ(log.Count("AdvertisementController ShowRewardedVideo"), 1);
    EXPECT_TRUE(service->IsShowing());
}

TEST_F(RewardedPopupFixture, AVideoWatchedToTheEndRevivesTheLevel) {
    Boot(true);
    Open();
    ASSERT_TRUE(Click("RewardedWatchButton"));
    game.Seconds(6);  // longer than the offer's timer: it was stopped by the press
    EXPECT_EQ(Active(), "RewardedPopup");
    ASSERT_TRUE(Click(SandboxAdMediation::kCloseButtonName));
    // Checked before another frame runs, so the revive has to happen inside the click that closes
    // the video.
    EXPECT_EQ(revives, 1);
    game.Seconds(0.5);
    EXPECT_FALSE(popups->IsPopupActive()) << "the offer closes and nothing replaces it";
    EXPECT_FALSE(popups->DarkImage->gameObject()->activeSelf());
    // The ad controller belongs to the registry and outlives the popup, so a handler left here
    // would be called for a popup that is gone.
    EXPECT_EQ(ads->OnRewardedAdClosed.SubscriberCount(), 0u) << "handlers gone with the popup";
    EXPECT_EQ(ads->OnRewardedAdRewarded.SubscriberCount(), 0u);
}

TEST_F(RewardedPopupFixture, AVideoClosedEarlyShowsTheFailedPopup) {
    Boot(true);
    Open();
    ASSERT_TRUE(Click("RewardedWatchButton"));
    // Two seconds is too short to earn the reward, while the six in the test above are enough.
    // Only the close then tells the two outcomes apart.
    game.Seconds(2);
    ASSERT_TRUE(Click(SandboxAdMediation::kCloseButtonName));
    game.Seconds(0.5);
    EXPECT_EQ(Active(), "TestLevelFailedPopup");
    EXPECT_EQ(revives, 0);
    EXPECT_EQ(ads->OnRewardedAdRewarded.SubscriberCount(), 0u);
}

TEST_F(RewardedPopupFixture, WithNoVideoReadyThePressStopsTheTimerAndTheOfferWaitsForClose) {
    Boot(false);
    EXPECT_FALSE(ads->IsRewardedVideoLoaded()) << "the level flow would not offer a revive";
    Open();
    // The press itself succeeds without a video: the button stays clickable and only the showing
    // is left out.
    ASSERT_TRUE(Click("RewardedWatchButton"));
    EXPECT_FALSE(service->IsShowing());
    // Six seconds would have used up the five-second timer, so an offer still open proves that the
    // press stopped it.
    game.Seconds(6);
    EXPECT_EQ(Active(), "RewardedPopup");
    ASSERT_TRUE(Click("RewardedCloseButton"));
    game.Seconds(0.5);
    EXPECT_EQ(Active(), "TestLevelFailedPopup");
    EXPECT_EQ(revives, 0);
}
