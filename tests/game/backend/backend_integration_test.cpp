// The game against its real backend: orbit-rush-server of this build on a loopback port, most
// tests through a recording proxy in front of it, so the exact request bytes can be checked and an
// answer's signature changed on its way back to the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>

#include "engine/log/Breadcrumbs.h"
#include "engine/log/Log.h"
#include "game/profile/AnalyticsController.h"
#include "game/profile/ConfigController.h"
#include "game/profile/SyncController.h"
#include "game/profile/UserController.h"
#include "tests/game/backend/BackendTestSupport.h"

using namespace protocol;

namespace {

using namespace backend_tests;
using testing_support::CannedResponse;
using testing_support::ReceivedRequest;
using testing_support::TestHttpServer;

// A macro and not a function, because ASSERT_TRUE returns from the function it stands in: here
// that ends the test itself. BackendServer does not throw when its start fails, so this check has
// to come before anything uses its port.
#define REQUIRE_SERVER(server) \
    ASSERT_TRUE((server).running()) << (server).error() << " (build the orbit-rush-server target)"

// Counts the crumbs equal to the whole text, not those that merely contain it. Tests call
// Breadcrumbs::Clear() first, so that the count starts at zero.
std::size_t CrumbCount(const std::string& text) {
    const auto crumbs = engine::Breadcrumbs::Recent();
    return static_cast<std::size_t>(std::count(crumbs.begin(), crumbs.end(), text));
}

// The lambda takes unsigned char because std::toupper is undefined for negative values, which a
// plain char may hold.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// The real server behind a proxy whose answers a test may rewrite.
struct ProxiedBackend {
    // The handler captures this and reads server at each request, so the object has to stay where
    // it was built. If the server did not start, the proxy still stands, which is why tests check
    // the server first.
    explicit ProxiedBackend(int seededPlayers = 0) : server(seededPlayers) {
        proxy.SetHandler([this](const ReceivedRequest& request) {
            // Forwarding happens before the lock is taken, so a slow server does not block a test
            // that calls Statuses() or Rewrite() meanwhile.
            CannedResponse answer = ForwardTo(server.BaseUrl(), request);
            std::lock_guard lock(mutex);
            // Recorded before the rewrite, so Statuses() tells what the server decided even where
            // a test alters the answer the game gets.
            statuses.push_back(answer.status);
            if (rewrite) rewrite(request, answer);
            return answer;
        });
    }
    // Replaces the earlier change; there is one at a time. The change runs with the mutex held, so
    // it must not call Rewrite() or Statuses() itself: std::mutex is not recursive and the call
    // would deadlock.
    void Rewrite(std::function<void(const ReceivedRequest&, CannedResponse&)> change) {
        std::lock_guard lock(mutex);
        rewrite = std::move(change);
    }
    // Returns a copy made under the lock, so the caller can compare it while the handler goes on
    // appending.
    std::vector<int> Statuses() {
        std::lock_guard lock(mutex);
        return statuses;
    }

    BackendServer server;
    TestHttpServer proxy;
    std::mutex mutex;
    std::function<void(const ReceivedRequest&, CannedResponse&)> rewrite;
    std::vector<int> statuses;
};

}  // namespace

TEST(BackendIntegration, WindowRequestsAreAcceptedByTheServerAsSent) {
    ProxiedBackend backend(30);
    REQUIRE_SERVER(backend.server);
    GameWithBackend game(backend.proxy.BaseUrl());
    // With a fixed salt the request bodies are the same in every run and can be compared byte for
    // byte below.
    game.network()->SaltSource = [] { return std::string("12345"); };

    std::optional<GetLeaderboardResponseDTO> global, country;
    game.network()->GetLeaderboardRequest(true, 1, 50,
                                          [&](const GetLeaderboardResponseDTO& a) { global = a; });
    // The first answer is awaited before the second request goes out, since a later leaderboard
    // request takes over the callback of one still under way.
    ASSERT_TRUE(game.Pump([&] { return global.has_value(); }));
    game.network()->GetLeaderboardRequest(false, 1, 50,
                                          [&](const GetLeaderboardResponseDTO& a) { country = a; });
    ASSERT_TRUE(game.Pump([&] { return country.has_value(); }));

    const auto requests = backend.proxy.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The first argument decides the country: true sends an empty one for the global board, false
    // sends the player's own, here "unknown".
    EXPECT_EQ(requests[0].body,
              R"({"salt":"12345","serverReturnCode":-1,"jwt":"","min":1,"max":50,"country":""})");
    EXPECT_EQ(requests[1].body,
              R"({"salt":"12345","serverReturnCode":-1,"jwt":"","min":1,"max":50,"country":"unknown"})");
    EXPECT_EQ(backend.Statuses(), (std::vector<int>{200, 200})) << "the server accepted both signatures";
    EXPECT_TRUE(global->success) << "and its signed answer passed the game's check";
    // The window 1 to 50 is wider than the 30 seeded players, so all of them come back and the
    // list ends early.
    EXPECT_EQ(global->leaderboard.size(), 30u);
    EXPECT_EQ(global->leaderboard.front().order, 1);
    EXPECT_TRUE(country->success);
    EXPECT_TRUE(country->leaderboard.empty()) << "nobody plays for \"unknown\"";
}

