// The identity client against the game's server and its identity sandbox: the desktop login
// through the browser and a loopback redirect, the token in the credential store, Graph GETs,
// app requests, and every way a login or an answer can go wrong.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/net/HttpClient.h"
#include "platform/credentials/CredentialStore.h"
#include "platform/identity/PictureCheck.h"
#include "tests/game/social/SocialTestSupport.h"

namespace {

using namespace social_tests;
using namespace std::chrono_literals;

// Runs the real client against a sandbox provider, with the test playing the player's browser.
// LogIn asks the client for a login, takes the link it opened from links_, chooses on the
// sandbox's page and follows the redirect back, while Pump polls the HTTP client and the identity
// client until the completion has run. Clients made by one fixture share credentials_, so a second
// MakeClient stands for a restart of the game. The tests outside the fixture feed canned answers
// and picture bytes instead.
class IdentityClientTest : public testing::Test {
protected:
    IdentityClientTest() : server_(0, SandboxSettings()) {}
    void SetUp() override { ASSERT_TRUE(server_.running()) << server_.error(); }

    // An empty provider means the sandbox's own Graph address; a test passes another to break the
    // login page. The credential store outlives the client, so a login made by one client can be
    // found by the next.
    std::unique_ptr<platform::GraphIdentityClient> MakeClient(const std::string& provider = {}) {
        auto client = std::make_unique<platform::GraphIdentityClient>(
            platform::GraphIdentityClient::Options{provider.empty() ? server_.BaseUrl() + "graph" : provider,
                                                   kAppId, dir_.path() / "events.jsonl", credentials_});
        transport_ = client->UseTransport(http_);
        return client;
    }
    // True once done() holds, false if the limit passes first. The condition is tested before any
    // polling, so a completion counter that is already above zero would end the wait at once.
    bool Pump(platform::GraphIdentityClient& client, const std::function<bool()>& done,
              std::chrono::milliseconds limit = 10s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            http_.WaitForActivity(5);
            http_.Poll();
            client.Poll();
        }
        return true;
    }
    // Starts a login, lets the "browser" choose on the sandbox's page and follows it back to the
    // game; `tamper` may change the address the browser is sent back to. The browser's answer.
    HttpAnswer LogIn(platform::GraphIdentityClient& client, const std::string& choice, int& completions,
                     const std::function<std::string(std::string)>& tamper = {}) {
        client.LogInWithReadPermissions({"public_profile", "user_friends"}, [&] { ++completions; });
        std::string location = ChooseOnLoginPage(links_.Last(), choice);
        EXPECT_FALSE(location.empty()) << "the sandbox did not redirect; link " << links_.Last();
        if (tamper) location = tamper(location);
        // The redirect is followed first and its result read last, with the pumping in between,
        // because the client needs polling to take the redirect and finish the login.
        auto browser = FollowToGame(location);
        EXPECT_TRUE(Pump(client, [&] { return completions > 0; }));
        return browser.get();
    }

    // Members are destroyed from the bottom up: the transport handle goes before the engine whose
    // HTTP client it was made from, and the directory and the server go last.
    backend_tests::BackendServer server_;
    testing_support::TempDir dir_{"orbit-identity"};
    std::shared_ptr<platform::MemoryCredentialStore> credentials_ =
        std::make_shared<platform::MemoryCredentialStore>();
    engine::Engine engine_;
    engine::HttpClient& http_ = engine_.Extension<engine::HttpClient>();
    std::shared_ptr<void> transport_;
    RecordedLinks links_;
};

