// The friends popup in the booted game against the server and its identity sandbox: both pages,
// the friends leaderboard with the player's row among the friends, invite, and the switch to the
// game account a Facebook login already belongs to.
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/social/FacebookAlertPopup.h"
#include "game/social/FriendListItem.h"
#include "game/social/SocialPopup.h"
#include "game/ui/PopupController.h"
#include "tests/game/social/SocialTestSupport.h"

namespace {

using namespace social_tests;

// Ada (…01, the player) has Bo (…02) and Cy (…03) as friends in the sandbox; Di (…04) has none.
const std::vector<FacebookAccount> kAccounts = {
    {"acct-ada", "1000000001", "Ada", 250},
    {"acct-cy", "1000000003", "Cy", 100},
    {"acct-bo", "1000000002", "Bo", 300},
    {"acct-di", "1000000004", "Di", 40},
};

// What one row of the friends board shows, copied out as plain values so that it can be compared
// after the row objects have changed.
struct Row {
    int order;
    std::string trophy, nickname;
    bool me;
};

class SocialPopupTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // empty game_.
        ASSERT_TRUE(backend_.server->running()) << backend_.server->error();
        game_ = std::make_unique<SocialGame>(backend_);
    }
    // The player's record already belongs to `accountId` (an earlier switch on this device).
    void OwnAccount(const std::string& accountId, int trophy) {
        game_->user()->ResetUserForFacebookLogin(accountId, "password-of-" + accountId);
        game_->user()->SetUserTrophy(trophy);
    }
    // False when the object or its button is missing, or when the button does not take the click,
    // so a test fails at the click and not on a null pointer.
    bool Click(const std::string& name) {
        engine::GameObject* go = game_->engine().Find(name);
        return go && go->GetComponent<engine::Button>() && go->GetComponent<engine::Button>()->Click();
    }
    orbit::SocialPopup* OpenFromMenu() {
        EXPECT_TRUE(Click("SocialButton")) << "the menu's friends button";
        // The condition is never met, so Pump simply runs the game for the given time. The same
        // call serves as a short wait throughout these tests.
        game_->Pump([] { return false; }, std::chrono::milliseconds(50));
        return Popup();
    }
    // Looks the popup up anew at each call, because closing and opening it again may leave an
    // earlier pointer behind. Null when there is none.
    orbit::SocialPopup* Popup() {
        auto* go = game_->engine().Find("SocialPopup");
        return go ? go->GetComponent<orbit::SocialPopup>() : nullptr;
    }
    bool Shown(const std::string& name) {
        engine::GameObject* go = game_->engine().Find(name);
        // Asks for the whole chain of parents, so an active object inside a hidden panel does not
        // count as shown.
        return go && go->activeInHierarchy();
    }
    std::vector<Row> Rows(orbit::SocialPopup* popup) {
        std::vector<Row> rows;
        for (engine::Transform* child : popup->FriendContentArea->children()) {
            auto* item = child->gameObject()->GetComponent<orbit::FriendListItem>();
            // A row whose destruction was requested can still be among the children, and counting
            // it would mix old rows with new ones.
            if (!item || child->gameObject()->destroyRequested()) continue;
            rows.push_back({item->Order, item->TrophyText->text, item->NickNameText->text, item->IsMe});
            // Checked for each row on every reading: the highlight marks the player's row alone,
            // and the label is the place followed by a full stop.
            EXPECT_EQ(item->Highlighter->activeSelf(), item->IsMe);
            EXPECT_EQ(item->OrderText->text, std::to_string(item->Order) + ".");
        }
        return rows;
    }
    // Connects from the popup, choosing `fbId` on the sandbox's login page.
    void Connect(const std::string& fbId, const std::function<bool()>& done) {
        // Goes through the popup's own button, checks the locked popup, then finishes the login
        // and pumps until `done` holds. The ASSERTs end this helper but not the calling test,
        // which goes on with its own checks.
        ASSERT_TRUE(Click("FacebookConnectButton"));
        EXPECT_FALSE(Popup()->CanvasGroup->interactable) << "no input while connecting";
        EXPECT_TRUE(Shown("Preloader"));
        ASSERT_TRUE(game_->CompleteLogin(fbId, done));
    }

    // Declared before game_ because members are destroyed in reverse order: the game goes first,
    // while the backend it was built on still exists.
    SandboxBackend backend_{kAccounts};
    std::unique_ptr<SocialGame> game_;
};

