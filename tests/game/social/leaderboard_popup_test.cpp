// The leaderboard popup and its list panels: short and long lists, the ends with their window
// requests, recycling, the pinned copies of the player's row and the tabs.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/core/ControllerManager.h"
#include "game/social/LeaderboardController.h"
#include "game/social/LeaderboardItem.h"
#include "game/social/LeaderboardPopup.h"
#include "game/social/LeaderboardScrollUI.h"
#include "game/ui/PopupController.h"
#include "tests/game/profile/ProfileTestSupport.h"
#include "tests/game/social/LeaderboardTestSupport.h"
#include "tests/support/game/HeadlessGame.h"

namespace {

using namespace orbit;
using namespace leaderboard_tests;
using testing_support::HeadlessGame;
using testing_support::TempDir;

PopupController* Popups() {
    return ControllerManager::Instance()->PopupController;
}
LeaderboardController* Boards() {
    return ControllerManager::Instance()->LeaderboardController;
}

// The row's y inside the content, which scrolling the content does not change. Rows further down
// have lower values, so a row four places below one at 0 has -108. Where a row stands in the view
// is what VisiblePosition gives, which also counts the content's offset.
float RowY(const LeaderboardItem& row) {
    return static_cast<engine::RectTransform*>(row.transform())->anchoredPosition().y;
}

// The game at the menu with the leaderboard open and its main page asked for.
struct OpenBoard {
    TempDir dir;
    std::unique_ptr<HeadlessGame> game;
    FakeBoardNetwork* network = nullptr;
    LeaderboardPopup* popup = nullptr;

    // The order matters: the record must be on disk before the game starts on that directory, and
    // the fake network must be in place before the popup opens and sends its request. The main
    // page is left unanswered, so a test sees the waiting state until it calls Answer. The checks
    // are EXPECT because an ASSERT returns from its function, which a constructor does not allow.
    explicit OpenBoard(std::int32_t trophy, const std::string& country = "TR") {
        profile_tests::StoreHashedRecord(dir.str(), R"({"NickName":"Nova","Country":")" + country +
                                                        R"(","Trophy":)" + std::to_string(trophy) + "}");
        game = std::make_unique<HeadlessGame>(dir.str());
        network = InstallFakeBoardNetwork();
        EXPECT_TRUE(game->RunUntilScene("MenuScene"));
        Popups()->ShowLeaderboardPopup();
        Frame();
        popup = dynamic_cast<LeaderboardPopup*>(Popups()->activePopup());
        EXPECT_NE(popup, nullptr);
    }
    void Frame() { game->Seconds(1.0 / 60.0); }
    // Answers the main page and lets the panels build.
    void Answer(std::vector<PlayerDTO> global, std::vector<PlayerDTO> country = {}) {
        // Both lists arrive in the one main page. A test that looks at the global panel alone
        // leaves the country list empty.
        network->AnswerMainPage(MainPage(std::move(global), std::move(country)));
        Frame();
    }
    LeaderboardScrollUI& Global() { return *popup->GlobalPanel; }
    LeaderboardScrollUI& Local() { return *popup->LocalPanel; }
    // Moves the global list's content to y (the player's drag) and runs a frame.
    void ScrollTo(float y) {
        // Any glide left from an earlier move is stopped first, so it does not add to the position
        // set on the next line. The frame that follows lets the panel react by clamping, recycling
        // rows or asking for a window.
        Global().ScrollRect->StopMovement();
        Global().ContentParent->SetAnchoredPosition({0, y});
        Frame();
    }
    float ContentY() { return Global().ContentParent->anchoredPosition().y; }
};

// Every row object shows the place right after the one above it, 27 units lower.
::testing::AssertionResult Contiguous(const LeaderboardScrollUI& panel) {
    const auto& rows = panel.LeaderboardItemList;
    // Starts at the second row, so a list of one row or none passes; tests for which the number
    // matters check the size themselves.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (rows[i]->Order != rows[i - 1]->Order + 1)
            return ::testing::AssertionFailure()
                   << "row " << i << " shows " << rows[i]->Order << " after " << rows[i - 1]->Order;
        // An exact float comparison works here because row positions are whole multiples of 27,
        // which a float holds without rounding.
        if (RowY(*rows[i]) != RowY(*rows[i - 1]) - 27)
            return ::testing::AssertionFailure() << "row " << i << " stands at " << RowY(*rows[i]);
    }
    return ::testing::AssertionSuccess();
}

