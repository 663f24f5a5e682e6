// The menu scene in the booted game: the level ring, the interstitial one second after the menu
// opens, the play button and its canvas group, the side buttons, the rank button and the top
// bar's coin-collect animation.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ControllerManager.h"
#include "game/gameplay/GamePlaySceneController.h"
#include "game/menu/MenuSceneController.h"
#include "game/menu/TopBarUI.h"
#include "game/profile/UserController.h"
#include "game/services/AdvertisementController.h"
#include "game/social/RankButton.h"
#include "game/ui/PopupController.h"
#include "game/ui/RateUsPopup.h"
#include "platform/ads/SandboxAdMediation.h"
#include "platform/links/LinkOpener.h"
#include "tests/support/TempDir.h"
#include "tests/support/game/HeadlessGame.h"

using namespace orbit;
using testing_support::HeadlessGame;

namespace {

// Looked up again on each call instead of being kept, so a test that starts a second game asks the
// registry afresh and doesn't hold a pointer from the first.
UserController* Player() {
    return ControllerManager::Instance()->UserController;
}
AdvertisementController* Ads() {
    return ControllerManager::Instance()->AdvertisementController;
}

// Opens the menu again (as coming back from a level does) and runs its first frames.
MenuSceneController* ReloadMenu(HeadlessGame& game) {
    // Reloading destroys nothing the caller should still use: fetch the menu, its texts and the
    // top bar again afterwards. Values such as the level, trophies or gold are set before this
    // call, so that the newly opened menu is what displays them.
    game.engine().LoadScene("MenuScene");
    game.app().Frame();
    game.app().Frame();
    return game.engine().FindObjectOfType<MenuSceneController>();
}

// Null means either that no object has this name or that it carries no Text. The rank test
// dereferences the result directly, so a renamed object stops that test with a crash and not a
// failed expectation.
engine::Text* TextNamed(HeadlessGame& game, const std::string& name) {
    engine::GameObject* go = game.engine().Find(name);
    return go ? go->GetComponent<engine::Text>() : nullptr;
}

// Counts the interstitials the menu asks for in this run.
struct InterstitialCounter {
    int opened = 0;
    explicit InterstitialCounter(AdvertisementController* ads) {
        // The handler holds this object's address, so the counter must stay where it was built for
        // as long as the ad controller can raise the event. Build it before running to the menu,
        // or an early interstitial goes uncounted.
        ads->OnInterstitialAdOpened.Subscribe([this] { ++opened; });
    }
};

}  // namespace

TEST(MenuScene, TheRingShowsTheLevelAndRestartsEveryHundred) {
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    // The expected fills follow 0.1 + 0.82 * (level % 100) / 100. Level 1 gives 0.1082, 50 gives
    // 0.51 and 99 gives 0.9118; 100 and 200 wrap back to 0.1, and 150 matches 50. An empty ring
    // therefore still shows a tenth, and a nearly full one stops short of closing.
    const std::pair<int, float> cases[] = {{1, 0.1082f}, {50, 0.51f}, {99, 0.9118f},
                                           {100, 0.1f},  {200, 0.1f}, {150, 0.51f}};
    for (auto [level, fill] : cases) {
        Player()->SetUserLevel(level);
        MenuSceneController* menu = ReloadMenu(game);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->BallCountText->text, std::to_string(level));
        EXPECT_NEAR(menu->BallCountProgressImage->fillAmount, fill, 1e-5f) << "level " << level;
    }
    // The caption names what the number is: the level (level 150 has 51 balls, not 150).
    engine::GameObject* caption = game.engine().Find("BallCountCaption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetComponent<engine::Text>()->text, "LEVEL");
}

TEST(MenuScene, TheSideButtonsAreShownWhenTheMenuStarts) {
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    // One frame beyond the scene change, so the menu's own start-up has had a chance to run before
    // the buttons are looked at.
    game.app().Frame();
    auto* menu = game.engine().FindObjectOfType<MenuSceneController>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->_buttonsContainer->gameObject()->activeInHierarchy());
    for (engine::Button* b : {menu->_shopButton, menu->_rateUsButton, menu->_settingsButton})
        EXPECT_TRUE(b->gameObject()->activeInHierarchy()) << b->gameObject()->name;
}

