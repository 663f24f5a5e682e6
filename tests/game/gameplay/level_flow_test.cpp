// A level from start to end through the real game: won and lost flows, the popups, the
// second chance, rate-us, the last level, pause, and the HUD.
#include <gtest/gtest.h>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/render/TextMesh.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/core/ControllerManager.h"
#include "game/core/SceneLoadingController.h"
#include "game/editor/LevelDesignerSceneController.h"
#include "game/gameplay/BallController.h"
#include "game/gameplay/GamePlaySceneController.h"
#include "game/gameplay/GameplayLayout.h"
#include "game/gameplay/GameplayProgressBar.h"
#include "game/gameplay/GameplayUI.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/LevelEndPopup.h"
#include "game/gameplay/LevelLookup.h"
#include "game/gameplay/PauseGamePopup.h"
#include "game/gameplay/PlayerController.h"
#include "game/profile/StoredKeys.h"
#include "game/profile/UserController.h"
#include "game/services/AdvertisementController.h"
#include "game/ui/PopupController.h"
#include "game/ui/RewardedPopup.h"
#include "platform/ads/SandboxAdMediation.h"
#include "tests/support/game/HeadlessGame.h"

using namespace orbit;
using testing_support::HeadlessGame;

namespace {

// One soft brick straight above the launch point: a single straight shot wins.
LevelDTO EasyLevel(int n) {
    LevelDTO l;
    l.level = n;
    l.blocks = {{0, 2, 0, 1}};
    return l;
}

// A tough brick out of the way of a straight shot, two rows above the fail band.
LevelDTO LosingLevel(int n) {
    LevelDTO l;
    l.level = n;
    // Column 3 keeps the brick clear of balls shot up the middle, and 999 points keep it from
    // being broken before the turns these tests need are over.
    l.blocks = {{3, -4, 0, 999}};
    return l;
}

// The driver and popups pointers stay null until Play has run. A test that changes stored settings
// or the ad options does so before Play, so that the menu and the level start with them.
struct FlowFixture : ::testing::Test {
    HeadlessGame game;
    GamePlaySceneController* driver = nullptr;
    PopupController* popups = nullptr;

    // Returns void because gtest's ASSERT macros can only be used in functions that return
    // nothing.
    void Play(int level, const LevelDTO& record) {
        ASSERT_TRUE(game.RunUntilScene("MenuScene"));
        // The record and the user's level must both be in place before the scene opens, since the
        // level is chosen and loaded as the scene starts.
        StoreLevelOverride(level, record);
        auto* registry = ControllerManager::Instance();
        popups = registry->PopupController;
        registry->UserController->SetUserLevel(level);
        registry->SceneLoadingController->OpenScene("GameplayScene");
        ASSERT_TRUE(game.RunUntilScene("GameplayScene"));
        // Gives the new scene time to get past its opening fade before a test shoots or looks for
        // popups.
        game.Seconds(0.6);
        driver = game.engine().FindObjectOfType<GamePlaySceneController>();
        ASSERT_NE(driver, nullptr);
    }
    // Shoots straight up and runs until the turn is over (or a popup opens).
    // Stops early when the scene (and with it the driver) is replaced, as an editor test play does.
    void ShootAndWait(double maxSeconds = 30) {
        // The Ref turns false when the driver is destroyed, while the raw pointer would dangle.
        // The loop tests it before reading IsShooting, so a scene reload in the middle of a turn
        // ends the wait cleanly.
        engine::Ref<GamePlaySceneController> alive(driver);
        driver->StartBallShooting({0, 1});
        for (double t = 0; t < maxSeconds && alive && alive->IsShooting && !popups->IsPopupActive(); t += 0.1)
            game.Seconds(0.1);
    }
    // An empty string stands for no popup, so a failed comparison prints what was open instead of
    // dereferencing null.
    std::string ActivePopup() const {
        return popups->activePopup() ? popups->activePopup()->gameObject()->name : "";
    }
};

}  // namespace

