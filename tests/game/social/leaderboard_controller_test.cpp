// The leaderboard controller: the main page with its retry and the player's trophies, windows
// one at a time across both boards, and the clear.
#include <gtest/gtest.h>

#include "game/core/ControllerManager.h"
#include "game/profile/SyncController.h"
#include "game/profile/UserController.h"
#include "game/social/LeaderboardController.h"
#include "tests/game/profile/ProfileTestSupport.h"
#include "tests/game/social/LeaderboardTestSupport.h"
#include "tests/support/game/HeadlessGame.h"

namespace {

using namespace orbit;
using namespace leaderboard_tests;
using testing_support::HeadlessGame;
using testing_support::TempDir;

// Plays the leaderboard controller inside a headless game whose backend is a fake network. Fixture
// stores a player profile, starts the game and runs it to the menu; a test then asks the
// controller for a page or window, looks at the request the fake recorded and answers it by hand,
// so the state before and after an answer can both be checked. Row k of a test page has 10000 -
// 10k trophies, so the default 9925 ranks between rows 7 and 8.
LeaderboardController* Boards() {
    return ControllerManager::Instance()->LeaderboardController;
}
UserController* Users() {
    return ControllerManager::Instance()->UserController;
}

// A player the backend knows: main pages are asked under an account.
class AccountLeaderboard : public LeaderboardController {
protected:
    // The same id as the row planted in the page below, so the merge can tell the backend's copy
    // of the player from other rows.
    std::string MyUserId() const override { return "me"; }
};

// dir is declared before game, so the game is destroyed before the directory it was started on.
// network is a bare pointer that the fixture does not free.
struct Fixture {
    TempDir dir;
    std::unique_ptr<HeadlessGame> game;
    FakeBoardNetwork* network = nullptr;

