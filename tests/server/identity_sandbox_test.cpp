// The development identity provider: tokens for test accounts, "me", friends, pictures, the
// debug-token check the server relies on, app requests and app events.
#include <gtest/gtest.h>

#include "server/sandbox/IdentitySandbox.h"
#include "tests/server/ServerTestKit.h"

namespace {

using namespace server_test;
using boost::beast::http::verb;

// Runs a real server per test and talks to it over HTTP under /graph, so routing, parsing and the
// sandbox are checked together. SetUp writes a small accounts file, then starts a server whose
// settings point at it; that order matters because the server needs the file when it starts. Tests
// get a token first, over HTTP or straight from the sandbox object, and pass it to later requests.
// Issued tokens, login codes and counters belong to that one server, so no test sees another's.
class IdentitySandboxTest : public testing::Test {
protected:
    void SetUp() override {
        file_ = dir_.str() + "/sandbox.json";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the server starts. The data holds two edge cases: a name with quotes in
        // it, and a friend id, 99, that has no account.
        std::ofstream(file_)
            << R"({"app_id":"app7","app_secret":"pss","accounts":[)"
               R"({"id":"11","name":"Ann \"A\"","friends":["12","99"]},{"id":"12","name":"Bob","friends":[]}]})";
        server_ = std::make_unique<TestServer>(StoreKind::Sqlite,
                                               [&](server::Settings& s) { s.identity_sandbox_file = file_; });
    }
    Reply Get(const std::string& target) { return Send(server_->port(), verb::get, target, ""); }

    // Members are destroyed in reverse order, so the server goes before the directory that holds
    // its file.
    testing_support::TempDir dir_;
    std::string file_;
    std::unique_ptr<TestServer> server_;
};

TEST_F(IdentitySandboxTest, TokensProfilesFriendsAndTheDebugCheck) {
    auto issued = Get("/graph/sandbox/token?user_id=11");
    ASSERT_EQ(issued.status, 200u) << issued.body;
    const auto token = nlohmann::json::parse(issued.body)["access_token"].get<std::string>();

    auto me = nlohmann::json::parse(Get("/graph/me?access_token=" + token).body);
    EXPECT_EQ(me["id"], "11");
    EXPECT_EQ(me["name"], "Ann \"A\"");
    auto friends = nlohmann::json::parse(Get("/graph/me/friends?access_token=" + token).body);
    ASSERT_EQ(friends["data"].size(), 1u) << "unknown friend ids are left out";
    EXPECT_EQ(friends["data"][0]["id"], "12");

    // %7C is an encoded '|', so the caller identifies itself as app7|pss, the app id and secret
    // from the accounts file.
    auto check = nlohmann::json::parse(
        Get("/graph/debug_token?input_token=" + token + "&access_token=app7%7Cpss").body);
    EXPECT_EQ(check["data"]["is_valid"], true);
    EXPECT_EQ(check["data"]["user_id"], "11");
    EXPECT_EQ(check["data"]["app_id"], "app7");
    // An unknown token still gets a normal answer with is_valid false; a wrong app secret, below,
    // fails the whole request with 400.
    auto forged =
        nlohmann::json::parse(Get("/graph/debug_token?input_token=nope&access_token=app7%7Cpss").body);
    EXPECT_EQ(forged["data"]["is_valid"], false);
    EXPECT_EQ(Get("/graph/debug_token?input_token=" + token + "&access_token=app7%7Cwrong").status, 400u);

    auto refused = Get("/graph/me?access_token=bad");
    EXPECT_EQ(refused.status, 400u);
    EXPECT_EQ(nlohmann::json::parse(refused.body)["error"]["code"], 190);
    EXPECT_EQ(Get("/graph/sandbox/token?user_id=77").status, 400u);
}

