// The player's identity: country code, the nickname change with its retry, and the switch to
// another backend account.
#include <gtest/gtest.h>

#include "game/core/ControllerManager.h"
#include "game/profile/StoredKeys.h"
#include "game/profile/UserController.h"
#include "tests/game/profile/ProfileTestSupport.h"
#include "tests/support/game/HeadlessGame.h"

namespace {

using namespace orbit;
using namespace profile_tests;
using testing_support::HeadlessGame;
using testing_support::TempDir;

UserController* Users() {
    return ControllerManager::Instance()->UserController;
}

// The record has to be stored before the game is built, as the game loads it from there. The
// directory is only borrowed, so callers declare it before the game and it outlives it.
std::unique_ptr<HeadlessGame> StartWith(const TempDir& dir, const std::string& record) {
    StoreHashedRecord(dir.str(), record);
    return std::make_unique<HeadlessGame>(dir.str());
}

TEST(Identity, TheCountryCodeIsLowerCaseOrUnknown) {
    const std::pair<const char*, const char*> cases[] = {
        {"DE", "de"}, {"Us", "us"}, {"fr", "fr"}, {"", "unknown"}};
    for (auto [stored, code] : cases) {
        // A fresh directory and game for each case keep a record saved by one from being read by
        // the next.
        TempDir dir;
        auto game = StartWith(dir, R"({"Country":")" + std::string(stored) + R"("})");
        ASSERT_TRUE(game->RunUntilScene("MenuScene"));
        EXPECT_EQ(Users()->GetCountryCode(), code) << stored;
        EXPECT_EQ(Users()->GetUserId(), "") << "this game never signs in";
    }
}

TEST(Identity, ANicknameIsRetriedEverySecondUntilTheBackendAcceptsIt) {
    TempDir dir;
    auto game = StartWith(dir, R"({"NickName":"Old"})");
    // Installed before the game runs to the menu, so the fake is already in place during the
    // start.
    FakeNetwork* network = InstallFakeNetwork();
    ASSERT_TRUE(game->RunUntilScene("MenuScene"));
    // Answers are used up one per request: two refusals, then an acceptance on the third.
    network->nicknameAnswers = {false, false, true};

    Users()->SetNickname("Nova");
    // While the request is pending, GetNickname gives the wanted name, but the user record keeps
    // "Old" until the backend accepts.
    EXPECT_EQ(Users()->GetNickname(), "Nova") << "shown at once";
    EXPECT_EQ(Users()->GetCurrentUser().NickName, "Old");
    EXPECT_EQ(network->journal->lines, (std::vector<std::string>{"setNickname Nova"}));
    // The first request went out at once. The waits end at 1.05 s and 2.05 s, each just past one
    // retry, which gives two and then three requests.
    game->Seconds(1.05);
    EXPECT_EQ(network->journal->lines.size(), 2u);
    EXPECT_TRUE(Users()->IsSetNicknameProcessing());
    game->Seconds(1.0);
    EXPECT_EQ(network->journal->lines.size(), 3u);
    EXPECT_FALSE(Users()->IsSetNicknameProcessing());
    EXPECT_EQ(Users()->GetCurrentUser().NickName, "Nova");
    // Acceptance updates only the record in memory. The store still has the old name until
    // something else saves, here the level change at the end of the test.
    EXPECT_NE(game->app().store()->GetString(keys::kCurrentUser).find("\"NickName\":\"Old\""),
              std::string::npos)
        << "the accepted nickname is stored with the next save";
    game->Seconds(3);
    EXPECT_EQ(network->journal->lines.size(), 3u) << "no more requests once accepted";
    Users()->SetUserLevel(2);
    EXPECT_NE(game->app().store()->GetString(keys::kCurrentUser).find("\"NickName\":\"Nova\""),
              std::string::npos);
}

TEST(Identity, ANewerNicknameReplacesOneStillBeingRetried) {
    TempDir dir;
    auto game = StartWith(dir, R"({"NickName":"Old"})");
    FakeNetwork* network = InstallFakeNetwork();
    ASSERT_TRUE(game->RunUntilScene("MenuScene"));
    // "First" uses up the refusal, leaving the acceptance for "Second".
    network->nicknameAnswers = {false, true};
    Users()->SetNickname("First");  // refused: a retry is waiting
    // With answers held, "Second" stays in flight during the wait, so any further line could only
    // come from the old retry.
    network->holdAnswers = true;
    Users()->SetNickname("Second");
    // Long enough for the one-second retry of "First" to have fired if it were still waiting.
    game->Seconds(1.5);
    EXPECT_EQ(network->journal->lines, (std::vector<std::string>{"setNickname First", "setNickname Second"}))
        << "the waiting retry of the replaced nickname is dropped";
    EXPECT_EQ(Users()->GetNickname(), "Second");
    network->Answer();
    EXPECT_EQ(Users()->GetNickname(), "Second");
    EXPECT_EQ(Users()->GetCurrentUser().NickName, "Second");
}

TEST(Identity, TheAccountSwitchStartsANewRecordThatKeepsSessionsAndConsent) {
    TempDir dir;
    // The stored values differ from the defaults, so the checks can tell a kept field from a reset
    // one.
    auto game =
        StartWith(dir, R"({"NickName":"Old","Level":30,"Trophy":500,"MaxReachedTrophy":600,"Gold":70,)"
                       R"("WinSequence":3,"RegisterTimestamp":123,"Country":"FR","SessionCount":8,)"
                       R"("IsGdprAccepted":true,"OneVsOneAbStatus":1,"CarInventory":[2]})");
    ASSERT_TRUE(game->RunUntilScene("MenuScene"));
    Users()->ResetUserForFacebookLogin("acc-77", "pw");
    const User& user = Users()->GetCurrentUser();
    EXPECT_EQ(user.UserId, "acc-77");
    EXPECT_EQ(user.Password, "pw");
    EXPECT_TRUE(user.IsPasswordNew);
    EXPECT_TRUE(user.IsFbLoggedIn);
    // Starting the game counted a session, taking 8 to 9, and the switch keeps that count.
    EXPECT_EQ(user.SessionCount, 9);
    EXPECT_EQ(user.RegisterTimestamp, 123);
    EXPECT_EQ(user.WinSequence, 3);
    EXPECT_TRUE(user.IsGdprAccepted);
    // The level restarts at 1, not 0. From here on, progress, name, country, test group and cars
    // are all back at their defaults.
    EXPECT_EQ(user.Level, 1);
    EXPECT_EQ(user.Trophy, 0);
    EXPECT_EQ(user.MaxReachedTrophy, 0);
    EXPECT_EQ(user.Gold, 0);
    EXPECT_EQ(user.NickName, "");
    EXPECT_EQ(user.Country, "");
    EXPECT_EQ(user.OneVsOneAbStatus, 0);
    EXPECT_TRUE(user.CarInventory.empty());
    // The new record is saved as part of the switch, unlike an accepted nickname, which waits for
    // the next save.
    EXPECT_FALSE(game->app().store()->HasUnsavedChanges());
}

}  // namespace