TEST(MenuScene, NoInterstitialOnTheFirstRunAndAtMostOneOnLaterRuns) {
    testing_support::TempDir device("orbit-menu-ads");
    {
        // Both runs share one data directory, which is what makes the second start count as
        // session 2. The block ends the first game before the second one opens the same store.
        HeadlessGame first(device.str());
        InterstitialCounter count(Ads());
        ASSERT_TRUE(first.RunUntilScene("MenuScene"));
        ASSERT_EQ(Player()->GetSessionCount(), 1);
        first.Seconds(4);
        // An ad is ready by now, so the zero below comes from the first-run rule and not from an
        // ad that failed to load.
        EXPECT_TRUE(Ads()->IsInterstitialVideoLoaded());
        EXPECT_EQ(count.opened, 0) << "the first run never shows the menu's interstitial";
        EXPECT_FALSE(Ads()->IsFirstInterstitialShown);
        first.Stop();
    }
    HeadlessGame second(device.str());
    InterstitialCounter count(Ads());
    auto* sandbox = ControllerManager::Instance()->gameObject()->GetComponent<platform::SandboxAdMediation>();
    ASSERT_TRUE(second.RunUntilScene("MenuScene"));
    ASSERT_EQ(Player()->GetSessionCount(), 2);
    // The ad is still loading at the one-second check: the menu waits for it.
    second.Seconds(3);
    // Three seconds cover both the one-second check and the load that finishes after it, so the
    // interstitial opens through the waiting path.
    EXPECT_EQ(count.opened, 1);
    ASSERT_TRUE(sandbox->IsShowing());
    // The showing ad has to be closed before the next one is awaited. With that one loaded, a
    // second visit to the menu has an ad it could show, and a count still at 1 proves the limit.
    sandbox->CloseAd();
    second.Seconds(3);  // the next interstitial is loaded again
    ASSERT_TRUE(Ads()->IsInterstitialVideoLoaded());
    ReloadMenu(second);
    second.Seconds(3);
    EXPECT_EQ(count.opened, 1) << "one per run from the menu";
}

TEST(MenuScene, TheDelayedCheckDoesNothingOnceTheMenuIsGone) {
    testing_support::TempDir device("orbit-menu-left");
    {
        // This run only uses up the first session. The first run shows no interstitial in any
        // case, so a zero count there would say nothing about leaving the menu.
        HeadlessGame first(device.str());
        ASSERT_TRUE(first.RunUntilScene("MenuScene"));
        first.Stop();
    }
    HeadlessGame second(device.str());
    InterstitialCounter count(Ads());
    ASSERT_TRUE(second.RunUntilScene("MenuScene"));
    second.engine().LoadScene("LevelDesigner");  // left within the first second
    // Runs well past the one-second check and long enough for the ad to load. Both occasions on
    // which the menu could have opened it have then passed.
    second.Seconds(4);
    ASSERT_TRUE(Ads()->IsInterstitialVideoLoaded());
    EXPECT_EQ(count.opened, 0);
    EXPECT_FALSE(Ads()->OnInterstitialAdLoaded.HasSubscribers()) << "nothing of the menu stays subscribed";
}