TEST_F(IdentitySandboxTest, PicturesRequestsAndEvents) {
    auto picture = Get("/graph/12/picture?height=100");
    ASSERT_EQ(picture.status, 200u);
    // These eight bytes are the PNG signature.
    EXPECT_EQ(picture.body.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(Get("/graph/12/picture?height=100").body, picture.body) << "the same picture every time";
    EXPECT_EQ(Get("/graph/404/picture").status, 404u);

    // This is the sandbox inside the running server, so a token issued here works over HTTP and
    // its counters show what the requests did.
    auto* sandbox = server_->app().GetSandbox();
    const std::string token = sandbox->IssueToken("11");
    EXPECT_EQ(Get("/graph/me/picture?height=100&access_token=" + token).body.substr(1, 3), "PNG");
    auto request = Send(server_->port(), verb::post, "/graph/me/apprequests?access_token=" + token,
                        "message=Come+and+Race+with+me%21");
    EXPECT_EQ(request.status, 200u);
    EXPECT_EQ(sandbox->AppRequestCount(), 1u);
    auto event = Send(server_->port(), verb::post, "/graph/app7/activities?access_token=" + token,
                      "event=fb_mobile_level_achieved");
    EXPECT_EQ(event.status, 200u);
    EXPECT_EQ(sandbox->AppEventCount(), 1u);
}

// The login a desktop game makes: the page lists the test accounts, choosing one redirects to the
// game's loopback address with a one-time code and the game's state, and the code is exchanged for
// a token only with the verifier behind the challenge (RFC 7636's own example pair).
TEST_F(IdentitySandboxTest, LoginPageRedirectsToLoopbackAndExchangesTheCodeWithPkce) {
    // With S256 the challenge is the unpadded base64url form of the verifier's SHA-256 hash: 32
    // bytes become 43 characters.
    const std::string verifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
    const std::string challenge = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM";
    const std::string redirect = "http%3A%2F%2F127.0.0.1%3A41234%2Fcallback";
    // The state decodes to "s&t". If the server put it back unencoded, the '&' would split the
    // redirect's query, so the checks below expect s%26t again.
    const std::string form = "client_id=app7&redirect_uri=" + redirect +
                             "&state=s%26t&code_challenge_method=S256&code_challenge=" + challenge;
    auto page = Get("/graph/dialog/oauth?response_type=code&scope=public_profile&" + form);
    ASSERT_EQ(page.status, 200u) << page.body;
    EXPECT_NE(page.body.find("Ann &quot;A&quot; (11)"), std::string::npos)
        << "names are escaped: " << page.body;
    EXPECT_NE(page.body.find("Bob (12)"), std::string::npos);

    auto chosen = Send(server_->port(), verb::post, "/graph/dialog/oauth/confirm", form + "&user_id=11");
    ASSERT_EQ(chosen.status, 302u) << chosen.body;
    const std::string prefix = "http://127.0.0.1:41234/callback?code=";
    ASSERT_EQ(chosen.location.rfind(prefix, 0), 0u) << chosen.location;
    // The code is the text between the prefix and the next '&'; what follows must be exactly the
    // state.
    const auto amp = chosen.location.find('&', prefix.size());
    const std::string code = chosen.location.substr(prefix.size(), amp - prefix.size());
    EXPECT_EQ(chosen.location.substr(amp), "&state=s%26t");

    const std::string exchange =
        "grant_type=authorization_code&client_id=app7&redirect_uri=" + redirect + "&code=" + code;
    // The wrong verifier has the same length as the real one, so its length cannot be what gets it
    // refused.
    auto wrong = Send(server_->port(), verb::post, "/graph/oauth/access_token",
                      exchange + "&code_verifier=" + std::string(43, 'x'));
    EXPECT_EQ(wrong.status, 400u) << "a wrong verifier is refused";
    // The verifier is now right, but the failed attempt has already used up the code. The order of
    // these two requests is the point of the check.
    auto again = Send(server_->port(), verb::post, "/graph/oauth/access_token",
                      exchange + "&code_verifier=" + verifier);
    EXPECT_EQ(again.status, 400u) << "a code is good for one attempt only";

    // A second confirmation is needed to get a fresh code for the exchange that succeeds.
    chosen = Send(server_->port(), verb::post, "/graph/dialog/oauth/confirm", form + "&user_id=11");
    const std::string code2 =
        chosen.location.substr(prefix.size(), chosen.location.find('&', prefix.size()) - prefix.size());
    auto token = Send(server_->port(), verb::post, "/graph/oauth/access_token",
                      "grant_type=authorization_code&client_id=app7&redirect_uri=" + redirect +
                          "&code=" + code2 + "&code_verifier=" + verifier);
    ASSERT_EQ(token.status, 200u) << token.body;
    const auto access = nlohmann::json::parse(token.body)["access_token"].get<std::string>();
    EXPECT_EQ(nlohmann::json::parse(Get("/graph/me?access_token=" + access).body)["id"], "11");

    // Cancelling also returns to the game, with an error in place of the code and the state kept
    // so the game can match the answer to its request.
    auto cancelled = Send(server_->port(), verb::post, "/graph/dialog/oauth/confirm", form + "&cancel=1");
    EXPECT_EQ(cancelled.location, "http://127.0.0.1:41234/callback?error=access_denied&state=s%26t");
}

TEST_F(IdentitySandboxTest, LoginPageRefusesOtherAppsNonLoopbackRedirectsAndPlainChallenges) {
    const std::string good =
        "response_type=code&code_challenge_method=S256&state=x&code_challenge=" + std::string(43, 'a');
    for (const std::string& bad : {
             "client_id=other&redirect_uri=http%3A%2F%2F127.0.0.1%3A5000%2F&" + good,
             "client_id=app7&redirect_uri=http%3A%2F%2Fevil.example%3A5000%2F&" + good,
             "client_id=app7&redirect_uri=http%3A%2F%2F127.0.0.1.evil.example%2F&" + good,
             "client_id=app7&redirect_uri=http%3A%2F%2F127.0.0.1%3A5000%2F&response_type=code&"
             "code_challenge_method=plain&state=x&code_challenge=" +
                 std::string(43, 'a'),
         }) {
        EXPECT_EQ(Get("/graph/dialog/oauth?" + bad).status, 400u) << bad;
        // The confirm request can be sent without opening the page, so it must refuse the same
        // parameters itself.
        EXPECT_EQ(
            Send(server_->port(), verb::post, "/graph/dialog/oauth/confirm", bad + "&user_id=11").status,
            400u)
            << bad;
    }
}

// Uses no fixture, since SetUp would start a working server. The file is well-formed JSON but has
// no app_secret and an empty account list, and the constructor must throw.
TEST(IdentitySandboxFile, BrokenFilesStopTheServer) {
    testing_support::TempDir dir;
    const std::string file = dir.str() + "/bad.json";
    std::ofstream(file) << R"({"app_id":"x","accounts":[]})";
    auto settings = BaseSettings();
    settings.database_url = "sqlite:" + dir.str() + "/s.db";
    settings.identity_sandbox_file = file;
    EXPECT_THROW(server::Server{settings}, std::runtime_error);
}

}  // namespace
