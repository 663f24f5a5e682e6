// The backend client inside the running game against a loopback server whose answers each test
// controls: the exact request bodies and signatures, answers verified before delivery, the network
// events of the timed main-page request, the completion slots, and every operation's framing.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>

#include "engine/log/Breadcrumbs.h"
#include "engine/log/Log.h"
#include "game/profile/StoredKeys.h"
#include "tests/game/backend/BackendTestSupport.h"

using namespace protocol;

namespace {

using namespace backend_tests;
using testing_support::CannedResponse;
using testing_support::ReceivedRequest;
using testing_support::TestHttpServer;

// Turns a hexadecimal hash into its upper-case form for the case-blind check; digits pass through
// unchanged. The lambda takes unsigned char because std::toupper is undefined for negative values,
// which a plain char above 127 can have.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// Matches a whole breadcrumb, so a text that continues with a measured time is not found this way.
// Use HasCrumbStartingWith for those.
bool HasCrumb(const std::string& text) {
    const auto crumbs = engine::Breadcrumbs::Recent();
    return std::find(crumbs.begin(), crumbs.end(), text) != crumbs.end();
}

// rfind with start position 0 can only match at the very beginning, so this is a prefix test that
// does not scan the rest of each crumb. It serves the timed answers, whose crumbs end in a value
// that differs from run to run.
bool HasCrumbStartingWith(const std::string& prefix) {
    const auto crumbs = engine::Breadcrumbs::Recent();
    return std::any_of(crumbs.begin(), crumbs.end(),
                       [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
}

// A filled answer for the main-page tests. The trophy count of 7 is what tells a delivered record
// from the empty one, where the tests expect 0, so it must stay non-zero.
GetMainPageResponseDTO MainPage() {
    GetMainPageResponseDTO page;
    page.success = true;
    page.myTrophy = 7;
    page.endDate = 1900000000;
    page.leaderboard.push_back({"p1", 1, "Ada", 90, "de"});
    return page;
}

}  // namespace

// Both boards go out before either is answered, so the test waits for two callbacks and then
// compares the recorded requests. The two lambdas raise the same counter, which keeps the count
// right even if one of them receives both answers.
TEST(NetworkController, WindowRequestsSendTheExactSignedBody) {
    TestHttpServer server;
    GameWithBackend game(server.BaseUrl());
    auto* network = game.network();
    // A fixed salt makes the body, and so the signature over it, predictable. Without it the
    // literal bodies below could not be compared.
    network->SaltSource = [] { return std::string("12345"); };

    int answers = 0;
    network->GetLeaderboardRequest(true, 1, 50, [&](const GetLeaderboardResponseDTO&) { ++answers; });
    network->GetLeaderboardRequest(false, 101, 200, [&](const GetLeaderboardResponseDTO&) { ++answers; });
    ASSERT_TRUE(game.Pump([&] { return answers == 2; }));

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The two requests may reach the server in either order, so they are sorted by body. The texts
    // first differ after "min":1, where the global board has a comma and the country board a 0;
    // the comma sorts lower, so index 0 is the global board (1 to 50) and index 1 the country
    // board (101 to 200).
    std::sort(requests.begin(), requests.end(),
              [](const ReceivedRequest& a, const ReceivedRequest& b) { return a.body < b.body; });
    const ReceivedRequest& global = requests[0];
    EXPECT_EQ(global.target, "/getLeaderboard");
    EXPECT_EQ(global.body,
              R"({"salt":"12345","serverReturnCode":-1,"jwt":"","min":1,"max":50,"country":""})");
    EXPECT_EQ(global.Header("Content-Type"), "application/json; charset=UTF-8");
    // The expected signature is computed from the body as received, with the same salt that stands
    // inside it. A body changed after signing, or a different salt in the two places, would fail
    // here.
    EXPECT_EQ(global.Header("hash"), orbit::GetHashStringHelper()->GetSha256Hash(global.body, "12345"));
    // A player without a country asks for the board of "unknown".
    EXPECT_EQ(requests[1].body,
              R"({"salt":"12345","serverReturnCode":-1,"jwt":"","min":101,"max":200,"country":"unknown"})");
}

// The country comes from the stored player record, so the record is written to a temporary store
// before the game opens it. "TR" is stored and "tr" must be sent.
TEST(NetworkController, ACountryWindowSendsTheRecordsCountryInLowerCase) {
    testing_support::TempDir dir;
    std::string record = profile_tests::RecordText();
    // The 12 characters replaced are the empty country entry: nine for the quoted name, one for
    // the colon and two for the empty quotes. If the record text had no such entry, find would
    // return npos and replace would throw.
    record.replace(record.find(R"("Country":"")"), 12, R"("Country":"TR")");
    profile_tests::EditStore(dir.str(), [&](engine::KeyValueStore& store) {
        store.SetString(orbit::keys::kCurrentUser, record);
        // The hash is taken from the edited text, after the replacement, so that the stored record
        // and its stored hash agree.
        store.SetString(orbit::keys::kCurrentUserHash, profile_tests::StoredHash(record));
    });
    TestHttpServer server;
    // The game has to be built after EditStore, on the same directory, to start with the edited
    // record.
    GameWithBackend game(server.BaseUrl(), dir.str());
    bool answered = false;
    game.network()->GetLeaderboardRequest(false, 1, 100,
                                          [&](const GetLeaderboardResponseDTO&) { answered = true; });
    ASSERT_TRUE(game.Pump([&] { return answered; }));
    const auto body = server.Requests().at(0).body;
    EXPECT_NE(body.find(R"("country":"tr")"), std::string::npos) << body;
}

// One answer is replayed with its signature, header, status or body changed. A bad or absent hash
// still delivers the parsed record, with success turned to false and the trophies still 7. A 404
// or a body that is no JSON delivers the empty record with 0 trophies, even when the 404 carries a
// valid hash.
TEST(NetworkController, AnswersAreDeliveredOnlyAsTrustworthyAsTheirSignature) {
    const CannedResponse good = SignedAnswer(MainPage());
    std::string altered = good.headers[0].second;
    // Swaps the first hex digit for one that is sure to differ: an a becomes b, anything else
    // becomes a. Length and alphabet stay valid, so only the comparison of the hash can reject it.
    // This relies on the hash being the first header of the signed answer.
    altered[0] = altered[0] == 'a' ? 'b' : 'a';
    struct Case {
        const char* what;
        CannedResponse answer;
        bool success;
        std::int32_t myTrophy;  // 0: the empty record
        const char* event;
    };
    // The reason separates the failures: a status other than 200 is reported by its number, while
    // a failed signature and an unreadable body both give "success:false". The upper-case row
    // changes the header's name as well as its digits, so both must be matched without regard to
    // case.
    const std::vector<Case> cases = {
        {"signed", good, true, 7, R"({"status":"mainPage-success"})"},
        {"hash altered", CannedResponse{200, {{"hash", altered}}, good.body, {}, false}, false, 7,
         R"({"status":"mainPage-fail","reason":"success:false"})"},
        {"hash removed", CannedResponse{200, {}, good.body, {}, false}, false, 7,
         R"({"status":"mainPage-fail","reason":"success:false"})"},
        {"hash in upper case",
         CannedResponse{200, {{"HASH", Upper(good.headers[0].second)}}, good.body, {}, false}, true, 7,
         R"({"status":"mainPage-success"})"},
        {"not found", CannedResponse{404, {{"hash", good.headers[0].second}}, good.body, {}, false}, false, 0,
         R"({"status":"mainPage-fail","reason":"404"})"},
        {"a 200 that is no JSON", CannedResponse{200, {}, "<html>maintenance</html>", {}, false}, false, 0,
         R"({"status":"mainPage-fail","reason":"success:false"})"},
    };
    TestHttpServer server;
    GameWithBackend game(server.BaseUrl());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The handler refers to the current case instead of copying it. That holds because the
        // list is declared before the server and so outlives it, and because each request is
        // answered before the loop moves on.
        server.SetHandler([&](const ReceivedRequest&) { return c.answer; });
        // Cleared for each case, so that the single event expected below belongs to this request.
        game.journal->lines.clear();
        std::optional<GetMainPageResponseDTO> received;
        game.network()->GetMainPageRequest([&](const GetMainPageResponseDTO& page) { received = page; });
        ASSERT_TRUE(game.Pump([&] { return received.has_value(); }));
        EXPECT_EQ(received->success, c.success);
        EXPECT_EQ(received->myTrophy, c.myTrophy);
        const auto events = game.NetworkEvents();
        ASSERT_EQ(events.size(), 1u);
        // The comparison stops after "sum=" because the number behind it is the measured response
        // time.
        EXPECT_EQ(events[0].rfind(std::string("facebook network ") + c.event + " sum=", 0), 0u) << events[0];
    }
    EXPECT_TRUE(HasCrumb("GetMainPageRequest"));
    EXPECT_TRUE(HasCrumbStartingWith("GetMainPage Response: "));
}

TEST(NetworkController, WithoutAnAnswerTheReasonFollowsReachability) {
    // A server is started only to obtain an address and is destroyed before the game uses it, so
    // nothing answers there and both requests fail for lack of a response.
    auto stopped = std::make_unique<TestHttpServer>();
    const std::string url = stopped->BaseUrl();
    stopped.reset();
    GameWithBackend game(url);
    for (bool connected : {true, false}) {
        SCOPED_TRACE(connected ? "connected" : "offline");
        // The request fails the same way in both rounds; only the reported reachability changes.
        // Connected gives "response:null", offline gives "no_connection".
        game.reachability->connected = connected;
        game.journal->lines.clear();
        std::optional<GetMainPageResponseDTO> received;
        game.network()->GetMainPageRequest([&](const GetMainPageResponseDTO& page) { received = page; });
        ASSERT_TRUE(game.Pump([&] { return received.has_value(); }));
        EXPECT_FALSE(received->success);
        EXPECT_TRUE(received->leaderboard.empty());
        const auto events = game.NetworkEvents();
        ASSERT_EQ(events.size(), 1u);
        const std::string reason = connected ? "response:null" : "no_connection";
        EXPECT_EQ(
            events[0].rfind(R"(facebook network {"status":"mainPage-fail","reason":")" + reason + "\"}", 0),
            0u)
            << events[0];
    }
}