TEST(MenuScene, ThePlayButtonIsDeadWhileTheCanvasGroupIsNotInteractable) {
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    auto* menu = game.engine().FindObjectOfType<MenuSceneController>();
    // Both ways in are tried: the handler called directly, which has to check the group itself,
    // and a click through the event system, which has to refuse the button. Two seconds then leave
    // time for a delayed scene change to show up.
    menu->CanvasGroup->interactable = false;
    menu->OnPlayButtonClicked();
    EXPECT_FALSE(game.engine().Extension<engine::EventSystem>().ClickByName("PlayButton"));
    game.Seconds(2);
    EXPECT_EQ(game.engine().activeScene(), "MenuScene");
    EXPECT_FALSE(Player()->IsUserInGame());

    menu->CanvasGroup->interactable = true;
    // EditorLevel is static, so it outlives scenes. The click must reset it to 0, or level 7 would
    // be played in place of the player's own.
    GamePlaySceneController::EditorLevel = 7;  // left over from a designer's test play
    EXPECT_TRUE(game.engine().Extension<engine::EventSystem>().ClickByName("PlayButton"));
    EXPECT_EQ(GamePlaySceneController::EditorLevel, 0) << "the menu always plays the player's own level";
    // Checked before another frame runs, so the in-game flag has to be set by the click itself and
    // not by the gameplay scene opening later.
    EXPECT_TRUE(Player()->IsUserInGame()) << "the match starts at the click";
    EXPECT_TRUE(game.RunUntilScene("GameplayScene"));
}

TEST(MenuScene, TheRateButtonOpensTheStorePage) {
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    game.app().Frame();
    auto links = std::make_shared<platform::RecordingLinkOpener>();
    platform::UseLinks(links);
    EXPECT_TRUE(game.engine().Extension<engine::EventSystem>().ClickByName("RateUsButton"));
    // The recorder is removed before the first ASSERT that could leave the test early, so it can't
    // stay installed for later tests. The local shared pointer keeps its list readable.
    platform::UseLinks(nullptr);
    ASSERT_EQ(links->opened.size(), 1u);
    EXPECT_EQ(links->opened[0], RateUsPopup::StorePageUrl());
    EXPECT_EQ(game.engine().activeScene(), "MenuScene");
}

TEST(RankButton, ShowsTheArenaOfThePlayersTrophies) {
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    // 199 and 200 pin the step from arena 1 to arena 2, and 99999 checks that a very large trophy
    // count still gives a valid arena, 13.
    const std::pair<int, int> cases[] = {{0, 1}, {199, 1}, {200, 2}, {450, 3}, {99999, 13}};
    for (auto [trophy, arena] : cases) {
        Player()->SetUserTrophy(trophy);
        ReloadMenu(game);
        EXPECT_EQ(TextNamed(game, "RankName")->text, std::string("Arena ").append(std::to_string(arena)))
            << trophy;
        EXPECT_EQ(TextNamed(game, "TrophyText")->text, std::to_string(trophy));
    }
}