TEST_F(IdentityClientTest, LoginThroughTheBrowserKeepsTheTokenUntilLogout) {
    auto client = MakeClient();
    int completions = 0;
    const HttpAnswer browser = LogIn(*client, "1000000001", completions);
    EXPECT_EQ(completions, 1);
    ASSERT_TRUE(client->IsLoggedIn());
    EXPECT_EQ(browser.status, 200) << "the browser is told it may go back to the game";

    // The page was the provider's, asking for a code with an S256 challenge, back to loopback.
    auto query = RawQuery(links_.Last());
    EXPECT_EQ(links_.Last().rfind(server_.BaseUrl() + "graph/dialog/oauth?", 0), 0u) << links_.Last();
    EXPECT_EQ(query["code_challenge_method"], "S256");
    EXPECT_EQ(query["response_type"], "code");
    // Compared while still percent-encoded, %3A%2F%2F being the colon and slashes; the prefix
    // stops before the port, which the test does not pin down.
    EXPECT_EQ(query["redirect_uri"].rfind("http%3A%2F%2F127.0.0.1%3A", 0), 0u);
    EXPECT_EQ(query["state"].size(), 43u);

    const auto token = client->CurrentAccessToken();
    ASSERT_TRUE(token);
    EXPECT_EQ(token->UserId, "1000000001");
    EXPECT_GT(token->ExpiresAt, client->wallClock());
    const std::string stored = credentials_->Get(platform::GraphIdentityClient::kTokenAccount);
    EXPECT_NE(stored.find(token->TokenString), std::string::npos) << "the token is in the credential store";

    // Graph GETs for the player.
    std::optional<platform::GraphResult> friends, picture;
    client->GraphGet("me/friends", [&](const platform::GraphResult& r) { friends = r; });
    client->GraphGet("me/picture?height=100", [&](const platform::GraphResult& r) { picture = r; });
    ASSERT_TRUE(Pump(*client, [&] { return friends && picture; }));
    ASSERT_FALSE(friends->error) << friends->rawText;
    ASSERT_EQ(friends->dictionary["data"].size(), 2u);
    EXPECT_EQ(friends->dictionary["data"][0]["id"], "1000000002");
    ASSERT_FALSE(picture->error) << picture->rawText;
    ASSERT_TRUE(picture->picture);
    EXPECT_EQ(picture->picture->format, "png");
    EXPECT_EQ(picture->picture->width, 100);

    std::optional<std::string> invite;
    client->AppRequest("Come and Race with me!", [&](const std::string& raw) { invite = raw; });
    ASSERT_TRUE(Pump(*client, [&] { return invite.has_value(); }));
    EXPECT_NE(invite->find("\"request\""), std::string::npos) << *invite;

    // A restart of the game finds the login; a logout forgets it everywhere.
    client.reset();
    // The new client gets the login from nothing but the shared credential store, so being logged
    // in here proves the token was read back.
    auto restarted = MakeClient();
    EXPECT_TRUE(restarted->IsLoggedIn());
    restarted->LogOut();
    EXPECT_FALSE(restarted->IsLoggedIn());
    EXPECT_TRUE(credentials_->Get(platform::GraphIdentityClient::kTokenAccount).empty());
    EXPECT_FALSE(MakeClient()->IsLoggedIn());
}

TEST_F(IdentityClientTest, AnExpiredStoredTokenIsForgotten) {
    auto client = MakeClient();
    int completions = 0;
    LogIn(*client, "1000000002", completions);
    ASSERT_TRUE(client->IsLoggedIn());
    const std::int64_t expiry = client->CurrentAccessToken()->ExpiresAt;
    // The clock is set to the exact moment of expiry to pin the boundary: with an expiry of 5000,
    // a clock reading 5000 already counts as expired.
    client->wallClock = [expiry] { return expiry; };
    EXPECT_FALSE(client->IsLoggedIn()) << "a token is good until it expires";
    client.reset();
    // This client has no transport and its clock is not replaced, so its login comes from the
    // store alone: the expired reading above did not remove the stored token.
    auto later = std::make_unique<platform::GraphIdentityClient>(platform::GraphIdentityClient::Options{
        "http://127.0.0.1:9/graph", kAppId, dir_.path() / "e.jsonl", credentials_});
    EXPECT_TRUE(later->IsLoggedIn()) << "still within its lifetime on the real clock";
}