TEST(NetworkController, AResponseTimeAboveTheCapIsReportedAsTheCap) {
    TestHttpServer server([](const ReceivedRequest&) {
        CannedResponse answer = SignedAnswer(MainPage());
        // The delay holds the answer back long enough for the clock to be moved while the request
        // is still out.
        answer.delay = 300ms;
        return answer;
    });
    GameWithBackend game(server.BaseUrl());
    engine::LogCapture log;
    bool received = false;
    game.network()->GetMainPageRequest([&](const GetMainPageResponseDTO&) { received = true; });
    // The application is paused for 101 seconds while the request is out.
    ASSERT_TRUE(backend_tests::Pump(
        game.engine(), [&] { return server.RequestCount() == 1; }, 5000ms, 0.0));
    // Moving the clock between sending and receiving makes the measured time at least 101000 ms.
    // The prefix 1010 checked below covers 101000 to 101099, so the rest of the round trip may add
    // less than 100 ms to this clock; the 300 ms delay must not show up in it.
    game.engine().time.realtimeSinceStartup += 101.0;
    ASSERT_TRUE(backend_tests::Pump(
        game.engine(), [&] { return received; }, 5000ms, 0.0));

    EXPECT_TRUE(log.Contains("GetMainPage Response: 1010")) << "the measured time itself is not capped";
    EXPECT_TRUE(HasCrumbStartingWith("GetMainPage Response: 1010"));
    const auto events = game.NetworkEvents();
    ASSERT_EQ(events.size(), 1u);
    // The whole event can be compared here, unlike in the other tests, because the capped sum is a
    // fixed number: 101000 or more becomes 100000.
    EXPECT_EQ(events[0], R"(facebook network {"status":"mainPage-success"} sum=100000)");
}

