// Every row of the endpoint table against the real server and the real client: the server answers
// the row's path, refuses an unsigned call where the row says the request is signed and accepts a
// plain one where it does not, its answers read as the row's answer record, and the game's
// client reaches the row and hands back the outcome a fresh game can expect. A row added to the
// table without a probe here fails with its path named.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <type_traits>

#include "engine/log/Log.h"
#include "platform/remote_settings/RemoteSettings.h"
#include "protocol/Endpoints.h"
#include "tests/game/backend/BackendTestSupport.h"

using namespace protocol;

namespace {

using namespace backend_tests;
using testing_support::CannedResponse;
using testing_support::ReceivedRequest;
using testing_support::TestHttpServer;

constexpr const char* kSalt = "4242";

template <const auto& Row>
using RequestOf = typename std::remove_cvref_t<decltype(Row)>::Request;
template <const auto& Row>
using AnswerOf = typename std::remove_cvref_t<decltype(Row)>::Answer;

// The real server, the game in front of it through a recording proxy, and the debug log.
struct Backend {
    Backend() {
        proxy.SetHandler(
            [this](const ReceivedRequest& request) { return ForwardTo(server.BaseUrl(), request); });
        if (!server.running()) return;
        game = std::make_unique<GameWithBackend>(proxy.BaseUrl());
        game->network()->AdminKey = BackendServer::kAdminKey;
    }

    // A POST straight to the server, past the game's client; `hash` is sent as the "hash" header.
    CannedResponse Post(std::string_view path, const std::string& body,
                        const std::optional<std::string>& hash = std::nullopt) const {
        ReceivedRequest request;
        request.method = "POST";
        request.target = "/" + std::string(path);
        request.headers.emplace_back("Content-Type", "application/json; charset=UTF-8");
        if (hash) request.headers.emplace_back("hash", *hash);
        request.body = body;
        return ForwardTo(server.BaseUrl(), request);
    }