    explicit Fixture(std::int32_t trophy = 9925) {
        // The profile has to be stored before the game starts, since the game takes the player's
        // name, country and trophies from it.
        profile_tests::StoreHashedRecord(
            dir.str(), R"({"NickName":"Nova","Country":"TR","Trophy":)" + std::to_string(trophy) + "}");
        game = std::make_unique<HeadlessGame>(dir.str());
        network = InstallFakeBoardNetwork();
        EXPECT_TRUE(game->RunUntilScene("MenuScene"));
    }
};

TEST(LeaderboardController, AMainPageFillsBothBoardsWithThePlayersLiveRow) {
    Fixture f;
    EXPECT_FALSE(Boards()->CurrentLeaderboardAvailable());
    // An empty board reports the largest int32 as its lowest place and the smallest as its
    // highest, so a plain comparison with the first place received gives that place.
    EXPECT_EQ(Boards()->MinReceivedGlobalOrder(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Boards()->MaxReceivedLocalOrder(), std::numeric_limits<std::int32_t>::min());
    Boards()->GetCurrentLeaderboard();
    ASSERT_EQ(f.network->mainPageCountries, (std::vector<std::string>{""}));
    f.network->AnswerMainPage(MainPage(Rows(1, 21), Rows(1, 3), 0));
    EXPECT_TRUE(Boards()->CurrentLeaderboardAvailable());
    // 21 rows and the player make 22. On the local board all 3 rows, the last with 9970, rank
    // above 9925, so the player follows at 4.
    EXPECT_EQ(Boards()->GetGlobalLeaderboardCount(), 22);
    EXPECT_EQ(Boards()->MyGlobalOrder(), 8);
    EXPECT_EQ(Boards()->GetLocalLeaderboardCount(), 4);
    EXPECT_EQ(Boards()->MyLocalOrder(), 4);
    const Player* me = Boards()->GetGlobalPlayer(8);
    ASSERT_NE(me, nullptr);
    EXPECT_TRUE(me->IsMyPlayer);
    EXPECT_EQ(me->Nickname, "Nova");
    EXPECT_EQ(me->CountryCode, "tr");
    EXPECT_EQ(Boards()->GetLocalPlayer(99), nullptr);
}

TEST(LeaderboardController, AnAnonymousMainPageLeavesTheTrophiesOnTheDevice) {
    Fixture f;
    Boards()->GetCurrentLeaderboard();
    f.network->AnswerMainPage(MainPage(Rows(1, 21), {}, 0));
    EXPECT_EQ(Users()->GetUserTrophy(), 9925) << "the backend knows no trophies for an anonymous player";
    EXPECT_EQ(Boards()->MyGlobalOrder(), 8);

    auto* account = ControllerManager::Instance()->gameObject()->AddComponent<AccountLeaderboard>();
    account->GetCurrentLeaderboard();
    auto page = Rows(1, 21);
    page[14]._id = "me";  // the backend's copy of the player at 15
    f.network->AnswerMainPage(MainPage(page, {}, 9935));
    EXPECT_EQ(Users()->GetUserTrophy(), 9935) << "under an account the backend's count is the player's";
    // 9935 falls between row 6 with 9940 and row 7 with 9930. 21 rows less the stale copy plus the
    // live row stay 21.
    EXPECT_EQ(account->MyGlobalOrder(), 7) << "and the merge ranks that count";
    EXPECT_EQ(account->GetGlobalLeaderboardCount(), 21) << "the stale copy is dropped";
}

TEST(LeaderboardController, AFailedMainPageIsAskedAgainEverySecondWithTheSameCountry) {
    Fixture f;
    Boards()->GetCurrentLeaderboard("tr");
    GetMainPageResponseDTO failed;
    f.network->AnswerMainPage(failed);
    EXPECT_EQ(f.network->mainPageCountries.size(), 1u);
    // Just past one second, so one retry is due and a second is not.
    f.game->Seconds(1.05);
    ASSERT_EQ(f.network->mainPageCountries, (std::vector<std::string>{"tr", "tr"}));
    EXPECT_FALSE(Boards()->CurrentLeaderboardAvailable());
    f.network->AnswerMainPage(MainPage(Rows(1, 5), Rows(1, 5)));
    EXPECT_TRUE(Boards()->CurrentLeaderboardAvailable());
    f.game->Seconds(2);
    EXPECT_EQ(f.network->mainPageCountries.size(), 2u) << "no more asking once answered";
}

TEST(LeaderboardController, OneWindowAtATimeAcrossBothBoards) {
    Fixture f;
    Boards()->GetCurrentLeaderboard();
    f.network->AnswerMainPage(MainPage(Rows(1, 21), Rows(1, 21)));

    // The main page holds 21 rows and the player, so the next free place is 23.
    Boards()->GetMoreGlobalLeaderboard(23, 122);
    Boards()->GetMoreGlobalLeaderboard(23, 122);  // the same frame: ignored
    Boards()->GetMoreLocalLeaderboard(23, 122);   // the other board: ignored as well
    ASSERT_EQ(f.network->windows.size(), 1u);
    EXPECT_TRUE(f.network->windows[0].isGlobal);
    EXPECT_EQ(f.network->windows[0].first, 23);
    EXPECT_EQ(f.network->windows[0].last, 122);
    EXPECT_TRUE(Boards()->IsGettingMoreItem());
    f.network->AnswerWindow();
    EXPECT_FALSE(Boards()->IsGettingMoreItem());
    EXPECT_EQ(Boards()->MaxReceivedGlobalOrder(), 122);
    EXPECT_EQ(Boards()->MyGlobalOrder(), 8);

    // A failed window changes nothing and frees the flag for the next ask.
    Boards()->GetMoreLocalLeaderboard(23, 122);
    ASSERT_EQ(f.network->windows.size(), 2u);
    EXPECT_FALSE(f.network->windows[1].isGlobal);
    f.network->AnswerWindow(GetLeaderboardResponseDTO{});
    EXPECT_FALSE(Boards()->IsGettingMoreItem());
    EXPECT_EQ(Boards()->MaxReceivedLocalOrder(), 22);
    Boards()->GetMoreLocalLeaderboard(23, 122);
    EXPECT_EQ(f.network->windows.size(), 3u);
}

TEST(LeaderboardController, ClearingForgetsTheBoardsButNotThePlacesOrTheWindowOnItsWay) {
    Fixture f;
    Boards()->GetCurrentLeaderboard();
    f.network->AnswerMainPage(MainPage(Rows(1, 21), Rows(1, 21)));
    Boards()->GetMoreGlobalLeaderboard(23, 122);
    Boards()->ClearLeaderboard();
    EXPECT_FALSE(Boards()->CurrentLeaderboardAvailable());
    EXPECT_EQ(Boards()->GetGlobalLeaderboardCount(), 0);
    EXPECT_EQ(Boards()->GetLocalLeaderboardCount(), 0);
    EXPECT_EQ(Boards()->MinReceivedLocalOrder(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Boards()->MyGlobalOrder(), 8);
    EXPECT_TRUE(Boards()->IsGettingMoreItem());
    // The window asked before the clear is still answered: its rows are dropped, since no main
    // page is held for them to follow, but the flag has to fall or no later window could be asked.
    f.network->AnswerWindow();
    EXPECT_EQ(Boards()->GetGlobalLeaderboardCount(), 0) << "the next popup starts from a fresh main page";
    EXPECT_FALSE(Boards()->IsGettingMoreItem());
}

TEST(LeaderboardController, TheMatchUploadClearsTheBoards) {
    Fixture f;
    // The boards are filled first, as empty ones would pass the checks below without any clear.
    Boards()->GetCurrentLeaderboard();
    f.network->AnswerMainPage(MainPage(Rows(1, 21), Rows(1, 21)));
    engine::LogCapture log;
    // No game time runs after this call, so the clear has to happen within it.
    ControllerManager::Instance()->SyncController->SendMatchCompleteRequest();
    EXPECT_FALSE(Boards()->CurrentLeaderboardAvailable());
    EXPECT_EQ(Boards()->GetGlobalLeaderboardCount(), 0);
    EXPECT_FALSE(log.Contains("LeaderboardController.ClearLeaderboard"));
}

}  // namespace