// Pins down that leaderboard requests share one completion slot. The second call replaces the
// first callback, and the slot is not emptied by the first delivery, so a caller that needs its
// own answer must wait before asking again.
TEST(NetworkController, TwoLeaderboardRequestsInQuickSuccessionBothReachTheSecondCallback) {
    TestHttpServer server([](const ReceivedRequest& r) {
        GetLeaderboardResponseDTO window;
        window.success = true;
        // The comma matters: "min":1, is not part of "min":101, so only the first request matches.
        const bool first = r.body.find(R"("min":1,)") != std::string::npos;
        window.leaderboard.push_back({first ? "first" : "second", 1, "n", 1, ""});
        CannedResponse answer = SignedAnswer(window);
        if (first) answer.delay = 200ms;  // the first answer arrives last
        return answer;
    });
    GameWithBackend game(server.BaseUrl());
    std::vector<std::string> toFirst, toSecond;
    game.network()->GetLeaderboardRequest(true, 1, 100, [&](const GetLeaderboardResponseDTO& a) {
        toFirst.push_back(a.leaderboard.empty() ? "" : a.leaderboard[0]._id);
    });
    game.network()->GetLeaderboardRequest(true, 101, 200, [&](const GetLeaderboardResponseDTO& a) {
        toSecond.push_back(a.leaderboard.empty() ? "" : a.leaderboard[0]._id);
    });
    // Waiting for two deliveries to the second callback means both answers are in, which gives the
    // check that the first callback stayed silent its meaning.
    ASSERT_TRUE(game.Pump([&] { return toSecond.size() == 2; }));
    EXPECT_TRUE(toFirst.empty());
    EXPECT_EQ(toSecond, (std::vector<std::string>{"second", "first"}));
}