TEST_F(FlowFixture, WinningRaisesTheLevelAndShowsTheSuccessPopup) {
    Play(8, EasyLevel(8));
    ShootAndWait();
    game.Seconds(0.5);
    EXPECT_TRUE(driver->IsGameEnd);
    EXPECT_EQ(ControllerManager::Instance()->UserController->GetUserLevel(), 9);
    EXPECT_EQ(ActivePopup(), "LevelSuccessPopup");
}

TEST_F(FlowFixture, RateUsReplacesTheSuccessPopupAtItsLevelsUntilRated) {
    // Same flow as level 8 above, with nothing stored about a rating: only the level number makes
    // the difference.
    Play(7, EasyLevel(7));
    ShootAndWait();
    game.Seconds(0.5);
    EXPECT_EQ(ActivePopup(), "RateUsPopup");
}

TEST_F(FlowFixture, AfterRatingTheSuccessPopupShowsAtRateUsLevelsToo) {
    // Stored before Play so that the flag is already there when the win picks its popup.
    game.app().store()->SetInt(keys::kIsGameRated, 1);
    Play(13, EasyLevel(13));
    ShootAndWait();
    game.Seconds(0.5);
    EXPECT_EQ(ActivePopup(), "LevelSuccessPopup");
}

TEST_F(FlowFixture, TheLastLevelShowsComingSoonAndStaysTheLast) {
    Play(150, EasyLevel(150));
    ShootAndWait(60);
    game.Seconds(0.5);
    EXPECT_EQ(ActivePopup(), "NewLevelsComingSoonPopup");
    // A plain raise by one would store 151, a level past the last.
    EXPECT_EQ(ControllerManager::Instance()->UserController->GetUserLevel(), 150);
}

TEST_F(FlowFixture, Level149StoresTheLastLevelAndSaysLevel149Clear) {
    Play(149, EasyLevel(149));
    ShootAndWait(60);
    game.Seconds(0.5);
    EXPECT_EQ(ControllerManager::Instance()->UserController->GetUserLevel(), 150);
    auto* popup = dynamic_cast<LevelEndPopup*>(popups->activePopup());
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->LevelClearText, nullptr);
    // The stored level is already 150 when the popup shows, so its text has to come from the level
    // just played, not from the user's current one.
    EXPECT_EQ(popup->LevelClearText->text, "LEVEL 149\nCLEAR");
}

TEST_F(FlowFixture, ALossWithoutAnAdGoesStraightToTheFailedPopup) {
    // No network fills an ad: the second chance cannot be offered.
    auto* registry = ControllerManager::Instance();
    auto* ads = registry->gameObject()->GetComponent<platform::SandboxAdMediation>();
    ASSERT_NE(ads, nullptr);
    // Set before Play runs the menu, so that no ad can have been loaded by the time the level is
    // lost.
    ads->options.noFill = true;
    Play(3, LosingLevel(3));
    game.Seconds(1.5);  // long enough for a load to have ended
    ASSERT_FALSE(registry->AdvertisementController->IsRewardedVideoLoaded());
    ShootAndWait();
    game.Seconds(0.5);
    // Each finished turn brings the board down one row, so it takes a second turn to carry the
    // brick from row -4 into the fail band. The half second in between lets the first move finish.
    ShootAndWait();
    game.Seconds(0.5);
    EXPECT_TRUE(driver->IsGameEnd);
    EXPECT_EQ(ActivePopup(), "LevelFailedPopup");
}

TEST_F(FlowFixture, NoAimingWhileShootingDecidedOrPaused) {
    Play(5, LosingLevel(5));
    // Each flag is raised while the other two are down, so a refusal can only come from that flag.
    // The last press, with none raised, proves that TouchBegin does start an aim here and the
    // refusals mean something.
    driver->IsGamePaused = true;
    driver->PlayerController->TouchBegin();
    EXPECT_FALSE(driver->PlayerController->isAiming());
    driver->IsGamePaused = false;
    driver->IsShooting = true;
    driver->PlayerController->TouchBegin();
    EXPECT_FALSE(driver->PlayerController->isAiming());
    driver->IsShooting = false;
    driver->IsGameEnd = true;
    driver->PlayerController->TouchBegin();
    EXPECT_FALSE(driver->PlayerController->isAiming());
    driver->IsGameEnd = false;
    driver->PlayerController->TouchBegin();
    EXPECT_TRUE(driver->PlayerController->isAiming());
}