    BackendServer server;
    TestHttpServer proxy;
    testing_support::TempDir dir{"orbit-endpoint-table"};
    engine::LogCapture log;
    std::unique_ptr<GameWithBackend> game;
};

// A call through the game's client: sends, and returns what to poll for its outcome (the
// answer's `success` once it has arrived).
using Outcome = std::function<std::optional<bool>()>;
using GameCall = std::function<Outcome(Backend&)>;

// What the test knows about one row.
struct Probe {
    std::string_view path;
    // The request record as JSON, salted with kSalt where it carries a salt.
    std::function<std::string(Backend&)> body;
    // Signed rows: the status of a correctly signed call from an anonymous caller.
    int signedStatus;
    // Whether a 200's body is the row's answer record (and, for a signed answer, signed as the
    // backend signs).
    bool (*readsAsAnswer)(const CannedResponse&, bool isSigned);
    GameCall call;
    // The `success` the game's caller receives on a fresh game.
    bool success;
};

template <class Record>
std::string Salted(Record record) {
    if constexpr (requires { record.salt; }) record.salt = kSalt;
    return engine::json::ToJson(record);
}

template <const auto& Row>
bool ReadsAsAnswer(const CannedResponse& reply, bool isSigned) {
    auto parsed = engine::json::FromJson<AnswerOf<Row>>(reply.body);
    if (!parsed) return false;
    if (!isSigned) return true;
    if constexpr (requires { parsed.value().salt; }) {
        const auto hash = std::find_if(reply.headers.begin(), reply.headers.end(),
                                       [](const auto& header) { return header.first == "hash"; });
        return hash != reply.headers.end() &&
               orbit::GetHashStringHelper()->VerifySha256Hash(reply.body, parsed.value().salt, hash->second);
    } else {
        return false;  // a signed answer without a salt cannot be checked
    }
}

template <const auto& Row>
Probe Make(RequestOf<Row> record, int signedStatus, GameCall call, bool success) {
    return {Row.path(),      [record](Backend&) { return Salted(record); },
            signedStatus,    &ReadsAsAnswer<Row>,
            std::move(call), success};
}

// A game call whose caller receives the row's answer record.
template <const auto& Row>
GameCall Answered(
    std::function<void(orbit::NetworkController&, std::function<void(const AnswerOf<Row>&)>)> send) {
    return [send](Backend& backend) -> Outcome {
        auto result = std::make_shared<std::optional<bool>>();
        send(*backend.game->network(), [result](const AnswerOf<Row>& answer) { *result = answer.success; });
        return [result] { return *result; };
    };
}

// An account of the server's own, for the login record.
std::string LoginBody(Backend& backend) {
    const CannedResponse reply = backend.Post(endpoints::kRegister.path(), "");
    auto account = engine::json::FromJson<RegisterResponseDTO>(reply.body);
    EXPECT_TRUE(account) << "registration failed: " << reply.status << " " << reply.body;
    LoginRequestDTO login;
    if (account) {
        login.id = account.value().id;
        login.password = account.value().password;
    }
    login.version = 50;
    return engine::json::ToJson(login);
}

SaveEditorLevelRequestDTO DesignerRecord() {
    SaveEditorLevelRequestDTO record;
    record.key = BackendServer::kAdminKey;
    record.username = "designer";
    return record;
}

// The statuses of the rows the server keeps for the protocol but does not serve.
constexpr int kNotSupported = 501;

std::vector<Probe> Probes() {
    using orbit::NetworkController;
    std::vector<Probe> probes;

    probes.push_back(Make<endpoints::kRegister>(
        {}, 0,
        Answered<endpoints::kRegister>([](NetworkController& n, auto done) { n.RegisterRequest(done); }),
        true));
    Probe login = Make<endpoints::kLogin>(
        {}, 0, Answered<endpoints::kLogin>([](NetworkController& n, auto done) { n.LoginRequest(done); }),
        false);  // a fresh game has no account id to log in with
    login.body = &LoginBody;
    probes.push_back(login);

    SetCountryRequestDTO country;
    country.country = "de";
    probes.push_back(Make<endpoints::kSetCountry>(
        country, 200, Answered<endpoints::kSetCountry>([](NetworkController& n, auto done) {
            n.SetCountryRequest("de", done);
        }),
        true));
    SetNicknameRequestDTO nickname;
    nickname.nickname = "Orbiter";
    probes.push_back(Make<endpoints::kSetNickname>(
        nickname, 200, Answered<endpoints::kSetNickname>([](NetworkController& n, auto done) {
            n.SetNicknameRequest("Orbiter", done);
        }),
        true));
    // No identity provider stands behind this server: the token cannot be checked.
    FbConnectRequestDTO facebook;
    facebook.fbId = "100";
    facebook.accessToken = "made-up";
    probes.push_back(Make<endpoints::kFbConnect>(
        facebook, 503, Answered<endpoints::kFbConnect>([](NetworkController& n, auto done) {
            n.FbConnectRequest("100", "made-up", done);
        }),
        false));

    probes.push_back(Make<endpoints::kGetMainPage>(
        {}, 200, Answered<endpoints::kGetMainPage>([](NetworkController& n, auto done) {
            n.GetMainPageRequest(done);
        }),
        true));
    GetLeaderboardRequestDTO window;
    window.min = 1;
    window.max = 10;
    probes.push_back(Make<endpoints::kGetLeaderboard>(
        window, 200, Answered<endpoints::kGetLeaderboard>([](NetworkController& n, auto done) {
            n.GetLeaderboardRequest(true, 1, 10, done);
        }),
        true));
    probes.push_back(Make<endpoints::kGetLastWeekLeaderboard>(
        {}, 200, Answered<endpoints::kGetLastWeekLeaderboard>([](NetworkController& n, auto done) {
            n.LastWeekLeaderboardRequest(done);
        }),
        true));
    // An anonymous player has no account to credit.
    MatchCompleteRequestDTO match;
    match.result.push_back(MatchResultDTO{});
    match.version = 50;
    probes.push_back(Make<endpoints::kMatchComplete>(
        match, 401, Answered<endpoints::kMatchComplete>([](NetworkController& n, auto done) {
            n.MatchCompleteRequest({MatchResultDTO{}}, done);
        }),
        false));
    probes.push_back(Make<endpoints::kGetFriends>(
        {}, 200, Answered<endpoints::kGetFriends>([](NetworkController& n, auto done) {
            n.GetFriendsRequest({}, done);
        }),
        true));

    // The game reads no answer: the outcome is the row the server stored.
    LevelAnalyticsDTO level;
    level.levelId = 9;
    level.levelVersion = 1;
    probes.push_back(Make<endpoints::kLevelAnalytics>(
        level, 200,
        [](Backend& backend) -> Outcome {
            const std::size_t before = StoredLevelAnalytics(backend.server.DatabasePath()).size();
            backend.game->network()->LevelAnalyticsRequest(5, 2, true);
            return [&backend, before]() -> std::optional<bool> {
                const auto rows = StoredLevelAnalytics(backend.server.DatabasePath());
                if (rows.size() == before) return std::nullopt;
                return rows.back() == "5/2/won/no-session";
            };
        },
        true));

    probes.push_back(Make<endpoints::kSaveEditorLevels>(
        DesignerRecord(), 0,
        [](Backend& backend) -> Outcome {
            auto result = std::make_shared<std::optional<bool>>();
            backend.game->network()->SaveEditorLevelRequest("designer", {},
                                                            [result](bool ok) { *result = ok; });
            return [result] { return *result; };
        },
        true));
    probes.push_back(Make<endpoints::kGetEditorLevels>(
        DesignerRecord(), 0, Answered<endpoints::kGetEditorLevels>([](NetworkController& n, auto done) {
            n.GetEditorLevelRequest("designer", done);
        }),
        true));

    // The ticket's outcome is only logged.
    SupportDTO ticket;
    ticket.email = "player@example.org";
    ticket.content = "More levels, please";
    probes.push_back(Make<endpoints::kSupportTicket>(
        ticket, 0,
        [](Backend& backend) -> Outcome {
            backend.log.Clear();
            backend.game->network()->SendSupport("player@example.org", "More levels, please");
            return [&backend]() -> std::optional<bool> {
                if (backend.log.Contains("Success Support Request: ")) return true;
                if (backend.log.Contains("Error Support Request: ")) return false;
                return std::nullopt;
            };
        },
        true));
    // Not the backend client's: the game's remote-settings service reads it from its address.
    probes.push_back(Make<endpoints::kRemoteSettings>(
        {}, 0,
        [](Backend& backend) -> Outcome {
            std::shared_ptr<platform::RemoteSettings> settings = platform::OpenRemoteSettings(
                backend.proxy.BaseUrl() + std::string(endpoints::kRemoteSettings.path()),
                backend.dir.path() / "unused.json");
            settings->Fetch();
            return [settings]() -> std::optional<bool> {
                settings->Poll();
                if (!settings->HasKey("Timeout")) return std::nullopt;
                return true;
            };
        },
        true));

    // Kept by the protocol, served by no flow of the game: signed, then refused as not supported.
    probes.push_back(Make<endpoints::kFindOpponent>(
        {}, kNotSupported, Answered<endpoints::kFindOpponent>([](NetworkController& n, auto done) {
            n.FindOpponentRequest(done);
        }),
        false));
    BuyCarRequestDTO car;
    car.carId = 4;
    probes.push_back(Make<endpoints::kBuyCar>(
        car, kNotSupported,
        Answered<endpoints::kBuyCar>([](NetworkController& n, auto done) { n.BuyCarRequest(4, done); }),
        false));
    probes.push_back(Make<endpoints::kClaimFreeGift>(
        {}, kNotSupported, Answered<endpoints::kClaimFreeGift>([](NetworkController& n, auto done) {
            n.ClaimFreeGiftRequest(done);
        }),
        false));
    probes.push_back(Make<endpoints::kClaimCrownGift>(
        {}, kNotSupported, Answered<endpoints::kClaimCrownGift>([](NetworkController& n, auto done) {
            n.ClaimCrownGiftRequest(done);
        }),
        false));
    probes.push_back(Make<endpoints::kExitGameEvent>(
        {}, kNotSupported, Answered<endpoints::kExitGameEvent>([](NetworkController& n, auto done) {
            n.ExitGameEventRequest(done);
        }),
        false));
    return probes;
}

const Probe* ProbeFor(const std::vector<Probe>& probes, std::string_view path) {
    const auto it =
        std::find_if(probes.begin(), probes.end(), [&](const Probe& p) { return p.path == path; });
    return it == probes.end() ? nullptr : &*it;
}

std::string_view PathOfTarget(std::string_view target) {
    while (!target.empty() && target.front() == '/') target.remove_prefix(1);
    return target;
}

#define REQUIRE_SERVER(backend)             \
    ASSERT_TRUE((backend).server.running()) \
        << (backend).server.error() << " (build the orbit-rush-server target)"

}  // namespace