// Path, body, signature, cookie and the debug-log and breadcrumb texts of every operation.
TEST(NetworkController, EveryOperationFramesItsRequestAsTheBackendExpects) {
    TestHttpServer server;
    GameWithBackend game(server.BaseUrl());
    auto* network = game.network();
    network->SaltSource = [] { return std::string("12345"); };
    network->AdminKey = "admin-key";
    int done = 0;
    // Generic, so that the same counter accepts each operation's answer record as well as the
    // plain bool of the editor save.
    auto count = [&](const auto&) { ++done; };

    struct Case {
        const char* target;
        std::function<void()> send;
        const char* body;  // with the salt 12345
        bool isSigned;
        const char* logText;  // null: nothing in the debug log
        const char* requestCrumb;
        const char* answerCrumb;  // a prefix for the timed ones
        bool hasCallback = true;
    };
    const std::vector<Case> cases = {
        {"/getMainPage", [&] { network->GetMainPageRequest(count, "de"); },
         R"({"salt":"12345","serverReturnCode":-1,"jwt":"","country":"de"})", true, "GetMainPageRequest",
         "GetMainPageRequest", "GetMainPage Response: "},
        {"/setNickname", [&] { network->SetNicknameRequest("Zoë", count); },
         R"({"salt":"12345","serverReturnCode":-1,"jwt":"","nickname":"Zoë"})", true, "SetNicknameRequest",
         "SetNicknameRequest", "SetNicknameResponse"},
        {"/fbConnect", [&] { network->FbConnectRequest("fb1", "tok", count); },
         R"({"salt":"12345","serverReturnCode":-1,"jwt":"","fbId":"fb1","accessToken":"tok"})", true,
         "FbConnect", "FbConnect", "FbConnectResponse"},
        {"/getFriends",
         [&] {
             network->GetFriendsRequest({"a", "b"}, count);
         },
         R"({"salt":"12345","serverReturnCode":-1,"jwt":"","friendFbIds":["a","b"]})", true, "GetFriends",
         "GetFriends", "GetFriendsResponse"},
        {"/app/levelAnalytics", [&] { network->LevelAnalyticsRequest(12, 3, true); },
         R"({"salt":"12345","serverReturnCode":-1,"levelId":12,"levelVersion":3,"isLevelSuccess":true})",
         true, nullptr, "LevelAnalyticsRequest", "LevelAnalyticsResponse", false},
        {"/adminPanel/saveEditorLevels",
         [&] { network->SaveEditorLevelRequest("ann", {LevelEditorSaveDTO::From(3, "{}")}, count); },
         R"({"key":"admin-key","username":"ann","data":[{"level":3,"levelData":"e30="}]})", false,
         "SaveEditorLevelRequest", "SaveEditorLevelRequest", "SaveEditorLevelResponse"},
        {"/register", [&] { network->RegisterRequest(count); }, "", false, "RegisterRequest",
         "RegisterRequest", "Register Response: "},
        {"/login", [&] { network->LoginRequest(count); },
         R"({"id":"","password":"","version":50,"isFbUser":false})", false, "LoginRequest", "LoginRequest",
         "Login Response: "},
        {"/setCountry", [&] { network->SetCountryRequest("tr", count); },
         R"({"salt":"12345","serverReturnCode":-1,"jwt":"","country":"tr"})", true, "SetCountryRequest",
         "SetCountryRequest", "SetCountryResponse"},
        {"/matchComplete", [&] { network->MatchCompleteRequest({MatchResultDTO{}}, count); },
         R"({"salt":"12345","serverReturnCode":-1,"jwt":"","result":[{"time":0,"order":0,"isVideoWatched":false,"record":"","carId":0,"level":)"
         R"({"level":0,"version":0,"blocks":[]},"isCompleted":false}],"version":50})",
         true, "MatchCompleteRequest", "MatchCompleteRequest", "MatchCompleteResponse"},
        {"/getLastWeekLeaderboard", [&] { network->LastWeekLeaderboardRequest(count); },
         R"({"salt":"12345","serverReturnCode":-1,"jwt":""})", true, "LastWeekLeaderboardRequest",
         "LastWeekLeaderboardRequest", "LastWeekLeaderboardResponse"},
        {"/adminPanel/getEditorLevels", [&] { network->GetEditorLevelRequest("ann", count); },
         R"({"key":"admin-key","username":"ann","data":[]})", false, "GetEditorLevelRequest",
         "GetEditorLevelRequest", "GetEditorLevelResponse"},
        {"/findOpponent", [&] { network->FindOpponentRequest(count); },
         R"({"salt":"12345","serverReturnCode":-1,"jwt":""})", true, "FindOpponentRequest",
         "FindOpponentRequest", "FindOpponentResponse"},
        {"/buyCar", [&] { network->BuyCarRequest(4, count); },
         R"({"salt":"12345","serverReturnCode":-1,"jwt":"","carId":4})", true, "BuyCarRequest",
         "BuyCarRequest", "BuyCarResponse"},
        {"/claimFreeGift", [&] { network->ClaimFreeGiftRequest(count); },
         R"({"salt":"12345","serverReturnCode":-1,"jwt":""})", true, "ClaimFreeGiftRequest",
         "ClaimFreeGiftRequest", "ClaimFreeGiftResponse"},
        {"/claimCrownGift", [&] { network->ClaimCrownGiftRequest(count); },
         R"({"salt":"12345","serverReturnCode":-1,"jwt":""})", true, "ClaimCrownGiftRequest",
         "ClaimCrownGiftRequest", "ClaimCrownGiftResponse"},
        {"/exitGameEvent", [&] { network->ExitGameEventRequest(count); },
         R"({"salt":"12345","serverReturnCode":-1,"jwt":""})", true, "ExitGameEventRequest",
         "ExitGameEventRequest", "ExitGameEventResponse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // Crumbs and log start empty for each operation. Otherwise texts left by an earlier row
        // could satisfy the checks of this one.
        engine::Breadcrumbs::Clear();
        engine::LogCapture log;
        const std::size_t before = server.RequestCount();
        done = 0;
        c.send();
        // Checked before the engine is pumped: the request's crumb and log line must be written
        // during the call itself, not when the answer comes.
        EXPECT_TRUE(HasCrumb(c.requestCrumb));
        if (c.logText) {
            EXPECT_TRUE(log.Contains(engine::LogChannel::Info, c.logText));
        }
        // Waits for the answer to be handled, not just for the request to arrive. Level analytics
        // has no callback, so there the answer crumb is the only sign of completion.
        ASSERT_TRUE(game.Pump([&] {
            return server.RequestCount() > before && (!c.hasCallback || done == 1) &&
                   HasCrumbStartingWith(c.answerCrumb);
        }));
        // The last recorded request is this row's, since each operation is finished before the
        // next is sent.
        const ReceivedRequest got = server.Requests().back();
        EXPECT_EQ(got.method, "POST");
        EXPECT_EQ(got.target, c.target);
        EXPECT_EQ(got.body, c.body);
        EXPECT_EQ(got.Header("hash").has_value(), c.isSigned);
        if (c.isSigned) {
            EXPECT_EQ(got.Header("hash"), orbit::GetHashStringHelper()->GetSha256Hash(got.body, "12345"));
        }
        // Registration sends an empty body, and its content type is left unchecked.
        if (*c.body) {
            EXPECT_EQ(got.Header("Content-Type"), "application/json; charset=UTF-8");
        }
        EXPECT_EQ(got.Header("Cookie").has_value(), std::string(c.target) == "/app/levelAnalytics");
        // The two adminPanel rows carry the key in their body, so logging a request body in full
        // would fail here.
        EXPECT_FALSE(log.Contains("admin-key")) << "the administrator key never reaches the log";
    }
    // The last row runs after the analytics call, which shows that the cookie does not stick to
    // later requests.
    EXPECT_EQ(server.Requests().back().Header("Cookie"), std::nullopt);
    const auto all = server.Requests();
    const auto analytics =
        std::find_if(all.begin(), all.end(), [](const auto& r) { return r.target == "/app/levelAnalytics"; });
    ASSERT_NE(analytics, all.end());
    EXPECT_EQ(analytics->Header("Cookie"), "__session=") << "the session cookie, empty without a session";
}

TEST(NetworkController, TheEditorSaveReportsTheStatusOnly) {
    TestHttpServer server([](const ReceivedRequest& r) {
        // The quotes are part of the search, so it finds the username "bad" as a JSON value. The
        // answer's text is not JSON, yet a 200 must still give true and the 500 false.
        return CannedResponse{
            r.body.find("\"bad\"") != std::string::npos ? 500 : 200, {}, "not read", {}, false};
    });
    GameWithBackend game(server.BaseUrl());
    std::vector<bool> outcomes;
    game.network()->SaveEditorLevelRequest("good", {}, [&](bool ok) { outcomes.push_back(ok); });
    ASSERT_TRUE(game.Pump([&] { return outcomes.size() == 1; }));
    game.network()->SaveEditorLevelRequest("bad", {}, [&](bool ok) { outcomes.push_back(ok); });
    ASSERT_TRUE(game.Pump([&] { return outcomes.size() == 2; }));
    EXPECT_EQ(outcomes, (std::vector<bool>{true, false}));
    // Without a callback nothing is reported, and nothing breaks.
    game.network()->SaveEditorLevelRequest("good", {});
    ASSERT_TRUE(game.Pump([&] { return server.RequestCount() == 3 && HasCrumb("SaveEditorLevelResponse"); }));
    game.engine().Advance(5);
    EXPECT_EQ(outcomes.size(), 2u);
}

TEST(NetworkController, TheSupportTicketIsASimplePostBesideTheBase) {
    TestHttpServer server([](const ReceivedRequest& r) {
        // The match is on the full target with its two leading slashes. A request to a different
        // path gets the 404 that the second half of the test depends on.
        if (r.target == "//base/supportTicket")
            return CannedResponse{
                200, {}, R"({"data":"ticket 9","hash":"","salt":"","success":true})", {}, false};
        return CannedResponse{404, {}, "", {}, false};
    });
    GameWithBackend game(server.BaseUrl());
    engine::LogCapture log;
    engine::Breadcrumbs::Clear();
    game.network()->SendSupport("a@b.example", "More levels, please");
    EXPECT_TRUE(log.Contains(engine::LogChannel::Info, "Sending Support Request"));
    EXPECT_TRUE(HasCrumb("SendSupport"));
    ASSERT_TRUE(game.Pump([&] { return log.Contains("Success Support Request: ticket 9"); }));
    const ReceivedRequest got = server.Requests().at(0);
    EXPECT_EQ(got.body, R"({"email":"a@b.example","content":"More levels, please","gameID":"skyrally"})");
    EXPECT_EQ(got.Header("Content-Type"), "application/json");
    EXPECT_FALSE(got.Header("hash"));

    // A refusal is only logged, with the reason.
    game.network()->ServerUrl = server.BaseUrl() + "elsewhere/";
    game.network()->SendSupport("a@b.example", "again");
    ASSERT_TRUE(game.Pump([&] { return log.Contains("Error Support Request: HTTP status 404"); }));
}

TEST(NetworkController, TheCountryLookupKeepsItsFirstAnswer) {
    std::atomic<int> lookups = 0;
    TestHttpServer server([&](const ReceivedRequest&) {
        ++lookups;
        // Only the first lookup is refused, so the test can tell a failure that is asked again
        // from a success that is kept.
        if (lookups == 1) return CannedResponse{503, {}, "", {}, false};
        return CannedResponse{
            200, {}, R"({"status":"success","countryCode":"DE","query":"192.0.2.1"})", {}, false};
    });
    GameWithBackend game(server.BaseUrl());
    game.network()->FindCountryUrl = server.BaseUrl() + "json";
    std::vector<FindCountryResponseDTO> answers;
    auto collect = [&](const FindCountryResponseDTO& a) { answers.push_back(a); };

    game.network()->FindCountryCode(collect);  // refused: not kept
    ASSERT_TRUE(game.Pump([&] { return answers.size() == 1; }));
    // A refused lookup still calls back, with an empty record, so callers must look at the status
    // and not take the call itself as success.
    EXPECT_EQ(answers[0].status, "");
    game.network()->FindCountryCode(collect);
    ASSERT_TRUE(game.Pump([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers[1].countryCode, "DE");

    // No pumping here: the callback runs inside the call. The request count stays at two, which
    // shows the kept answer was used instead of a third lookup.
    game.network()->FindCountryCode(collect);
    ASSERT_EQ(answers.size(), 3u) << "the kept answer comes at once";
    EXPECT_EQ(answers[2].status, "success");
    EXPECT_EQ(server.RequestCount(), 2u);
    EXPECT_EQ(server.Requests().at(0).target, "/json");
    EXPECT_TRUE(server.Requests().at(0).body.empty());
}

TEST(NetworkController, AnAnswerAfterTheRegistryRestartedReachesNobody) {
    TestHttpServer server([](const ReceivedRequest&) {
        GetLeaderboardResponseDTO window;
        window.success = true;
        CannedResponse answer = SignedAnswer(window);
        answer.delay = 300ms;
        return answer;
    });
    GameWithBackend game(server.BaseUrl());
    orbit::ControllerManager* before = orbit::ControllerManager::Instance();
    // This reference does not keep the client alive; it turns false once the client is destroyed,
    // which is how the test sees that the restart removed it.
    engine::Ref<orbit::NetworkController> oldClient = game.network();
    bool called = false;
    game.network()->GetLeaderboardRequest(true, 1, 100,
                                          [&](const GetLeaderboardResponseDTO&) { called = true; });
    // The restart must come after the server has the request and before its answer 300 ms later,
    // or there would be no outstanding answer to drop.
    ASSERT_TRUE(game.Pump([&] { return server.RequestCount() == 1; }));
    // A Facebook account switch restarts the game: the old registry and its client go.
    before->RestartGame();
    ASSERT_TRUE(game.game().RunUntilScene("StarterScene"));
    ASSERT_TRUE(game.game().RunUntilScene("MenuScene"));
    EXPECT_FALSE(oldClient) << "the old client is gone";
    // The HTTP client belongs to the engine, not to the registry, so it outlives the restart and
    // can be asked what is still in flight.
    auto& http = game.engine().Extension<engine::HttpClient>();
    engine::Breadcrumbs::Clear();
    // The condition is never met, so this runs for the full 600 ms, twice the answer's delay. A
    // late delivery would have had time to show.
    game.Pump([] { return false; }, 600ms);
    EXPECT_FALSE(called);
    EXPECT_FALSE(HasCrumb("GetLeaderboardResponse")) << "no answer handler ran";
    EXPECT_EQ(http.InFlight(), 0u) << "the old client's request was dropped with it";
}