TEST_F(FlowFixture, PauseRestoresTheSpeedOfTheTurn) {
    Play(5, LosingLevel(5));
    auto* hud = game.engine().FindObjectOfType<GameplayUI>();
    ASSERT_NE(hud, nullptr);
    // Neither speed is the normal 1, so a resume that simply set the scale to 1 would fail. The
    // scale is set by hand to avoid waiting for a long turn to speed up.
    for (float speed : {2.f, 4.f}) {
        game.engine().time.timeScale = speed;
        hud->OnPauseButtonClicked();
        EXPECT_EQ(game.engine().time.timeScale, 0);
        EXPECT_TRUE(driver->IsGamePaused);
        game.Seconds(0.5);  // popup animations run on real time
        auto* pause = dynamic_cast<PauseGamePopup*>(popups->activePopup());
        ASSERT_NE(pause, nullptr);
        pause->OnCloseButtonClicked();
        game.Seconds(0.5);
        EXPECT_EQ(game.engine().time.timeScale, speed);
        EXPECT_FALSE(driver->IsGamePaused);
        EXPECT_FALSE(popups->IsPopupActive());
    }
    driver->IsGameEnd = true;
    hud->OnPauseButtonClicked();
    EXPECT_FALSE(driver->IsGamePaused) << "ignored once the level is decided";
}

TEST_F(FlowFixture, TheCountersFollowTheShots) {
    Play(7, LosingLevel(7));
    EXPECT_EQ(driver->ShootingBallCountText->text, "x7");
    driver->StartBallShooting({0, 1});
    // The first ball leaves inside StartBallShooting itself, so the counter drops from 7 to 6
    // before any time passes. The other six follow 0.1 s apart and are gone after about 0.6 s,
    // well within the second waited next.
    EXPECT_EQ(driver->ShootingBallCountText->text, "x6");
    game.Seconds(1.0);
    EXPECT_EQ(driver->ShootingBallCountText->text, "x0");
    EXPECT_FALSE(driver->ShootingBallCountText->gameObject()->activeSelf());
    // The cap of 300 steps, 30 s, keeps a turn that never ends from hanging the test; the checks
    // after it would then fail.
    for (int i = 0; i < 300 && driver->IsShooting; ++i) game.Seconds(0.1);
    EXPECT_EQ(driver->ShootingBallCountText->text, "x7");
    EXPECT_TRUE(driver->ShootingBallCountText->gameObject()->activeSelf());
}

TEST_F(FlowFixture, TheBigBallGoesFirstOnLevel150) {
    Play(150, LosingLevel(150));
    ASSERT_EQ(driver->balls().size(), 51u);
    EXPECT_EQ(driver->balls()[0]->BallPower, 100);
    driver->StartBallShooting({0, 1});
    // The big ball counts as one ball despite its power of 100: 51 less the one launched leaves
    // 50.
    EXPECT_EQ(driver->ShootingBallCountText->text, "x50");
}

TEST_F(FlowFixture, ALongTurnSpeedsUpAndTheEndBringsItBack) {
    Play(99, LosingLevel(99));  // 99 balls take 9.9 s just to leave
    driver->StartBallShooting({0.02f, 1});
    game.engine().time.timeScale = 1;
    double t = 0;
    // Polls in steps of 0.05 s, so t can run one step past the moment of the change; the tolerance
    // of 0.1 below covers that. The limit of 10 s ends the loop if the speed never changes.
    while (game.engine().time.timeScale == 1 && t < 10) {
        game.Seconds(0.05);
        t += 0.05;
    }
    EXPECT_NEAR(t, 7.5, 0.1);
    EXPECT_EQ(game.engine().time.timeScale, 2);
    driver->CollectBalls();
    // Checked before any more time runs: the pull-back itself resets the speed, not the end of the
    // turn.
    EXPECT_EQ(game.engine().time.timeScale, 1);
    game.Seconds(1);
    EXPECT_FALSE(driver->IsShooting) << "the pulled-back turn ended with the launched balls home";
    // At one ball every 0.1 s, about 75 of the 99 have left when the turn is pulled back at 7.5 s,
    // which is where the bounds of 70 and 99 come from.
    EXPECT_GT(driver->returnedBallPower(), 70);
    EXPECT_LT(driver->returnedBallPower(), 99) << "balls never launched report nothing";
}