TEST(LeaderboardPopup, TheRankingButtonOpensItAndItAsksForThePlayersCountry) {
    OpenBoard board(9925);
    // The record stores "TR" and the request carries "tr", so the code is lowercased on the way.
    EXPECT_EQ(board.network->mainPageCountries, (std::vector<std::string>{"tr"}));
    EXPECT_TRUE(board.Global().Preloader->activeSelf());
    EXPECT_FALSE(board.Global().isBuilt()) << "waits for the main page";
    // The popup is closed while its first request is still open. The second request counted at the
    // end must therefore come from the new opening, not from an answer.
    board.popup->OnCloseButtonClicked();
    board.game->Seconds(1);

    engine::GameObject* button = board.game->engine().Find("LeaderboardButton");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->GetComponent<engine::Button>()->Click());
    board.game->Seconds(0.5);
    EXPECT_NE(dynamic_cast<LeaderboardPopup*>(Popups()->activePopup()), nullptr);
    EXPECT_EQ(board.network->mainPageCountries.size(), 2u) << "a fresh main page on every opening";
}

TEST(LeaderboardPopup, APlayerWithoutACountrySendsNone) {
    OpenBoard board(0, "");
    // One request with an empty country is expected, which differs from sending no request.
    EXPECT_EQ(board.network->mainPageCountries, (std::vector<std::string>{""}));
}

TEST(LeaderboardPopup, NineteenRowsMakeAShortList) {
    // Eighteen listed rows and the player's own make 19, one fewer than the 20 at which the next
    // test gets a long list.
    OpenBoard board(0);  // the player last, at 19
    board.Answer(Rows(1, 18), Rows(1, 18));
    LeaderboardScrollUI& global = board.Global();
    ASSERT_TRUE(global.isBuilt());
    EXPECT_FALSE(global.Preloader->activeSelf());
    EXPECT_TRUE(global.isShortList());
    ASSERT_EQ(global.LeaderboardItemList.size(), 19u);
    EXPECT_FALSE(global.ScrollRect->vertical) << "the global short list cannot be scrolled";
    EXPECT_TRUE(Contiguous(global));
    EXPECT_EQ(global.LeaderboardItemList[0]->Order, 1);
    EXPECT_EQ(RowY(*global.LeaderboardItemList[0]), 0);
    EXPECT_TRUE(global.LeaderboardItemList[18]->IsMe);
    EXPECT_FALSE(global.TopFakeMe->gameObject()->activeSelf());
    EXPECT_FALSE(global.BottomFakeMe->gameObject()->activeSelf());
    // The content is pushed far down although the list cannot be dragged, to show that neither
    // window requests nor recycling depend on the vertical flag alone.
    board.ScrollTo(300);
    EXPECT_EQ(board.network->windows.size(), 0u) << "a short list asks for nothing";
    EXPECT_EQ(RowY(*global.LeaderboardItemList[0]), 0) << "and recycles nothing";

    // The tab of the visible panel switches to the other one. The local panel builds within one
    // frame from the main page already received; no second answer is given.
    global.OnTabClicked();
    board.Frame();
    LeaderboardScrollUI& local = board.Local();
    ASSERT_TRUE(local.isBuilt());
    EXPECT_TRUE(local.isShortList());
    EXPECT_EQ(local.LeaderboardItemList.size(), 19u);
    EXPECT_EQ(local.ScrollRect->movementType, engine::ScrollRect::MovementType::Elastic);
    // The local content is as tall as its rows, 27 * 19 = 513, and its movement is elastic, unlike
    // the global short list, which does not scroll.
    EXPECT_EQ(local.ContentParent->size().y, 27 * 19);
}

TEST(LeaderboardPopup, TwentyRowsMakeALongListWithThePlayerInSlotFour) {
    OpenBoard board(9925);  // between places 7 and 8
    // Nineteen listed rows and the player make 20 items, the smallest long list tested here.
    board.Answer(Rows(1, 19));
    LeaderboardScrollUI& global = board.Global();
    EXPECT_FALSE(global.isShortList());
    EXPECT_EQ(global.itemCount(), 20);
    ASSERT_EQ(global.LeaderboardItemList.size(), 20u);
    ASSERT_NE(global.myItem(), nullptr);
    EXPECT_EQ(global.myItem()->Order, 8);
    // Slots count from 0, so slot four is the fifth from the content's top. With place 8 at -108
    // and rows 27 apart, place 4 stands at 0 and place 1 at 81, above the content's origin.
    EXPECT_EQ(RowY(*global.myItem()), -27 * 4);
    EXPECT_TRUE(Contiguous(global));
    EXPECT_EQ(global.TopFakeMe->Order, 8);
    EXPECT_TRUE(global.TopFakeMe->IsMe);
}