TEST_F(SocialPopupTest, TheFriendsBoardPlacesThePlayerAmongTheFriendsAndLoadsOnce) {
    // The record must already be on Ada's account, or connecting her login would offer a switch
    // instead of loading the friends.
    OwnAccount("acct-ada", 100);
    orbit::SocialPopup* popup = OpenFromMenu();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(Shown("NotConnectedPanel"));
    EXPECT_FALSE(Shown("ConnectedPanel"));
    EXPECT_EQ(popup->MyNotConnectedListItem->Order, 1);
    EXPECT_EQ(popup->MyNotConnectedListItem->TrophyText->text, "100");

    // Capturing starts before the connection, so the line that ends the wait cannot be logged
    // unseen.
    engine::LogCapture log;
    Connect("1000000001", [&] { return log.Contains("Friend Init Compelted"); });
    EXPECT_FALSE(game_->registry()->PopupController->IsPopupActive() &&
                 game_->engine().Find("FacebookAlertPopup"))
        << "the player's own account: no switch offered";
    EXPECT_TRUE(Shown("ConnectedPanel"));
    EXPECT_FALSE(Shown("NotConnectedPanel"));
    EXPECT_FALSE(Shown("Preloader"));
    EXPECT_TRUE(popup->CanvasGroup->interactable);
    // Sorted by trophies, highest first. The player and Cy both have 100, and the player goes
    // ahead of a friend with the same count.
    const std::vector<Row> expected = {
        {1, "300", "Bo", false}, {2, "100", "", true}, {3, "100", "Cy", false}};
    const auto rows = Rows(popup);
    ASSERT_EQ(rows.size(), 3u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].order, expected[i].order);
        EXPECT_EQ(rows[i].trophy, expected[i].trophy);
        EXPECT_EQ(rows[i].me, expected[i].me);
        // The player's own name is not compared, which is why the expected row can leave it empty.
        if (!expected[i].me) {
            EXPECT_EQ(rows[i].nickname, expected[i].nickname);
        }
    }
    EXPECT_EQ(popup->FriendContentArea->sizeDelta.x, 656);
    // The height follows the friends and not the rows: 132 for two friends here, and 0 in the test
    // where the player is alone with a single row.
    EXPECT_EQ(popup->FriendContentArea->sizeDelta.y, 132);

    // The pictures arrive: the friends' and the player's own.
    ASSERT_TRUE(game_->Pump([&] {
        // Pictures are downloaded after the board is complete, so the rows appear first and the
        // three pictures are waited for separately.
        return game_->user()->ProfilePicture && game_->friends()->FriendsList[0]->ProfilePicture &&
               game_->friends()->FriendsList[1]->ProfilePicture;
    }));

    // Each row shows its picture, round, from a texture of the downloaded file.
    ASSERT_TRUE(game_->Pump([&] {
        for (engine::Transform* child : popup->FriendContentArea->children()) {
            auto* item = child->gameObject()->GetComponent<orbit::FriendListItem>();
            // The image object stays inactive until the row has its picture, so an active one in
            // each row means that all have been applied.
            if (!item->ProfileImage->gameObject()->activeSelf()) return false;
        }
        return true;
    }));
    auto& sprites = game_->engine().Extension<engine::SpriteLibrary>();
    for (engine::Transform* child : popup->FriendContentArea->children()) {
        auto* picture = child->gameObject()->GetComponent<orbit::FriendListItem>()->ProfileImage.Get();
        // rfind with start 0 can match at the very beginning alone, so this tests the prefix.
        EXPECT_EQ(picture->sprite.rfind("ProfilePicture/", 0), 0u) << picture->sprite;
        EXPECT_TRUE(sprites.Has(picture->sprite));
        EXPECT_TRUE(sprites.Get(picture->sprite).imageBytes);
        // A corner radius of half the width turns a square into a circle.
        EXPECT_EQ(picture->cornerRadius * 2,
                  static_cast<engine::RectTransform*>(picture->transform())->sizeDelta.x)
            << "drawn round";
    }
    // The name is copied now because logging out releases the picture it is read from.
    const std::string firstSprite = game_->friends()->FriendsList[0]->ProfilePicture->sprite;

    // Invite reaches the provider, which answers with the request it made.
    log.Clear();
    ASSERT_TRUE(Click("FacebookInviteButton"));
    ASSERT_TRUE(game_->Pump([&] { return log.Contains("\"request\":"); }));

    // Opening again after the load asks nobody.
    game_->registry()->PopupController->CloseActivePopupImmediate(nullptr);
    game_->Pump([] { return false; }, std::chrono::milliseconds(50));
    // Cleared after the popup is closed and before it opens again, so a friends request found
    // below could only belong to the second opening.
    log.Clear();
    popup = OpenFromMenu();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(Shown("ConnectedPanel"));
    EXPECT_EQ(Rows(popup).size(), 3u);
    EXPECT_FALSE(log.Contains("Getting facebook friends"));

    // Logout lets the pictures go.
    game_->facebook()->LogoutToFacebook();
    // Both sides must let go: the sprite leaves the library and the user no longer holds a
    // picture.
    EXPECT_FALSE(sprites.Has(firstSprite));
    EXPECT_FALSE(game_->user()->ProfilePicture);
}