TEST_F(FlowFixture, TheProgressBarWidthFollowsThePointsTaken) {
    // Raising the second argument from 0 to 20 narrows the bar from 3823 to 1965, so it shrinks as
    // that argument grows. WidthFor is static and needs no level, hence no Play.
    EXPECT_FLOAT_EQ(GameplayProgressBar::WidthFor(40, 20), 1965);
    EXPECT_FLOAT_EQ(GameplayProgressBar::WidthFor(40, 0), 3823);
}

namespace {

// Expects the rewarded offer to be the open popup. It accepts the offer, lets the video run long
// enough to count, then presses the sandbox's own close button; the final wait lets the reward
// take effect and the popup go away.
void WatchTheRewardedAd(HeadlessGame& game, PopupController* popups) {
    auto* offer = dynamic_cast<RewardedPopup*>(popups->activePopup());
    ASSERT_NE(offer, nullptr);
    offer->OnRewardedButtonClicked();
    game.Seconds(5.3);  // the sandbox's video counts as watched after 5 s of real time
    engine::GameObject* close = game.engine().Find(platform::SandboxAdMediation::kCloseButtonName);
    ASSERT_NE(close, nullptr);
    close->GetComponent<engine::Button>()->Click();
    game.Seconds(0.6);
}

}  // namespace

TEST_F(FlowFixture, TheSecondChanceIsOfferedOnceAndPlayGoesOnFromTheSameBoard) {
    Play(3, LosingLevel(3));
    game.Seconds(1.5);  // the sandbox has an ad ready by now
    ShootAndWait();
    game.Seconds(0.5);
    ShootAndWait();
    game.Seconds(0.5);
    ASSERT_EQ(ActivePopup(), "RewardedPopup");
    // Read after the loss and before the ad, as the baseline for the revival, which must lift the
    // board by exactly one cell.
    const float lowest = driver->LevelController->transform()->position().y;
    WatchTheRewardedAd(game, popups);
    EXPECT_FALSE(driver->IsGameEnd);
    EXPECT_FALSE(driver->IsShooting) << "the player may aim again";
    EXPECT_NEAR(driver->LevelController->transform()->position().y, lowest + layout::kCellPitch, 1e-4);
    EXPECT_TRUE(driver->reviveUsed());
    // One turn is enough this time: the revival raised the board by a single row, so the next drop
    // puts the brick back in the fail band.
    ShootAndWait();
    game.Seconds(0.5);
    EXPECT_EQ(ActivePopup(), "LevelFailedPopup") << "a second loss goes straight to the failed popup";
}

TEST_F(FlowFixture, ALongTurnRunsTwiceAsFastAfter7Point5SecondsAndFourTimesAfter15More) {
    Play(5, LosingLevel(5));
    driver->StartBallShooting({0.02f, 1});
    // Five balls leave within about 0.4 s, so by now none is still waiting and the loop below
    // catches them in flight.
    game.Seconds(0.6);
    // Hold every ball in the air so that the turn cannot end.
    for (BallController* ball : driver->balls()) ball->SetSimulated(false);
    game.Seconds(6.85);  // 7.45 s since the first launch
    EXPECT_EQ(game.engine().time.timeScale, 1);
    game.Seconds(0.1);
    EXPECT_EQ(game.engine().time.timeScale, 2);
    game.Seconds(7.4);  // 14.8 s of game time at ×2
    EXPECT_EQ(game.engine().time.timeScale, 2);
    // The second limit counts game time. The doubled speed began at 7.5 s, so 0.05 s and then 7.4
    // s of real time at ×2 make 14.9 s, just short of 15; another 0.2 s brings it to 15.3 s.
    game.Seconds(0.2);
    EXPECT_EQ(game.engine().time.timeScale, 4);
    driver->CollectBalls();
    EXPECT_EQ(game.engine().time.timeScale, 1) << "a pull-back returns to normal speed";
}