TEST(LeaderboardPopup, PullingDownAtTheTopClampsAndAsksForTheWindowAbove) {
    {
        // Each case has its own board in its own braces, so the first game is gone before the
        // second one starts and the controllers reached through Instance() belong to the running
        // game.
        OpenBoard board(9925);
        board.Answer(Rows(1, 20));
        board.Frame();
        // A smaller content y moves the rows down, as when a player pulls the list to see what
        // lies above.
        board.ScrollTo(board.ContentY() - 100);
        LeaderboardScrollUI& global = board.Global();
        EXPECT_EQ(global.VisiblePosition(*global.LeaderboardItemList.front()), 0) << "clamped at its top";
        EXPECT_EQ(global.LeaderboardItemList.front()->Order, 1);
        EXPECT_EQ(board.network->windows.size(), 0u) << "nothing lies above place 1";
    }
    {
        OpenBoard board(9999);  // above everyone listed: the player takes place 101
        board.Answer(Rows(101, 120));
        board.Frame();
        board.ScrollTo(board.ContentY() - 100);
        LeaderboardScrollUI& global = board.Global();
        EXPECT_EQ(global.LeaderboardItemList.front()->Order, 101);
        EXPECT_EQ(global.VisiblePosition(*global.LeaderboardItemList.front()), 0);
        ASSERT_EQ(board.network->windows.size(), 1u);
        EXPECT_TRUE(board.network->windows[0].isGlobal);
        // The window ends just above the first loaded place and spans 100: 101 - 1 = 100 back to
        // 101 - 100 = 1.
        EXPECT_EQ(board.network->windows[0].first, 1);
        EXPECT_EQ(board.network->windows[0].last, 100);
    }
}

TEST(LeaderboardPopup, TheBottomAtPlace250ClampsAndAsksFor251To350) {
    OpenBoard board(0);  // the player last, at 250
    board.Answer(Rows(230, 249));
    board.Frame();
    LeaderboardScrollUI& global = board.Global();
    EXPECT_EQ(global.LeaderboardItemList.back()->Order, 250);
    // -351 is 13 rows of 27, so the last row rests in the fourteenth slot of the view. No drag was
    // made: opening at the end of the list is enough to clamp it and ask for more.
    EXPECT_EQ(global.VisiblePosition(*global.LeaderboardItemList.back()), -351);
    ASSERT_GE(board.network->windows.size(), 1u);
    // The request starts one place after the last one loaded, and 100 places from 251 end at 350.
    EXPECT_EQ(board.network->windows[0].first, 251);
    EXPECT_EQ(board.network->windows[0].last, 350);
    // The open request stays unanswered for another frame with the list still at its end, where a
    // panel without a guard would ask again.
    board.Frame();
    EXPECT_EQ(board.network->windows.size(), 1u) << "one window at a time";
}

TEST(LeaderboardPopup, EachPinnedCopyShowsAloneWhileThePlayersRowIsOutOfViewThatWay) {
    OpenBoard board(9805);  // place 20 of 40
    board.Answer(Rows(1, 39));
    board.Frame();
    LeaderboardScrollUI& global = board.Global();
    // The list rests with place 1 at the top: the player's row, 19 places down, is below the view.
    EXPECT_EQ(global.VisiblePosition(*global.myItem()), -27 * 19);
    EXPECT_FALSE(global.TopFakeMe->gameObject()->activeSelf());
    EXPECT_TRUE(global.BottomFakeMe->gameObject()->activeSelf());

    // The row stood at -27 * 19 = -513. Moving the content up by 27 * 14 = 378 brings it to -135,
    // five slots below the top.
    board.ScrollTo(board.ContentY() + 27 * 14);  // the row back in view
    EXPECT_EQ(global.VisiblePosition(*global.myItem()), -27 * 5);
    EXPECT_FALSE(global.TopFakeMe->gameObject()->activeSelf()) << "in view: neither";
    EXPECT_FALSE(global.BottomFakeMe->gameObject()->activeSelf());

    // Another 27 * 7 = 189 takes the row from -135 to 54, two rows above the view's top.
    board.ScrollTo(board.ContentY() + 27 * 7);  // two places above the view's top
    // Row objects are reused for other places, so this makes sure that myItem still is the
    // player's row before the pinned copies are judged by it.
    ASSERT_TRUE(global.myItem()->IsMe);
    EXPECT_TRUE(global.TopFakeMe->gameObject()->activeSelf());
    EXPECT_FALSE(global.BottomFakeMe->gameObject()->activeSelf());
}