TEST(RankButton, AReleaseBeforeThePressAnimationEndsLeavesFullScale) {
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    game.Seconds(1);  // the scene overlay has faded out
    auto* rank = game.engine().FindObjectOfType<RankButton>();
    ASSERT_NE(rank, nullptr);
    engine::Vec2 lo, hi;
    // The size given here must match the game's screen, because the centre worked out from this
    // rectangle is used as the press position.
    ASSERT_TRUE(
        engine::ScreenRect(*static_cast<engine::RectTransform*>(rank->transform()), {540, 960}, lo, hi));
    const engine::Vec2 at{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
    auto& input = game.engine().Extension<engine::Input>();
    game.engine().Extension<engine::EventSystem>();

    input.Press(at.x, at.y);
    game.engine().Advance(4, 1.0 / 60.0);  // 0.05 s of the 0.1 s press animation
    // Strictly between full and pressed scale: the release below has to come while the animation
    // is still running, or the test would miss the case it is for.
    EXPECT_LT(rank->transform()->localScale.x, 1.f);
    EXPECT_GT(rank->transform()->localScale.x, RankButton::kPressedScale);
    input.Release(at.x, at.y);
    // Ten frames are about 0.17 s, longer than the whole press animation. If the release didn't
    // cancel it, the button would have reached the pressed scale by now.
    game.engine().Advance(10, 1.0 / 60.0);
    EXPECT_EQ(rank->transform()->localScale, engine::Vec3::One());
    // That press was a click: the rank info page opened over the button. Close it for the next.
    ControllerManager::Instance()->PopupController->CloseActivePopupImmediate(nullptr);
    game.engine().Advance(2, 1.0 / 60.0);

    // The counterpart: held for 0.3 s the animation completes, so the scale rests at exactly
    // kPressedScale, and a single frame after the release restores it.
    input.Press(at.x, at.y);
    game.Seconds(0.3);
    EXPECT_FLOAT_EQ(rank->transform()->localScale.x, RankButton::kPressedScale);
    input.Release(at.x, at.y);
    game.app().Frame();
    EXPECT_EQ(rank->transform()->localScale, engine::Vec3::One());
}

TEST(TopBar, GoldIsShownWithThousandsSeparators) {
    // 999 and 1000 sit on either side of the first separator, and -1000 checks that the minus sign
    // isn't counted as a digit.
    const std::pair<long long, const char*> cases[] = {{0, "0"},
                                                       {999, "999"},
                                                       {1000, "1,000"},
                                                       {123456, "123,456"},
                                                       {1234567, "1,234,567"},
                                                       {-1000, "-1,000"},
                                                       {2147483647, "2,147,483,647"}};
    for (auto [value, text] : cases) EXPECT_EQ(TopBarUI::FormatN0(value), text);
}

TEST(TopBar, TheGroupingFollowsTheLocalesNumericRules) {
    using G = TopBarUI::NumberGrouping;
    struct Case {
        // The second string holds group sizes as bytes, read from the right as in the C library's
        // lconv, with the last size repeating. "\3\2" splits 123456789 into 789, then 56, 34 and
        // 12. \x7F ends grouping, leaving 123456 whole, and an empty string means no groups.
        G grouping;
        long long value;
        // The narrow-space text is split into several literals because a hex escape swallows every
        // hex digit after it: written together, \xAF234 would be read as one escape.
        const char* text;
    } cases[] = {
        {G{".", "\3"}, 1234567, "1.234.567"},  // de_DE
        {G{"\xE2\x80\xAF", "\3"}, 1234567,
         "1\xE2\x80\xAF"
         "234\xE2\x80\xAF"
         "567"},                                      // fr_FR: a narrow space
        {G{",", "\3\2"}, 123456789, "12,34,56,789"},  // hi_IN: threes, then twos
        {G{",", "\3\x7F"}, 123456789, "123456,789"},  // one group, then no more
        {G{",", ""}, 1234567, "1234567"},             // no grouping at all
        {G{".", "\3"}, -1000, "-1.000"},
        {G{".", "\3"}, 999, "999"},
    };
    for (const Case& c : cases) EXPECT_EQ(TopBarUI::FormatN0(c.value, c.grouping), c.text) << c.text;
    // The C locale has no separator: it groups as the invariant culture does.
    const G c = G::FromLocale("C");
    EXPECT_EQ(c.separator, ",");
    EXPECT_EQ(TopBarUI::FormatN0(1234567, c), "1,234,567");
    EXPECT_EQ(G::FromLocale("xx_NOWHERE.UTF-8").separator, ",") << "a locale that cannot be opened";
}

struct CollectCase {
    int amount;
    // The expected totals fit the amount rounded down to a multiple of five: 12 counts to 10, 3 to
    // 0, while 25 and 10000 come out exact. The remainder appears only when the true gold replaces
    // the count.
    int countedTo;  // what the coins add up to on the display
};

class TopBarCollect : public ::testing::TestWithParam<CollectCase> {};

TEST_P(TopBarCollect, CoinsCountUpThenTheTrueGoldShows) {
    const CollectCase c = GetParam();
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    Player()->SetGold(1000);
    ReloadMenu(game);
    auto* bar = game.engine().FindObjectOfType<TopBarUI>();
    ASSERT_EQ(bar->GoldText->text, "1,000");

    // A caller that grants gold: freeze, change the record, animate.
    bar->FreezeGoldUI(true);
    Player()->SetGold(1000 + c.amount);
    bar->CollectCoin(c.amount);
    EXPECT_EQ(bar->CollectAmountText->text, std::string("+").append(std::to_string(c.amount)));
    EXPECT_TRUE(bar->CollectAmountParent->gameObject()->activeSelf());
    EXPECT_EQ(bar->GoldText->text, "1,000") << "frozen while the coins fly";

    // Small steps stop the loop within about 4 ms of the last landing, while the display is still
    // frozen on the counted sum. For an amount of 12 that is 1,010; the 1,012 from the record
    // shows only after the further 0.2 s.
    const double dt = 1.0 / 240.0;
    ASSERT_TRUE(game.app().RunUntil([&] { return bar->coinsInFlight() == 0; }, 2000, dt));
    EXPECT_EQ(bar->goldAmount(), 1000 + c.countedTo);
    EXPECT_EQ(bar->GoldText->text, TopBarUI::FormatN0(1000 + c.countedTo));
    EXPECT_TRUE(bar->goldFrozen());

    game.Seconds(0.2);
    EXPECT_FALSE(bar->goldFrozen());
    EXPECT_EQ(bar->GoldText->text, TopBarUI::FormatN0(1000 + c.amount));
    EXPECT_FALSE(bar->CollectAmountParent->gameObject()->activeSelf()) << "the label fades and hides";
}

INSTANTIATE_TEST_SUITE_P(Amounts, TopBarCollect,
                         ::testing::Values(CollectCase{12, 10}, CollectCase{3, 0}, CollectCase{25, 25},
                                           CollectCase{10000, 10000}));

TEST(TopBar, TheAmountLabelRisesOneWorldUnitAndCoinsLandOnTheGoldIcon) {
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    game.app().Frame();
    auto* bar = game.engine().FindObjectOfType<TopBarUI>();
    bar->CollectCoin(50);
    // Taken before any frame runs, so this is where the rise begins. World positions are compared,
    // which keeps the canvas scale out of the one-unit distance.
    const engine::Vec3 start = bar->CollectAmountText->transform()->position();
    game.Seconds(1.05);
    const engine::Vec3 risen = bar->CollectAmountParent->position();
    EXPECT_NEAR(risen.y - start.y, 1.f, 1e-4f);
    EXPECT_NEAR(risen.x, start.x, 1e-4f);
    game.Seconds(1.5);
    EXPECT_EQ(bar->coinsInFlight(), 0);
    // CollectCoin animates without granting anything, and the record isn't changed here, so the
    // text has to come back to the player's gold and not stay 50 above it.
    EXPECT_EQ(bar->GoldText->text, TopBarUI::FormatN0(Player()->GetGold()));
}

TEST(MenuScene, OnATallScreenTheLayoutGrowsTallerAndTheTopBarHugsTheTop) {
    HeadlessGame game(540, 1170);
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    game.app().Frame();
    auto* scaler = game.engine().Find("MenuCanvas")->GetComponent<engine::CanvasScaler>();
    // The layout keeps its width of 1080 and takes its height from the screen's shape: 1080 / 540
    // is 2, and 1170 * 2 is 2340.
    EXPECT_EQ(scaler->referenceResolution, (engine::Vec2{1080, 2340}));
    engine::Vec2 lo, hi;
    auto* bar = static_cast<engine::RectTransform*>(game.engine().Find("TopBar")->transform());
    ASSERT_TRUE(engine::ScreenRect(*bar, {540, 1170}, lo, hi));
    // Screen y grows upwards here, so the bar's upper edge is hi.y and must equal the screen
    // height.
    EXPECT_NEAR(hi.y, 1170, 0.5f) << "anchored to the top edge";
    EXPECT_NEAR(hi.x - lo.x, 540, 0.5f);
    auto* play = static_cast<engine::RectTransform*>(game.engine().Find("PlayButton")->transform());
    ASSERT_TRUE(engine::ScreenRect(*play, {540, 1170}, lo, hi));
    EXPECT_NEAR((lo.x + hi.x) / 2, 270, 0.5f);
    // 310 pixels at a scale of 2 are 620 layout units. The 3 percent tolerance, 9.3 pixels, leaves
    // room for the breathing animation at whatever moment the frame catches it.
    EXPECT_NEAR(hi.x - lo.x, 310, 310 * 0.03f)
        << "same size as on a 9:16 screen of the same width (it breathes)";
}