TEST(BackendIntegration, TheMainPageAnswerIsVerifiedAsTheServerSignedIt) {
    ProxiedBackend backend(12);
    REQUIRE_SERVER(backend.server);
    GameWithBackend game(backend.proxy.BaseUrl());

    struct Case {
        const char* what;
        std::function<void(CannedResponse&)> change;
        bool accepted;
    };
    // ForwardTo passes on a single header, "hash", so index 0 is the signature and clear() removes
    // nothing else. The cases show that a missing signature counts as a failed one, and that the
    // comparison ignores the case of the hex digits.
    const std::vector<Case> cases = {
        {"as signed", [](CannedResponse&) {}, true},
        {"hash altered",
         [](CannedResponse& a) {
             auto& hash = a.headers.at(0).second;
             // Swaps one digit for another valid one: 'f' becomes 'e', anything else becomes 'f'.
             // The hash keeps its length and form but is sure to differ.
             hash[5] = hash[5] == 'f' ? 'e' : 'f';
         },
         false},
        {"hash removed", [](CannedResponse& a) { a.headers.clear(); }, false},
        {"hash in upper-case digits",
         [](CannedResponse& a) { a.headers.at(0).second = Upper(a.headers.at(0).second); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Captures the loop variable by reference, which holds because the answer is awaited
        // before the iteration ends.
        backend.Rewrite([&](const ReceivedRequest&, CannedResponse& answer) { c.change(answer); });
        // Emptied for each case, so that the single event expected below belongs to this request.
        game.journal->lines.clear();
        std::optional<GetMainPageResponseDTO> page;
        game.network()->GetMainPageRequest([&](const GetMainPageResponseDTO& a) { page = a; });
        ASSERT_TRUE(game.Pump([&] { return page.has_value(); }));
        EXPECT_EQ(page->success, c.accepted);
        // A failed check only turns success to false; the parsed players stay in the record, so
        // callers have to look at success and not at whether the list is filled.
        EXPECT_EQ(page->leaderboard.size(), 12u) << "the record itself arrives either way";
        ASSERT_EQ(game.NetworkEvents().size(), 1u);
        EXPECT_EQ(
            game.NetworkEvents()[0].find(c.accepted ? R"("mainPage-success")"
                                                    : R"("reason":"success:false")") != std::string::npos,
            true)
            << game.NetworkEvents()[0];
    }
}

TEST(BackendIntegration, ANotFoundAnswerIsAnEmptyRecordWithItsStatusAsTheReason) {
    BackendServer server(5);
    REQUIRE_SERVER(server);
    // The server is up but has no route under this base, so the request gets a real HTTP answer, a
    // 404, and not a connection error.
    GameWithBackend game(server.BaseUrl() + "no/such/base/");
    std::optional<GetMainPageResponseDTO> page;
    game.network()->GetMainPageRequest([&](const GetMainPageResponseDTO& a) { page = a; });
    ASSERT_TRUE(game.Pump([&] { return page.has_value(); }));
    EXPECT_FALSE(page->success);
    EXPECT_TRUE(page->leaderboard.empty());
    ASSERT_EQ(game.NetworkEvents().size(), 1u);
    // rfind with position 0 matches only at the start of the line. The number after sum= is the
    // measured response time, which differs from run to run, so the comparison stops before it.
    EXPECT_EQ(game.NetworkEvents()[0].rfind(
                  R"(facebook network {"status":"mainPage-fail","reason":"404"} sum=)", 0),
              0u);
}

TEST(BackendIntegration, AStoppedServerIsNoResponseOrNoConnection) {
    BackendServer server;
    REQUIRE_SERVER(server);
    GameWithBackend game(server.BaseUrl());
    // Stopped only after the game has its URL: the port was real, and now nothing of this server
    // listens on it.
    server.Stop();
    for (bool connected : {true, false}) {
        SCOPED_TRACE(connected ? "connected" : "offline");
        // Both rounds face the same stopped server. With reachability on, the request fails as
        // "response:null"; with it off, the reason becomes "no_connection".
        game.reachability->connected = connected;
        game.journal->lines.clear();
        std::optional<GetMainPageResponseDTO> page;
        game.network()->GetMainPageRequest([&](const GetMainPageResponseDTO& a) { page = a; });
        ASSERT_TRUE(game.Pump([&] { return page.has_value(); }));
        EXPECT_FALSE(page->success);
        ASSERT_EQ(game.NetworkEvents().size(), 1u);
        EXPECT_NE(game.NetworkEvents()[0].find(connected ? "response:null" : "no_connection"),
                  std::string::npos)
            << game.NetworkEvents()[0];
    }
}

TEST(BackendIntegration, AResponseTimeOverTheCapIsReportedAsTheCap) {
    ProxiedBackend backend;
    REQUIRE_SERVER(backend.server);
    backend.Rewrite([](const ReceivedRequest&, CannedResponse& answer) {
        // Holds the answer back long enough for the test to move the clock while the request is
        // still under way.
        answer.delay = std::chrono::milliseconds(300);
    });
    GameWithBackend game(backend.proxy.BaseUrl());
    bool received = false;
    game.network()->GetMainPageRequest([&](const GetMainPageResponseDTO&) { received = true; });
    // Frames of zero length keep the ticks from adding game time, so the jump below accounts for
    // the measured time. This first wait ends once the proxy has the request, which means the game
    // has already noted its start.
    ASSERT_TRUE(Pump(
        game.engine(), [&] { return backend.proxy.RequestCount() == 1; }, std::chrono::seconds(5), 0.0));
    game.engine().time.realtimeSinceStartup += 150.0;  // the application sat in the background
    ASSERT_TRUE(Pump(
        game.engine(), [&] { return received; }, std::chrono::seconds(5), 0.0));
    ASSERT_EQ(game.NetworkEvents().size(), 1u);
    // The jump of 150 s would be 150000 in milliseconds; the event carries the cap of 100000
    // instead.
    EXPECT_EQ(game.NetworkEvents()[0], R"(facebook network {"status":"mainPage-success"} sum=100000)");
}

// The controller keeps one leaderboard callback, and the second request replaces it while the
// first is still under way. Both answers then go to the second callback, and the first is never
// called.
TEST(BackendIntegration, TwoLeaderboardRequestsInQuickSuccessionBothDeliverToTheSecondCallback) {
    BackendServer server(20);
    REQUIRE_SERVER(server);
    GameWithBackend game(server.BaseUrl());
    int first = 0;
    std::vector<std::int32_t> second;
    game.network()->GetLeaderboardRequest(true, 1, 10, [&](const GetLeaderboardResponseDTO&) { ++first; });
    game.network()->GetLeaderboardRequest(true, 11, 20, [&](const GetLeaderboardResponseDTO& a) {
        EXPECT_TRUE(a.success);
        // The first order in a window tells which request it answers: 1 for 1 to 10, 11 for 11 to
        // 20. An empty list gives 0, which would fail the comparison.
        second.push_back(a.leaderboard.empty() ? 0 : a.leaderboard.front().order);
    });
    ASSERT_TRUE(game.Pump([&] { return second.size() == 2; }));
    // The two answers may arrive in either order, so they are sorted before comparing.
    std::sort(second.begin(), second.end());
    EXPECT_EQ(second, (std::vector<std::int32_t>{1, 11}));
    EXPECT_EQ(first, 0);
}

TEST(BackendIntegration, ANicknameIsRetriedEverySecondUntilTheServerAccepts) {
    BackendServer server;
    REQUIRE_SERVER(server);
    // The first two attempts are refused in front of the server; the third reaches it.
    std::atomic<int> attempts = 0;
    // A default-built record, signed by SignedAnswer, serves as the refusal. The counter is atomic
    // because the handler need not run on the test's thread.
    TestHttpServer front([&](const ReceivedRequest& request) {
        if (++attempts <= 2) return SignedAnswer(SetNicknameResponseDTO{});
        return ForwardTo(server.BaseUrl(), request);
    });
    GameWithBackend game(front.BaseUrl());
    orbit::UserController* users = orbit::ControllerManager::Instance()->UserController;

    // Game time of each attempt and of each answer, read from their breadcrumbs in the frame that
    // left them: every refusal is followed one second later by the next attempt.
    std::vector<double> sentAt, answeredAt;
    engine::Breadcrumbs::Clear();
    users->SetNickname("Orbiter");
    // The new name shows locally at once, before any answer has come.
    EXPECT_EQ(users->GetNickname(), "Orbiter");
    ASSERT_TRUE(game.Pump(
        [&] {
            // Pump calls this condition before each tick, so a crumb left by the last tick is seen
            // while the clock still shows that tick's time.
            const double now = game.engine().time.time;
            while (sentAt.size() < CrumbCount("SetNicknameRequest")) sentAt.push_back(now);
            while (answeredAt.size() < CrumbCount("SetNicknameResponse")) answeredAt.push_back(now);
            // The arrival of the third request is not enough: its answer must also have been
            // handled, or the checks below would run too early.
            return front.RequestCount() == 3 && !users->IsSetNicknameProcessing();
        },
        std::chrono::seconds(10)));
    EXPECT_EQ(users->GetCurrentUser().NickName, "Orbiter");
    ASSERT_EQ(sentAt.size(), 3u);
    ASSERT_EQ(answeredAt.size(), 3u);
    const double frame = 1.0 / 60.0;
    // The one-second wait can only end on a frame, so the gap may run over by up to a frame. The
    // tolerance is 1.5 frames, about 0.025 s.
    EXPECT_NEAR(sentAt[1] - answeredAt[0], 1.0, 1.5 * frame);
    EXPECT_NEAR(sentAt[2] - answeredAt[1], 1.0, 1.5 * frame);
    for (const auto& request : front.Requests())
        EXPECT_NE(request.body.find(R"("nickname":"Orbiter")"), std::string::npos);
    // No fourth attempt once accepted.
    game.game().Seconds(2.5);
    EXPECT_EQ(front.RequestCount(), 3u);
}

TEST(BackendIntegration, TheLevelRecordReachesTheServerOneSecondAfterTheLevelEnds) {
    ProxiedBackend backend;
    REQUIRE_SERVER(backend.server);
    GameWithBackend game(backend.proxy.BaseUrl());
    orbit::AnalyticsController* analytics = orbit::ControllerManager::Instance()->AnalyticsController;

    for (bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        // Each handled request adds one status, so this count is also the number of statuses so
        // far. The wait below ends when one more appears.
        const std::size_t before = backend.proxy.RequestCount();
        engine::Breadcrumbs::Clear();
        const double endedAt = game.engine().time.time;
        analytics->SendLevelEndEvent(won ? 7 : 8, 2, won);
        double sentAt = 0;
        ASSERT_TRUE(game.Pump([&] {
            // Zero stands for "not sent yet", so only the first frame that shows the crumb sets
            // the time.
            if (sentAt == 0 && CrumbCount("LevelAnalyticsRequest") == 1) sentAt = game.engine().time.time;
            // Waits for the status and not for the request's arrival: by then the server has
            // answered, so its row can be read from the database at the end.
            return backend.Statuses().size() > before;
        }));
        EXPECT_NEAR(sentAt - endedAt, 1.0, 1.5 / 60.0);
        const ReceivedRequest got = backend.proxy.Requests().back();
        EXPECT_EQ(got.target, "/app/levelAnalytics");
        // The player is not signed in, so the session cookie goes out empty, and the stored rows
        // read "no-session".
        EXPECT_EQ(got.Header("Cookie"), "__session=");
        EXPECT_NE(got.body.find(std::string(R"("isLevelSuccess":)") + (won ? "true" : "false")),
                  std::string::npos);
        EXPECT_EQ(backend.Statuses().back(), 200);
    }
    // Reads the server's SQLite file directly, in order of id, so the won level 7 comes before the
    // lost level 8.
    EXPECT_EQ(StoredLevelAnalytics(backend.server.DatabasePath()),
              (std::vector<std::string>{"7/2/won/no-session", "8/2/lost/no-session"}));
}

TEST(BackendIntegration, TheMatchUploadIsSignedAndRetriedWhileTheServerRefusesIt) {
    ProxiedBackend backend;
    REQUIRE_SERVER(backend.server);
    GameWithBackend game(backend.proxy.BaseUrl());
    orbit::SyncController* sync = orbit::ControllerManager::Instance()->SyncController;
    sync->SyncMatchResult(4, false, "", nullptr, false, 0, 0);
    sync->SendMatchCompleteRequest();
    // Two statuses mean the first refusal and at least one retry.
    ASSERT_TRUE(game.Pump([&] { return backend.Statuses().size() >= 2; }, std::chrono::seconds(10)));
    const ReceivedRequest got = backend.proxy.Requests().front();
    EXPECT_EQ(got.target, "/matchComplete");
    EXPECT_NE(got.body.find(R"("result":[{"time":0,"order":4,)"), std::string::npos) << got.body;
    EXPECT_NE(got.body.find(R"("version":50})"), std::string::npos);
    // An anonymous player has no account to credit: refused (not for its signature), so retried.
    EXPECT_EQ(backend.Statuses()[0], 401);
    // The refused result stays in the collection for the next attempt, and retrying does not add
    // it a second time.
    EXPECT_EQ(sync->GetMatchResultCollection().MatchResults.size(), 1u);
}

TEST(BackendIntegration, DesignerUploadsAndSupportTicketsReachTheServer) {
    BackendServer server;
    REQUIRE_SERVER(server);
    GameWithBackend game(server.BaseUrl());
    // Set up before the requests, because SendSupport takes no callback and its outcome can only
    // be read from the log.
    engine::LogCapture log;
    std::vector<bool> outcomes;
    const std::string level = R"({"level":3,"version":1,"blocks":[]})";
    game.network()->AdminKey = BackendServer::kAdminKey;
    game.network()->SaveEditorLevelRequest("designer", {LevelEditorSaveDTO::From(3, level)},
                                           [&](bool ok) { outcomes.push_back(ok); });
    ASSERT_TRUE(game.Pump([&] { return outcomes.size() == 1; }));
    game.network()->AdminKey = "wrong";
    // With another key the upload is refused, and the callback still runs, with false.
    game.network()->SaveEditorLevelRequest("designer", {}, [&](bool ok) { outcomes.push_back(ok); });
    ASSERT_TRUE(game.Pump([&] { return outcomes.size() == 2; }));
    EXPECT_EQ(outcomes, (std::vector<bool>{true, false}));

    game.network()->SendSupport("player@example.org", "Level 3 is hard");
    // Waits for the part of the text that does not name the outcome; the next line then checks
    // that it was a success.
    ASSERT_TRUE(game.Pump([&] { return log.Contains("Support Request: "); }));
    EXPECT_TRUE(log.Contains("Success Support Request: ticket received"));
}

TEST(BackendIntegration, TheRemoteSettingsComeFromTheServersDocument) {
    // The text is pasted straight after the opening brace of the settings file, before
    // "listen_address", so it has to end with a comma.
    BackendServer server(0, R"("remote_timeout":21,"remote_connection_timeout":4,"remote_ab_test_value":2,)");
    REQUIRE_SERVER(server);
    testing_support::TempDir dir;
    // Has to be set before the game is built, and for the same directory the game is given, since
    // the services are looked up by data directory.
    orbit::PlatformServices::ForDataDirectory(dir.str()).remoteSettings =
        platform::OpenRemoteSettings(server.BaseUrl() + "remoteSettings", dir.path() / "unused.json");
    GameWithBackend game(server.BaseUrl(), dir.str());
    orbit::ConfigController* config = orbit::ControllerManager::Instance()->ConfigController;
    // Only the timeout is awaited; the other two values are checked at once, as they come from the
    // same document.
    ASSERT_TRUE(game.Pump([&] { return config->Timeout == 21; }));
    EXPECT_EQ(config->ConnectionTimeout, 4);
    EXPECT_EQ(config->AbTestValue, 2);
}
