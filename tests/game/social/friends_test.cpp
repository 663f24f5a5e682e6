// Facebook login, the backend connection and the friend list, with the whole game against the
// game's server and its identity sandbox; the sandbox's login page is driven over HTTP.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log/Breadcrumbs.h"
#include "engine/log/Log.h"
#include "tests/game/social/SocialTestSupport.h"

namespace {

using namespace social_tests;

// In the sandbox Ada (…01) has Bo (…02) and Cy (…03) as friends; Di (…04) has none.
const std::vector<FacebookAccount> kFriendsOnTheBackend = {
    {"acct-cy", "1000000003", "Cy", 100},
    {"acct-bo", "1000000002", "Bo", 300},
};

// Checks sign-in, friend loading and logout end to end, with a backend server and a booted game in
// each test. Answers arrive while the game runs frames, so a load fills an optional from its
// callback and Pump runs frames until it has a value, which keeps "no answer yet" apart from
// "answered with failure". A login has to exist before InitFriends, either through SignIn or from
// a stored token. The file search here reads raw bytes, so text inside a binary file is found too.
bool FileHolds(const std::filesystem::path& file, const std::string& text) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str().find(text) != std::string::npos;
}

TEST(Friends, ConnectLoadsFriendsInTrophyOrderWithTheirPicturesAndKeepsTheTokenSecret) {
    SandboxBackend backend(kFriendsOnTheBackend);
    ASSERT_TRUE(backend.server->running()) << backend.server->error();
    engine::LogCapture log;
    SocialGame game(backend);
    EXPECT_FALSE(game.facebook()->IsLoggedIn());

    auto outcome = game.SignIn("1000000001");
    // An empty outcome means the callback never ran; its first part says whether the sign-in
    // worked, and its second holds the backend's answer.
    ASSERT_TRUE(outcome);
    ASSERT_TRUE(outcome->first);
    EXPECT_FALSE(outcome->second->userId.empty());
    EXPECT_TRUE(game.facebook()->IsLoggedIn());
    // The login is recorded both in the Facebook controller and in the user's data, so sign-in and
    // logout must change the two together.
    EXPECT_TRUE(game.user()->GetIsFbLoggedIn());
    EXPECT_TRUE(log.Contains("Fb login start"));
    EXPECT_TRUE(log.Contains("Facebook logged in with FacebookId: 1000000001"));
    EXPECT_TRUE(log.Contains("Facebook connect to backend!"));
    EXPECT_TRUE(log.Contains("Facebook logged in with UserId: " + outcome->second->userId));
    const std::string token = game.facebook()->AccessTokenString;
    // Searching for an empty string succeeds at position 0 of any text, so the token searches at
    // the end need a real token.
    ASSERT_FALSE(token.empty());

    std::optional<bool> loaded;
    game.friends()->InitFriends([&](bool ok) { loaded = ok; });
    ASSERT_TRUE(game.Pump([&] { return loaded.has_value(); }));
    ASSERT_TRUE(*loaded);
    EXPECT_TRUE(game.friends()->IsInitCompleted());
    // A reference to the controller's own list, not a copy, so it must not be used once the game
    // is stopped and booted again.
    const auto& list = game.friends()->FriendsList;
    ASSERT_EQ(list.size(), 2u);
    // The database was seeded with Cy at 100 before Bo at 300, so Bo coming first shows sorting by
    // trophy rather than insertion order.
    EXPECT_EQ(list[0]->Nickname, "Bo");
    EXPECT_EQ(list[0]->Trophy, 300);
    EXPECT_EQ(list[0]->UserId, "acct-bo");
    EXPECT_EQ(list[1]->FacebookId, "1000000003");
    // The load can report success before the pictures are in, so they get a wait of their own.
    ASSERT_TRUE(game.Pump([&] { return list[0]->ProfilePicture && list[1]->ProfilePicture; }));
    EXPECT_EQ(list[1]->ProfilePicture->image.format, "png");

    // A second load in the same login asks the backend again, but not Facebook.
    log.Clear();
    // Without the reset, the first load's result would satisfy the wait below.
    loaded.reset();
    game.friends()->InitFriends([&](bool ok) { loaded = ok; });
    ASSERT_TRUE(game.Pump([&] { return loaded.has_value(); }));
    EXPECT_FALSE(log.Contains("Getting facebook friends from facebook"));
    EXPECT_TRUE(log.Contains("Getting facebook friends from backend"));

    // The login outlives a restart of the game on the same device.
    game.game().Stop();
    // Boot builds a new game on the same data directory, so the login has to come from what
    // outlived the first game, not from its controllers.
    game.Boot(backend);
    EXPECT_TRUE(game.facebook()->IsLoggedIn());
    // No frame runs between this call and the checks below, so logout must clear the login, the
    // user's flag and the friend list before it returns.
    game.facebook()->LogoutToFacebook();
    EXPECT_FALSE(game.facebook()->IsLoggedIn());
    EXPECT_FALSE(game.user()->GetIsFbLoggedIn());
    EXPECT_TRUE(game.friends()->FriendsList.empty());
    EXPECT_FALSE(game.friends()->IsInitCompleted());

    // Nothing of the token in the log, the breadcrumbs or any file of the device.
    for (const auto& line : log.lines()) EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
    for (const auto& crumb : engine::Breadcrumbs::Recent()) EXPECT_EQ(crumb.find(token), std::string::npos);
    game.game().Stop();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(game.dataDir())) {
        if (entry.is_regular_file()) {
            EXPECT_FALSE(FileHolds(entry.path(), token)) << entry.path();
        }
    }
}