TEST(LeaderboardPopup, TheTabKeepsTheScroll) {
    OpenBoard board(9805);
    board.Answer(Rows(1, 39), Rows(1, 39));
    board.Frame();
    // 80 is not a multiple of 27, so the list stops partway through a row, and a panel that came
    // back aligned to a whole row would fail the exact comparison below.
    board.ScrollTo(board.ContentY() + 80);
    const float y = board.ContentY();
    const std::int32_t top = board.Global().LeaderboardItemList.front()->Order;
    board.Global().OnTabClicked();
    board.Frame();
    EXPECT_FALSE(board.Global().gameObject()->activeSelf());
    EXPECT_TRUE(board.Local().gameObject()->activeSelf());
    EXPECT_TRUE(board.Local().isBuilt());
    // The global panel stays hidden for half a second, so a glide or rebuild that went on while
    // hidden would show up in the position compared below.
    board.game->Seconds(0.5);
    board.Local().OnTabClicked();
    board.Frame();
    EXPECT_TRUE(board.Global().gameObject()->activeSelf());
    EXPECT_EQ(board.ContentY(), y);
    EXPECT_EQ(board.Global().LeaderboardItemList.front()->Order, top);
}

TEST(LeaderboardPopup, ScrollingThroughWindowsRecyclesTheSameRowObjects) {
    OpenBoard board(9925);
    board.Answer(Rows(1, 20));
    board.Frame();
    LeaderboardScrollUI& global = board.Global();
    const std::size_t rows = global.LeaderboardItemList.size();
    // The set holds the addresses of the rows, not their places. The places change as rows move
    // from one end to the other, while the objects must stay these.
    const std::set<const LeaderboardItem*> built(global.LeaderboardItemList.begin(),
                                                 global.LeaderboardItemList.end());
    const int children = global.ContentParent->childCount();
    for (int frame = 0; frame < 400; ++frame) {
        // A waiting window is answered before the next move, so the list does not stay stuck at
        // its loaded end. 400 moves of 20 units are 8000 units, or about 296 rows, enough to pass
        // place 250.
        if (!board.network->windowAnswers.empty()) board.network->AnswerWindow();
        board.ScrollTo(board.ContentY() + 20);
        ASSERT_TRUE(Contiguous(global)) << "frame " << frame;
    }
    EXPECT_GT(global.LeaderboardItemList.front()->Order, 250);
    EXPECT_EQ(global.LeaderboardItemList.size(), rows);
    EXPECT_EQ(global.ContentParent->childCount(), children) << "no row object made after the build";
    for (const LeaderboardItem* row : global.LeaderboardItemList) EXPECT_TRUE(built.contains(row));
    EXPECT_TRUE(global.TopFakeMe->gameObject()->activeSelf()) << "the player's row left through the top";
    // Back up again: the rows come back down to the player's own place.
    for (int frame = 0; frame < 400 && global.LeaderboardItemList.front()->Order > 1; ++frame)
        board.ScrollTo(board.ContentY() - 40);
    // The way up moves 40 units a frame, twice the speed of the way down, so 400 frames are enough
    // to reach place 1. No window is answered meanwhile: the places above are still loaded.
    EXPECT_EQ(global.LeaderboardItemList.front()->Order, 1);
    EXPECT_TRUE(Contiguous(global));
}

TEST(LeaderboardPopup, ClosingClearsTheBoardsAndReopeningWaitsForAFreshPage) {
    OpenBoard board(9925);
    board.Answer(Rows(1, 20));
    board.popup->OnCloseButtonClicked();
    // Checked straight after the click and before any frame runs, so the boards are cleared by the
    // closing call itself and not at the end of the closing.
    EXPECT_FALSE(Boards()->CurrentLeaderboardAvailable());
    EXPECT_EQ(Boards()->GetGlobalLeaderboardCount(), 0);
    board.game->Seconds(1);
    Popups()->ShowLeaderboardPopup();
    board.Frame();
    auto* again = dynamic_cast<LeaderboardPopup*>(Popups()->activePopup());
    ASSERT_NE(again, nullptr);
    // One more frame without an answer. Rows built here could only come from data kept from the
    // first opening.
    board.Frame();
    EXPECT_FALSE(again->GlobalPanel->isBuilt());
    EXPECT_EQ(board.network->mainPageCountries.size(), 2u);
}

}  // namespace