TEST(EndpointTable, EveryRowIsServedAsItsFramingSays) {
    Backend backend;
    REQUIRE_SERVER(backend);
    const std::vector<Probe> probes = Probes();
    for (const EndpointRow& row : kEndpointRows) {
        SCOPED_TRACE(std::string(row.path));
        const Probe* probe = ProbeFor(probes, row.path);
        if (!probe) {
            ADD_FAILURE() << "the row \"" << row.path << "\" has no probe in endpoint_table_test.cpp";
            continue;
        }
        const std::string body = probe->body(backend);
        const CannedResponse plain = backend.Post(row.path, body);
        EXPECT_NE(plain.status, 404) << "the server has no route for the row";
        if (row.requestSigned()) {
            EXPECT_EQ(plain.status, 401) << "a call without its signature is refused: " << plain.body;
            const CannedResponse signedCall =
                backend.Post(row.path, body, orbit::GetHashStringHelper()->GetSha256Hash(body, kSalt));
            EXPECT_EQ(signedCall.status, probe->signedStatus) << signedCall.body;
            if (signedCall.status == 200) {
                EXPECT_TRUE(probe->readsAsAnswer(signedCall, true)) << signedCall.body;
            }
        } else {
            EXPECT_EQ(plain.status, 200) << "a valid plain call is accepted: " << plain.body;
            if (plain.status == 200) {
                EXPECT_TRUE(probe->readsAsAnswer(plain, row.framing == Framing::SignedAnswer)) << plain.body;
            }
        }
    }
}

TEST(EndpointTable, TheGameReachesEveryRowAndGetsItsOutcome) {
    Backend backend;
    REQUIRE_SERVER(backend);
    const std::vector<Probe> probes = Probes();
    for (const EndpointRow& row : kEndpointRows) {
        SCOPED_TRACE(std::string(row.path));
        const Probe* probe = ProbeFor(probes, row.path);
        if (!probe) {
            ADD_FAILURE() << "the row \"" << row.path << "\" has no probe in endpoint_table_test.cpp";
            continue;
        }
        const std::size_t before = backend.proxy.RequestCount();
        const Outcome outcome = probe->call(backend);
        ASSERT_TRUE(backend.game->Pump([&] { return outcome().has_value(); }, std::chrono::seconds(10)))
            << "no outcome arrived";
        EXPECT_EQ(*outcome(), probe->success);
        const auto requests = backend.proxy.Requests();
        EXPECT_TRUE(std::any_of(requests.begin() + static_cast<std::ptrdiff_t>(before), requests.end(),
                                [&](const ReceivedRequest& r) { return PathOfTarget(r.target) == row.path; }))
            << "the call went to the row's path";
    }
}