TEST(Friends, NoFriendsOnTheBackendIsAnEmptyList) {
    SandboxBackend backend;
    ASSERT_TRUE(backend.server->running()) << backend.server->error();
    SocialGame game(backend);
    auto outcome = game.SignIn("1000000004");
    ASSERT_TRUE(outcome && outcome->first);
    std::optional<bool> loaded;
    game.friends()->InitFriends([&](bool ok) { loaded = ok; });
    ASSERT_TRUE(game.Pump([&] { return loaded.has_value(); }));
    // Having no friends counts as a successful load, so the result is true and the controller is
    // marked as initialised.
    EXPECT_TRUE(*loaded);
    EXPECT_TRUE(game.friends()->FriendsList.empty());
    EXPECT_TRUE(game.friends()->IsInitCompleted());
}

// The backend refuses the connection: a token for another app (401) or a provider it cannot
// reach (503). The player ends logged out and the reason is logged.
TEST(Friends, ABackendThatRefusesTheConnectionLeavesThePlayerLoggedOut) {
    // These settings follow the sandbox's own, so the first case repeats identity_app_id and
    // relies on the later value winning. The game still signs in under kAppId, which leaves its
    // token belonging to a different app from the one the backend expects.
    for (const std::string& extra : {std::string(R"("identity_app_id":"another-app",)"),
                                     std::string(R"("identity_url":"http://127.0.0.1:9/graph",)")}) {
        SCOPED_TRACE(extra);
        SandboxBackend backend({}, extra);
        ASSERT_TRUE(backend.server->running()) << backend.server->error();
        engine::LogCapture log;
        SocialGame game(backend);
        auto outcome = game.SignIn("1000000001");
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->first);
        EXPECT_FALSE(outcome->second.has_value());
        EXPECT_TRUE(log.Contains("Facebook cannot connect to backend!"));
        EXPECT_FALSE(game.facebook()->IsLoggedIn());
        EXPECT_FALSE(game.user()->GetIsFbLoggedIn());
        // The identity library had already accepted the login when the backend refused, so its
        // state must be undone too, or it would disagree with the controllers.
        EXPECT_FALSE(orbit::PlatformServices::ForDataDirectory(game.dataDir()).identity->IsLoggedIn());
    }
}

TEST(Friends, ACancelledLoginIsAProblemWithTheSignin) {
    SandboxBackend backend;
    ASSERT_TRUE(backend.server->running()) << backend.server->error();
    engine::LogCapture log;
    SocialGame game(backend);
    // "cancel" is no account id: the login page helper posts cancel=1 instead of a user_id, and
    // the browser is still sent back to the game, which learns of the refusal that way.
    auto outcome = game.SignIn("cancel");
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->first);
    EXPECT_TRUE(log.Contains("There is a problem with facebook signin."));
    // A successful sign-in logs this line, so its absence shows that the game stopped before the
    // backend step.
    EXPECT_FALSE(log.Contains("Facebook connect to backend!"));
}

}  // namespace