// Each way a login ends without a player: the state and the credential store stay as they were,
// the completion runs once and the reason is logged.
TEST_F(IdentityClientTest, RefusedWrongAndLateLoginsFail) {
    struct Case {
        const char* name;
        std::string choice;
        std::function<std::string(std::string)> tamper;
        const char* logged;
    };
    // Builds a tamper that changes the first match, so "&state=abc" can become "&state=xabc". A
    // location without the text comes back unchanged, and the case then fails because the login
    // succeeds.
    auto replace = [](std::string what, std::string with) {
        return [what, with](std::string location) {
            const auto at = location.find(what);
            if (at != std::string::npos) location.replace(at, what.size(), with);
            return location;
        };
    };
    // The extra query and the doubled state leave the valid code and state in place, so they show
    // that a surplus or repeated name is enough for a refusal. With code renamed, the log names
    // the unknown cod rather than a missing code.
    const std::vector<Case> cases = {
        {"cancel on the page", "cancel", {}, "the login page was refused (access_denied)"},
        {"wrong state", "1000000001", replace("&state=", "&state=x"), "state does not match"},
        {"extra query", "1000000001", [](std::string l) { return l + "&next=evil"; }, "unexpected \"next\""},
        {"no code", "1000000001", replace("code=", "cod="), "unexpected \"cod\""},
        {"doubled state", "1000000001", [](std::string l) { return l + "&state=again"; }, "malformed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture capture;
        auto client = MakeClient();
        int completions = 0;
        const HttpAnswer browser = LogIn(*client, c.choice, completions, c.tamper);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(client->IsLoggedIn());
        EXPECT_EQ(browser.status, 400) << "the browser is told the login failed";
        EXPECT_TRUE(credentials_->Get(platform::GraphIdentityClient::kTokenAccount).empty());
        EXPECT_TRUE(capture.Contains(c.logged)) << c.logged;
    }

    // Cancelled in the game, and two minutes without the browser coming back.
    auto client = MakeClient();
    int completions = 0;
    client->LogInWithReadPermissions({"public_profile"}, [&] { ++completions; });
    // No polling follows, so cancelling has to run the completion inside the call.
    client->CancelLogIn();
    EXPECT_EQ(completions, 1);
    double now = 1000;
    // The clock is replaced before the login starts, so its time limit counts from 1000: at 1119
    // the login still waits, at 1121 it is over. The lambda holds now by reference, so changing
    // the variable moves the client's time.
    client->realClock = [&] { return now; };
    client->LogInWithReadPermissions({"public_profile"}, [&] { ++completions; });
    now += 119;
    client->Poll();
    EXPECT_TRUE(client->loggingIn());
    now += 2;
    client->Poll();
    EXPECT_FALSE(client->loggingIn());
    EXPECT_EQ(completions, 2);
    EXPECT_FALSE(client->IsLoggedIn());
}

TEST_F(IdentityClientTest, ALinkOpenerThatRefusesTheLoginPageEndsTheLogin) {
    auto client = MakeClient("ftp://127.0.0.1/graph");
    int completions = 0;
    // The completion has to run before this call returns, since nothing is polled between it and
    // the checks.
    client->LogInWithReadPermissions({"public_profile"}, [&] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(client->IsLoggedIn());
    EXPECT_FALSE(client->loggingIn());
}

// A provider that answers badly: every answer is an error with its reason, nothing crashes.
TEST(IdentityClientAnswers, BadGraphAnswersAndPicturesAreErrors) {
    std::string body;
    // Stays JSON for the pictures too: the good PNG is accepted under it, so a picture is judged
    // by its bytes and not by this header.
    std::string type = "application/json";
    testing_support::TestHttpServer provider([&](const testing_support::ReceivedRequest&) {
        testing_support::CannedResponse answer;
        answer.headers.emplace_back("Content-Type", type);
        answer.body = body;
        return answer;
    });
    auto credentials = std::make_shared<platform::MemoryCredentialStore>();
    credentials->Put(platform::GraphIdentityClient::kTokenAccount,
                     R"({"token":"T0K3N","userId":"1000000001","expiresAt":4000000000})");
    testing_support::TempDir dir{"orbit-identity"};
    platform::GraphIdentityClient client(
        {provider.BaseUrl() + "graph", kAppId, dir.path() / "events.jsonl", credentials});
    engine::Engine engine;
    auto& http = engine.Extension<engine::HttpClient>();
    auto transport = client.UseTransport(http);
    ASSERT_TRUE(client.IsLoggedIn());

    auto png = [](std::uint32_t w, std::uint32_t h, std::size_t size) {
        // The explicit length is needed because the literal holds NUL bytes: without it the string
        // would end after the 8-byte signature and lose the IHDR length and name.
        std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        // PNG stores the width, then the height, as four bytes each with the highest first: 2000
        // becomes 00 00 07 D0.
        for (std::uint32_t v : {w, h})
            for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>(v >> shift & 0xFF);
        // Zeros fill the rest. The size must be at least 24, or the dimensions themselves would be
        // cut off.
        b.resize(size, '\0');
        return b;
    };
    struct Case {
        const char* name;
        std::string path, body, expect;
        bool error;
    };
    const std::vector<Case> cases = {
        {"not JSON", "me/friends", "<html>oops</html>", "not a JSON object", true},
        {"a Graph error", "me/friends", R"({"error":{"message":"bad","code":190}})", "", true},
        {"a good answer", "me/friends", R"({"data":[]})", "", false},
        {"a picture that is text", "me/picture?height=100", "hello", "not a PNG or JPEG", true},
        {"a picture too wide", "me/picture?height=100", png(2000, 100, 64), "more than 1024 a side", true},
        {"a picture too big", "me/picture?height=100", png(100, 100, (4u << 20) + 1), "bytes, more than",
         true},
        {"a good picture", "me/picture?height=100", png(100, 80, 64), "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        body = c.body;
        std::optional<platform::GraphResult> result;
        client.GraphGet(c.path, [&](const platform::GraphResult& r) { result = r; });
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!result && std::chrono::steady_clock::now() < deadline) {
            http.WaitForActivity(5);
            http.Poll();
        }
        ASSERT_TRUE(result);
        EXPECT_EQ(result->error, c.error) << result->rawText;
        // An empty expected text is found at position 0 of any string, so those cases check only
        // the error flag and the picture.
        EXPECT_NE(result->rawText.find(c.expect), std::string::npos) << result->rawText;
        EXPECT_EQ(result->picture.has_value(), !c.error && c.path.find("picture") != std::string::npos);
    }
    // The token rides in the query to the provider only; paths that would leave it are refused.
    for (const std::string path : {"/me", "https://evil.example/me", "../me", "me friends"}) {
        std::optional<platform::GraphResult> result;
        client.GraphGet(path, [&](const platform::GraphResult& r) { result = r; });
        // The result must be there without any polling, so the refusal happens inside GraphGet and
        // not through an answer from the provider.
        ASSERT_TRUE(result) << path;
        EXPECT_TRUE(result->error) << path;
    }
}

// The length is passed because the bytes hold NULs. JPEG stores the height before the width, so
// the two differ here to catch a swap.
TEST(IdentityPictures, JpegSizesAreReadFromTheFrameHeader) {
    // SOI, an APP0 segment of 16 bytes, then SOF0 with height 90 and width 120.
    std::string jpeg(
        "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"
        "\xFF\xC0\x00\x11\x08\x00\x5A\x00\x78\x03",
        31);
    platform::GraphPicture picture;
    EXPECT_EQ(platform::CheckPicture(jpeg, picture), "");
    EXPECT_EQ(picture.format, "jpeg");
    EXPECT_EQ(picture.width, 120);
    EXPECT_EQ(picture.height, 90);
    // SOF0 begins at offset 20, after 2 bytes of SOI, a 2-byte marker and the 16 bytes of the APP0
    // segment; 22 bytes keep its marker but not its sizes.
    EXPECT_NE(platform::CheckPicture(jpeg.substr(0, 22), picture), "") << "cut before its frame header";
    EXPECT_EQ(platform::PkceChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

}  // namespace