TEST_F(FlowFixture, ARecordThatDoesNotParseEndsWithAnErrorAndTheMenu) {
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    // Written straight to the store, because StoreLevelOverride takes a LevelDTO and could not
    // produce this cut-off JSON. The key's level has to match the user level set below.
    game.app().store()->SetString(LevelStoreKey(4), "{\"level\":4,\"blocks\":[{\"x\":");
    auto* registry = ControllerManager::Instance();
    registry->UserController->SetUserLevel(4);
    // Must exist before the scene opens, or the parse error would be logged before anything
    // captures it.
    engine::LogCapture log;
    registry->SceneLoadingController->OpenScene("GameplayScene");
    ASSERT_TRUE(game.RunUntilScene("GameplayScene"));
    EXPECT_TRUE(game.RunUntilScene("MenuScene"));
    EXPECT_TRUE(log.Contains("does not parse"));
}

TEST_F(FlowFixture, InAnEditorTestAWinOrALossRestartsTheLevelAndPauseGoesBackToTheDesigner) {
    // A value other than 0 marks a test play, and it has to be set before Play opens the scene. It
    // is static, so the test puts both editor levels back to 0 at its end; otherwise later tests
    // in the same process would run as test plays.
    GamePlaySceneController::EditorLevel = 21;
    Play(21, EasyLevel(21));
    EXPECT_EQ(driver->currentLevel(), 21);
    // After the win the raw driver pointer is stale, since the scene and its objects were
    // replaced. This Ref is what can still be asked, and the new driver is looked up again below.
    engine::Ref<GamePlaySceneController> first(driver);
    ShootAndWait();
    game.app().Frame();
    EXPECT_FALSE(first) << "the win reloaded the scene at once";
    EXPECT_EQ(game.engine().activeScene(), "GameplayScene");
    EXPECT_EQ(ControllerManager::Instance()->UserController->GetUserLevel(), 21)
        << "a test play raises nothing";
    auto* again = game.engine().FindObjectOfType<GamePlaySceneController>();
    ASSERT_NE(again, nullptr);
    game.engine().FindObjectOfType<GameplayUI>()->OnPauseButtonClicked();
    game.app().Frame();
    EXPECT_EQ(game.engine().activeScene(), "LevelDesigner");
    EXPECT_EQ(LevelDesignerSceneController::EditorLevel, 21) << "the designer reopens the level under test";
    LevelDesignerSceneController::EditorLevel = 0;
    GamePlaySceneController::EditorLevel = 0;
}

TEST_F(FlowFixture, TheTwoCountersNeverCoverEachOtherOnAStraightShot) {
    Play(30, LosingLevel(30));
    engine::Transform* glow = driver->ShootingBallCountText->transform()->Find("WaitingBallsGlow");
    ASSERT_NE(glow, nullptr) << "the waiting balls show at the launcher";
    EXPECT_TRUE(glow->gameObject()->activeInHierarchy());
    driver->StartBallShooting({0, 1});
    int together = 0;
    // Steps single frames at 60 per second, for at most 20 s, so that even a brief overlap of the
    // counters is seen. Thirty balls take about 3 s to leave, which gives the first ones time to
    // return while others wait.
    for (int i = 0; i < 60 * 20 && driver->IsShooting; ++i) {
        game.app().Frame(1.0 / 60.0);
        engine::GameObject* shooting = driver->ShootingBallCountText->gameObject();
        engine::GameObject* returning = driver->ReturningBallCountText->gameObject();
        if (!shooting->activeSelf() || !returning->activeSelf()) continue;
        ++together;
        const engine::Vec3 a = shooting->transform()->position(), b = returning->transform()->position();
        // Clearance along one axis is enough: counters at the same height pass if they stand far
        // enough apart sideways, and counters in the same column pass if they are 0.3 apart in
        // height.
        EXPECT_TRUE(std::abs(a.x - b.x) >= layout::kCounterClearanceX || std::abs(a.y - b.y) >= 0.3f)
            << driver->ShootingBallCountText->text << " at " << a.x << "," << a.y << " and "
            << driver->ReturningBallCountText->text << " at " << b.x << "," << b.y;
    }
    // Without this the test would pass even if the two counters were never shown together and
    // nothing had been compared.
    EXPECT_GT(together, 0) << "balls came back while others still waited";
}