namespace {

// A provider whose friend list is malformed: each answer is an error, logged, and nothing changes
// until a good answer comes.
TEST(Friends, MalformedFriendListsFromTheProviderChangeNothing) {
    SandboxBackend backend(kFriendsOnTheBackend);
    ASSERT_TRUE(backend.server->running()) << backend.server->error();
    // The handler captures this by reference and reads it on each request, so assigning to it
    // between loads changes what the provider says. It is declared before the server so that it
    // outlives it.
    std::string answer;
    testing_support::TestHttpServer provider([&](const testing_support::ReceivedRequest&) {
        testing_support::CannedResponse response;
        response.body = answer;
        return response;
    });
    testing_support::TempDir dir("orbit-social");
    auto& services = orbit::PlatformServices::ForDataDirectory(dir.str());
    auto credentials = std::make_shared<platform::MemoryCredentialStore>();
    // A token stored before the client is made stands in for a login, so this test needs no login
    // page.
    credentials->Put(platform::GraphIdentityClient::kTokenAccount,
                     R"({"token":"T","userId":"1000000001","expiresAt":4000000000})");
    // This has to be in place before SocialGame is built on the same directory: its constructor
    // keeps an existing GraphIdentityClient and otherwise makes one aimed at the sandbox.
    services.identity =
        std::make_shared<platform::GraphIdentityClient>(platform::GraphIdentityClient::Options{
            provider.BaseUrl() + "graph", kAppId, dir.path() / "events.jsonl", credentials});
    SocialGame game(backend, dir.str());

    // In turn: text that is not JSON, an object without data, an id given as a number instead of a
    // string, and data as an object instead of an array.
    for (const std::string& bad :
         {std::string("not json"), std::string(R"({"summary":{}})"),
          std::string(R"({"data":[{"id":1000000002}]})"), std::string(R"({"data":{"id":"1000000002"}})")}) {
        SCOPED_TRACE(bad);
        answer = bad;
        engine::LogCapture log;
        std::optional<bool> loaded;
        game.friends()->InitFriends([&](bool ok) { loaded = ok; });
        ASSERT_TRUE(game.Pump([&] { return loaded.has_value(); }));
        EXPECT_FALSE(*loaded);
        EXPECT_TRUE(log.Contains("Getting facebook friends Error: "));
        // A bad list must end the load before the backend is asked about any friends.
        EXPECT_FALSE(log.Contains("Getting facebook friends from backend"));
        EXPECT_FALSE(game.friends()->IsInitCompleted());
    }
    // The same game is used on purpose: four failed loads must leave nothing behind that blocks a
    // good one.
    answer = R"({"data":[{"id":"1000000003","name":"Cy"}]})";
    std::optional<bool> loaded;
    game.friends()->InitFriends([&](bool ok) { loaded = ok; });
    ASSERT_TRUE(game.Pump([&] { return loaded.has_value(); }));
    EXPECT_TRUE(*loaded);
    // The backend also holds Bo, but the provider named only Cy, so the list must be limited to
    // the friends the provider gave.
    ASSERT_EQ(game.friends()->FriendsList.size(), 1u);
    EXPECT_EQ(game.friends()->FriendsList[0]->Nickname, "Cy");
}

}  // namespace