TEST_F(SocialPopupTest, WithoutFriendsThePlayerIsAlone) {
    // Di has an account but no friends in the sandbox, so the load ends normally with an empty
    // list, and the board still has to show the player at place 1.
    OwnAccount("acct-di", 10);
    orbit::SocialPopup* popup = OpenFromMenu();
    ASSERT_NE(popup, nullptr);
    engine::LogCapture log;
    Connect("1000000004", [&] { return log.Contains("Friend Init Compelted"); });
    const auto rows = Rows(popup);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].order, 1);
    EXPECT_TRUE(rows[0].me);
    EXPECT_EQ(popup->FriendContentArea->sizeDelta.y, 0);
}

TEST_F(SocialPopupTest, AnotherAccountIsOfferedAndCloseLogsOut) {
    ASSERT_NE(OpenFromMenu(), nullptr);
    // OwnAccount was not called, so the game's record is not on Bo's account. The login belongs to
    // that other account, and the alert appears where the friends would otherwise load.
    Connect("1000000002", [&] { return game_->engine().Find("FacebookAlertPopup") != nullptr; });
    auto* alert = game_->engine().Find("FacebookAlertPopup")->GetComponent<orbit::FacebookAlertPopup>();
    game_->Pump([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(alert->NicknameText->text, "Bo");
    EXPECT_EQ(alert->TrophyText->text, "300");

    ASSERT_TRUE(Click("FacebookAlertCloseButton"));
    // Declining the switch ends the Facebook login too, so the game does not stay logged in as
    // someone whose account it is not using.
    EXPECT_FALSE(game_->facebook()->IsLoggedIn());
    game_->Pump([] { return false; }, std::chrono::milliseconds(300));

    // The popup again: the not-connected page; connecting asks Facebook for the friends again.
    orbit::SocialPopup* popup = OpenFromMenu();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(Shown("NotConnectedPanel"));
    // The record now belongs to Bo's account, so the same login leads to the friends and not to
    // the alert.
    OwnAccount("acct-bo", 0);
    engine::LogCapture log;
    Connect("1000000002", [&] { return log.Contains("Friend Init Compelted"); });
    // The earlier attempt must not count as a finished load, or the board would open without
    // asking.
    EXPECT_TRUE(log.Contains("Getting facebook friends from facebook"));
}

TEST_F(SocialPopupTest, OkSwitchesToTheAccountAndRestartsTheGameOnIt) {
    // A count unlike Bo's 300, so that the value checked at the end has to come from the account
    // switched to.
    game_->user()->SetUserTrophy(7);
    const int sessions = game_->user()->GetSessionCount();
    // This reference reads null once the object is destroyed, which a plain pointer could not
    // tell. It shows that the game really restarts and does not just reload the user.
    engine::Ref<orbit::ControllerManager> before(game_->registry());
    ASSERT_NE(OpenFromMenu(), nullptr);
    Connect("1000000002", [&] { return game_->engine().Find("FacebookAlertPopup") != nullptr; });
    game_->Pump([] { return false; }, std::chrono::milliseconds(50));
    ASSERT_TRUE(Click("FacebookAlertOkButton"));
    ASSERT_TRUE(game_->Pump([&] { return before.Get() == nullptr; })) << "the old registry goes";
    // The new registry is looked up after the menu is reached, when start-up has finished and the
    // account's record can be read.
    ASSERT_TRUE(game_->game().RunUntilScene("MenuScene"));
    orbit::ControllerManager* after = game_->registry();
    ASSERT_NE(after, nullptr) << "a new registry registered itself";
    EXPECT_EQ(after->UserController->GetCurrentUser().UserId, "acct-bo");
    EXPECT_TRUE(after->UserController->GetIsFbLoggedIn());
    EXPECT_EQ(after->UserController->GetUserTrophy(), 300);
    EXPECT_GT(after->UserController->GetSessionCount(), sessions) << "the start-up counted a session again";
    EXPECT_TRUE(after->FacebookController->IsLoggedIn());
}

TEST(SocialPopupRefused, ARefusedConnectionLeavesThePopupUsable) {
    // The backend's identity setting is replaced, while the login in the game can still be
    // completed. The failure thus comes when the game takes that login to the backend, as the
    // logged line says.
    SandboxBackend backend({}, R"("identity_url":"http://127.0.0.1:9/graph",)");
    ASSERT_TRUE(backend.server->running()) << backend.server->error();
    SocialGame game(backend);
    game.registry()->PopupController->ShowSocialPopup();
    game.Pump([] { return false; }, std::chrono::milliseconds(50));
    auto* popup = game.engine().Find("SocialPopup")->GetComponent<orbit::SocialPopup>();
    engine::LogCapture log;
    ASSERT_TRUE(game.engine().Find("FacebookConnectButton")->GetComponent<engine::Button>()->Click());
    // The popup was locked when connecting began, so becoming interactable again is the sign that
    // the refusal has been handled.
    ASSERT_TRUE(game.CompleteLogin("1000000001", [&] { return popup->CanvasGroup->interactable; }));
    EXPECT_TRUE(log.Contains("Facebook cannot connect to backend!"));
    // A refused connection also undoes the login, and the popup returns to the page from which the
    // player can try again.
    EXPECT_FALSE(game.facebook()->IsLoggedIn());
    EXPECT_FALSE(popup->Preloader->activeSelf());
    EXPECT_TRUE(popup->NotConnectedPanel->activeSelf());
}

}  // namespace

namespace {

// A friend list that cannot be read is asked for again a second later, not every frame, and the
// waiting indicator stays up meanwhile.
TEST(SocialPopupRetry, AFailingFriendListIsAskedForAtMostOnceASecond) {
    SandboxBackend backend;
    ASSERT_TRUE(backend.server->running()) << backend.server->error();
    // Answers each request with status 500 and an error body, so the friend list can never be
    // read. It also records the requests, which are counted at the end.
    testing_support::TestHttpServer provider([](const testing_support::ReceivedRequest&) {
        testing_support::CannedResponse response;
        response.status = 500;
        response.body = R"({"error":{"message":"down","code":2}})";
        return response;
    });
    testing_support::TempDir dir("orbit-social");
    auto credentials = std::make_shared<platform::MemoryCredentialStore>();
    // A stored token takes the place of the login page, so the game can ask for friends without
    // the player signing in.
    credentials->Put(platform::GraphIdentityClient::kTokenAccount,
                     R"({"token":"T","userId":"1000000001","expiresAt":4000000000})");
    // The identity client is set for this directory before the game is built on the same
    // directory; a game built earlier would start without it.
    orbit::PlatformServices::ForDataDirectory(dir.str()).identity =
        std::make_shared<platform::GraphIdentityClient>(platform::GraphIdentityClient::Options{
            provider.BaseUrl() + "graph", kAppId, dir.path() / "events.jsonl", credentials});
    SocialGame game(backend, dir.str());
    // The user's record has to say logged in as well, so that the popup opens on the connected
    // page and starts loading.
    game.user()->SetIsFbLoggedIn(true);
    game.registry()->PopupController->ShowSocialPopup();
    // Three seconds of game time, each frame waiting briefly for the network.
    for (int frame = 0; frame < 180; ++frame) {
        // Game time moves in fixed steps while replies arrive in real time. The brief wait gives
        // them a chance to come in, so that the retry delay is measured from handled failures.
        game.engine().Extension<engine::HttpClient>().WaitForActivity(5);
        game.engine().Tick(1.0 / 60.0);
    }
    auto* popup = game.engine().Find("SocialPopup")->GetComponent<orbit::SocialPopup>();
    EXPECT_TRUE(popup->ConnectedPanel->activeSelf());
    // A failed answer must not hide the indicator, because the load is still being retried.
    EXPECT_TRUE(popup->Preloader->activeSelf());
    std::size_t friendLists = 0;
    for (const auto& request : provider.Requests())
        if (request.target.rfind("/graph/me/friends", 0) == 0) ++friendLists;
    EXPECT_GE(friendLists, 2u) << "it does ask again";
    // 180 frames are three seconds, so asking at about 0, 1, 2 and 3 seconds makes four requests
    // at most, while asking once a frame would make far more. The lower bound of two leaves room
    // for slow replies.
    EXPECT_LE(friendLists, 4u) << "once a second, not once a frame";
}

}  // namespace
