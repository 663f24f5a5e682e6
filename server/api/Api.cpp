#include "server/api/Api.h"

#include <boost/asio/post.hpp>

#include <chrono>
#include <cstdio>

#include "engine/json/Json.h"
#include "protocol/AccountDTO.h"
#include "protocol/AckDTO.h"
#include "protocol/AnalyticsDTO.h"
#include "protocol/Base64.h"
#include "protocol/EditorDTO.h"
#include "protocol/FacebookDTO.h"
#include "protocol/LeaderboardDTO.h"
#include "protocol/MatchDTO.h"
#include "protocol/RemoteSettingsDTO.h"
#include "protocol/SupportDTO.h"
#include "protocol/LevelDTO.h"
#include "server/api/Crypto.h"
#include "server/api/MatchRules.h"
#include "server/api/Validation.h"
#include "server/http/ErrorBody.h"
#include "server/sandbox/IdentitySandbox.h"

namespace server {

using namespace protocol;

namespace http = boost::beast::http;

namespace {

constexpr std::size_t kMaxNicknameCodePoints = 32;
constexpr std::size_t kMaxDesignerCodePoints = 64;
constexpr std::size_t kMaxResultsPerUpload = 100;
constexpr std::size_t kMaxFriendIds = 5000;
constexpr std::size_t kMaxLevelsPerUpload = 1000;
constexpr std::int32_t kMaxLevelNumber = 100000;

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

HttpResponse Error(unsigned status, std::string_view message) {
    HttpResponse response;
    response.status = status;
    response.body = ErrorBody(message);
    return response;
}

template <class Record>
HttpResponse Plain(const Record& record) {
    HttpResponse response;
    response.body = engine::json::ToJson(record);
    return response;
}

struct ArchiveRows {
    std::vector<PlayerDTO> rows;
    template <class V>
    void Visit(V& v) {
        v("rows", rows);
    }
};

std::string CookieValue(const HttpRequest& request, std::string_view name) {
    for (auto it = request.find(http::field::cookie); it != request.end() && it->name() == http::field::cookie; ++it) {
        std::string_view cookies = ToStd(it->value());
        while (!cookies.empty()) {
            const auto semicolon = cookies.find(';');
            std::string_view pair = cookies.substr(0, semicolon);
            cookies = semicolon == std::string_view::npos ? std::string_view() : cookies.substr(semicolon + 1);
            while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
            const auto eq = pair.find('=');
            if (eq != std::string_view::npos && pair.substr(0, eq) == name) return std::string(pair.substr(eq + 1));
        }
    }
    return {};
}

// "/getMainPage?x" and "//base/supportTicket" name the paths "getMainPage" and "base/supportTicket".
std::string_view PathOf(std::string_view target) {
    const auto question = target.find('?');
    if (question != std::string_view::npos) target = target.substr(0, question);
    while (!target.empty() && target.front() == '/') target.remove_prefix(1);
    return target;
}

template <class T>
concept HasJwt = requires(T t) { t.jwt; };

}  // namespace

Api::Api(const Settings& settings, Store& store, Leaderboards& boards, Metrics& metrics, IdentitySandbox* sandbox,
         std::function<std::string()> identityBaseUrl)
    : settings_(settings),
      store_(store),
      boards_(boards),
      metrics_(metrics),
      sandbox_(sandbox),
      hash_(settings.hash_prefix),
      tokens_(settings.token_secret, settings.token_lifetime_seconds),
      identity_(std::move(identityBaseUrl), settings.identity_app_token, settings.identity_timeout_ms),
      workers_(static_cast<std::size_t>(std::max(1, settings.worker_threads))) {
    routes_ = {
        {"register", {"register", true, &Api::Register}},
        {"login", {"login", true, &Api::Login}},
        {"setCountry", {"setCountry", true, &Api::SetCountry}},
        {"setNickname", {"setNickname", true, &Api::SetNickname}},
        {"getMainPage", {"getMainPage", false, &Api::GetMainPage}},
        {"getLeaderboard", {"getLeaderboard", false, &Api::GetLeaderboard}},
        {"getLastWeekLeaderboard", {"getLastWeekLeaderboard", true, &Api::GetLastWeekLeaderboard}},
        {"matchComplete", {"matchComplete", true, &Api::MatchComplete}},
        {"fbConnect", {"fbConnect", true, &Api::FbConnect}},
        {"getFriends", {"getFriends", true, &Api::GetFriends}},
        {"app/levelAnalytics", {"app/levelAnalytics", true, &Api::LevelAnalytics}},
        {"adminPanel/saveEditorLevels", {"adminPanel/saveEditorLevels", true, &Api::SaveEditorLevels}},
        {"adminPanel/getEditorLevels", {"adminPanel/getEditorLevels", true, &Api::GetEditorLevels}},
        {"base/supportTicket", {"base/supportTicket", true, &Api::SupportTicket}},
        {"findOpponent", {"findOpponent", false, &Api::NotSupported}},
        {"buyCar", {"buyCar", false, &Api::NotSupported}},
        {"claimFreeGift", {"claimFreeGift", false, &Api::NotSupported}},
        {"claimCrownGift", {"claimCrownGift", false, &Api::NotSupported}},
        {"exitGameEvent", {"exitGameEvent", false, &Api::NotSupported}},
        {"remoteSettings", {"remoteSettings", false, &Api::RemoteSettings}},
        {"healthz", {"healthz", false, &Api::Health}},
        {"metrics", {"metrics", false, &Api::MetricsText}},
    };
    rollOver_ = std::thread([this] { RollOverLoop(); });
}

Api::~Api() { Stop(); }

void Api::Stop() {
    {
        std::lock_guard lock(rollOverMutex_);
        stopping_ = true;
    }
    rollOverWake_.notify_all();
    if (rollOver_.joinable()) rollOver_.join();
    workers_.join();
}

const Api::Route* Api::Find(std::string_view target, std::string* rest) const {
    const std::string_view path = PathOf(target);
    if (path.substr(0, 6) == "graph/") {
        // In memory and quick; kept off the workers so a token check waiting on it cannot starve it.
        static const Route graph{"graph", false, &Api::Graph};
        if (rest) *rest = std::string(path.substr(6));
        return sandbox_ ? &graph : nullptr;
    }
    auto it = routes_.find(std::string(path));
    return it == routes_.end() ? nullptr : &it->second;
}

std::size_t Api::BodyLimit(std::string_view target) const {
    const std::string_view path = PathOf(target);
    if (path.substr(0, 11) == "adminPanel/") return static_cast<std::size_t>(settings_.max_admin_body_bytes);
    return static_cast<std::size_t>(settings_.max_body_bytes);
}

std::string Api::RouteLabel(std::string_view target) const {
    const Route* route = Find(target);
    return route ? route->label : "other";
}

void Api::Handle(HttpRequest&& request, const std::string& clientAddress, Respond respond) {
    std::string rest;
    const Route* route = Find(ToStd(request.target()), &rest);
    if (route == nullptr) return respond(Error(404, "no such path"));
    if (!route->blocking) return respond(Run(*route, request, clientAddress, rest));
    boost::asio::post(workers_, [this, route, request = std::move(request), clientAddress, rest,
                                 respond = std::move(respond)] {
        respond(Run(*route, request, clientAddress, rest));
    });
}

HttpResponse Api::Run(const Route& route, const HttpRequest& request, const std::string& client,
                      const std::string& rest) {
    try {
        return (this->*route.handler)(request, route.label == "graph" ? rest : client);
    } catch (const std::exception& e) {
        // The message comes from the store or the runtime, never from a request body.
        std::fprintf(stderr, "error on %s: %s\n", route.label.c_str(), e.what());
        return Error(500, "internal error");
    }
}

// ---- Framing ----

template <class Request, class Body>
HttpResponse Api::Signed(const HttpRequest& request, Body&& body) {
    if (request.method() != http::verb::post) return Error(405, "use POST");
    auto parsed = engine::json::ParseStrict(request.body());
    if (!parsed) return Error(400, "the body is not exactly one JSON value");
    auto record = engine::json::FromValue<Request>(*parsed);
    if (!record) return Error(400, "bad request record: " + record.error());

    std::string token;
    if constexpr (HasJwt<Request>) token = record->jwt;
    else token = CookieValue(request, "__session");
    Caller caller;
    if (!token.empty()) {
        auto accountId = tokens_.Verify(token, Now());
        if (!accountId) return Error(401, "invalid or expired token");
        caller.seq = boards_.SeqOf(*accountId);
        if (!caller.seq) return Error(401, "unknown account");
        caller.userId = *accountId;
    }
    auto header = request.find("hash");
    if (header == request.end() ||
        !hash_.VerifySha256Hash(request.body(), record->salt + caller.userId, ToStd(header->value()))) {
        return Error(401, "bad signature");
    }
    return body(*record, caller);
}

template <class Request, class Body>
HttpResponse Api::Unsigned(const HttpRequest& request, Body&& body) {
    if (request.method() != http::verb::post) return Error(405, "use POST");
    auto parsed = engine::json::ParseStrict(request.body());
    if (!parsed) return Error(400, "the body is not exactly one JSON value");
    auto record = engine::json::FromValue<Request>(*parsed);
    if (!record) return Error(400, "bad request record: " + record.error());
    return body(*record);
}

template <class Answer>
HttpResponse Api::SignedAnswer(Answer& answer, const Caller& caller) {
    answer.salt = RandomSalt();
    HttpResponse response;
    response.body = engine::json::ToJson(answer);
    response.headers.emplace_back("hash", hash_.GetSha256Hash(response.body, answer.salt + caller.userId));
    return response;
}

bool Api::AdminKeyMatches(const std::string& key) const {
    if (settings_.admin_key.empty()) return false;
    // Digests of equal length, so the comparison reveals neither content nor length.
    return ConstantTimeEquals(Sha256Hex(key), Sha256Hex(settings_.admin_key));
}

// ---- Accounts ----

HttpResponse Api::Register(const HttpRequest& request, const std::string&) {
    if (request.method() != http::verb::post) return Error(405, "use POST");
    const std::string password = RandomPassword();
    Account account;
    account.id = RandomId();
    account.passwordHash = HashPassword(password, settings_.password_iterations);
    account.createdAt = Now();
    Account stored = store_.CreateAccount(account);
    boards_.Put(stored.seq, {stored.id, stored.nickname, stored.country, stored.trophy, true});
    RegisterResponseDTO answer;
    answer.success = true;
    answer.id = stored.id;
    answer.password = password;
    answer.country = stored.country;
    return SignedAnswer(answer, Caller{});
}

HttpResponse Api::Login(const HttpRequest& request, const std::string&) {
    return Unsigned<LoginRequestDTO>(request, [&](const LoginRequestDTO& login) {
        if (login.id.empty() || login.password.empty()) return Error(401, "wrong id or password");
        auto account = store_.FindAccount(login.id);
        if (!account || !VerifyPassword(login.password, account->passwordHash)) {
            return Error(401, "wrong id or password");
        }
        const std::int64_t now = Now();
        LoginResponseDTO answer;
        answer.success = true;
        answer.jwt = tokens_.Issue(account->id, now);
        answer.nickname = account->nickname;
        answer.country = account->country;
        answer.minVersion = settings_.min_version;
        answer.gold = account->gold;
        answer.speed = answer.acceleration = answer.boostStorage = answer.boostForce = 1;
        answer.trophy = account->trophy;
        answer.maxReachedTrophy = account->maxTrophy;
        answer.currentTime = static_cast<std::int32_t>(now);
        answer.crownLevel = account->crownLevel;
        answer.config.arenaConfigs = arenas_;
        return Plain(answer);
    });
}

HttpResponse Api::SetCountry(const HttpRequest& request, const std::string&) {
    return Signed<SetCountryRequestDTO>(request, [&](const SetCountryRequestDTO& body, const Caller& caller) {
        std::string country;
        if (!NormalizeCountry(body.country, country)) return Error(400, "country must be a two-letter code");
        // An anonymous player has no account to keep it on; the game keeps its own copy.
        if (caller.seq) {
            std::lock_guard lock(AccountLock(*caller.seq));
            store_.SetCountry(*caller.seq, country);
            boards_.SetCountry(*caller.seq, country);
        }
        SetCountryResponseDTO answer;
        answer.success = true;
        answer.country = country;
        return SignedAnswer(answer, caller);
    });
}

HttpResponse Api::SetNickname(const HttpRequest& request, const std::string&) {
    return Signed<SetNicknameRequestDTO>(request, [&](const SetNicknameRequestDTO& body, const Caller& caller) {
        if (!IsValidName(body.nickname, kMaxNicknameCodePoints)) {
            return Error(400, "a nickname has 1 to 32 characters and no control characters");
        }
        // Stored for an identified player. An anonymous one has no account to store it on, so the
        // valid nickname is acknowledged (the game keeps it locally and would otherwise resend it
        // every second for ever) and nothing is written.
        if (caller.seq) {
            std::lock_guard lock(AccountLock(*caller.seq));
            store_.SetNickname(*caller.seq, body.nickname);
            boards_.SetNickname(*caller.seq, body.nickname);
        }
        SetNicknameResponseDTO answer;
        answer.success = true;
        return SignedAnswer(answer, caller);
    });
}

// ---- Leaderboards ----

HttpResponse Api::GetMainPage(const HttpRequest& request, const std::string&) {
    return Signed<GetMainPageRequestDTO>(request, [&](const GetMainPageRequestDTO& body, const Caller& caller) {
        std::string country;
        if (!NormalizeCountry(body.country, country)) return Error(400, "country must be a two-letter code");
        std::optional<PlayerInfo> me;
        if (caller.seq) me = boards_.Info(*caller.seq);
        if (country.empty() && me) country = me->country;

        const auto window = [&](const std::string& board) {
            std::optional<std::int64_t> place;
            if (caller.seq) place = boards_.PlaceOf(*caller.seq, board);
            if (place) {
                return boards_.Rows(board, std::max<std::int64_t>(1, *place - settings_.around_rows),
                                    *place + settings_.around_rows);
            }
            return boards_.Rows(board, 1, settings_.main_page_rows);
        };

        const std::int64_t now = Now();
        GetMainPageResponseDTO answer;
        answer.success = true;
        answer.endDate = static_cast<std::int32_t>(PeriodEnd(PeriodOf(now, settings_.period_offset_seconds),
                                                             settings_.period_offset_seconds));
        answer.leaderboard = window("");
        if (!country.empty()) answer.countryLeaderboard = window(country);
        answer.myTrophy = me ? me->trophy : 0;
        answer.serverTime = static_cast<std::int32_t>(now);
        return SignedAnswer(answer, caller);
    });
}

HttpResponse Api::GetLeaderboard(const HttpRequest& request, const std::string&) {
    return Signed<GetLeaderboardRequestDTO>(request, [&](const GetLeaderboardRequestDTO& body, const Caller& caller) {
        std::string country;
        if (!NormalizeCountry(body.country, country)) return Error(400, "country must be a two-letter code");
        if (body.min < 1 || body.max < body.min ||
            static_cast<std::int64_t>(body.max) - body.min + 1 > settings_.max_window_rows) {
            return Error(400, "min and max must give 1 <= min <= max and at most " +
                                  std::to_string(settings_.max_window_rows) + " places");
        }
        // "unknown" from a player without a country has no board: an empty list.
        GetLeaderboardResponseDTO answer;
        answer.success = true;
        if (!country.empty() || body.country.empty()) answer.leaderboard = boards_.Rows(country, body.min, body.max);
        return SignedAnswer(answer, caller);
    });
}

HttpResponse Api::GetLastWeekLeaderboard(const HttpRequest& request, const std::string&) {
    return Signed<TokenDTO>(request, [&](const TokenDTO&, const Caller& caller) {
        const std::int32_t period = PeriodOf(Now(), settings_.period_offset_seconds) - 1;
        LastWeekLeaderboardResponseDTO answer;
        answer.success = true;
        answer.sequence = period;
        answer.date = PeriodEnd(period, settings_.period_offset_seconds);
        if (auto archive = store_.GetArchivedPeriod(period)) {
            auto rows = engine::json::FromJson<ArchiveRows>(archive->rowsJson);
            if (!rows) throw StoreError("archived period " + std::to_string(period) + " is damaged");
            answer.leaderboard = std::move(rows->rows);
        }
        return SignedAnswer(answer, caller);
    });
}

bool Api::ArchivePeriod(std::int32_t period) {
    ArchiveRows rows{boards_.Rows("", 1, settings_.archive_rows)};
    return store_.ArchivePeriod(
        {period, PeriodEnd(period, settings_.period_offset_seconds), engine::json::ToJson(rows)});
}

void Api::RollOverLoop() {
    std::unique_lock lock(rollOverMutex_);
    while (!stopping_) {
        const std::int32_t period = PeriodOf(Now(), settings_.period_offset_seconds);
        const auto end = std::chrono::system_clock::time_point(
            std::chrono::seconds(PeriodEnd(period, settings_.period_offset_seconds)));
        if (rollOverWake_.wait_until(lock, end, [&] { return stopping_; })) break;
        lock.unlock();
        try {
            ArchivePeriod(period);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "weekly roll-over of period %d failed: %s\n", period, e.what());
        }
        lock.lock();
    }
}

// ---- Matches ----

HttpResponse Api::MatchComplete(const HttpRequest& request, const std::string&) {
    return Signed<MatchCompleteRequestDTO>(request, [&](const MatchCompleteRequestDTO& body, const Caller& caller) {
        if (!caller.seq) return Error(401, "match results need a logged-in account");
        if (body.result.size() > kMaxResultsPerUpload) return Error(400, "too many results in one upload");
        // The signed body itself is the request's identity: the same request sent again (a lost
        // answer, a replay) is recognised and counted once.
        const std::string requestKey = Sha256Hex(request.body());
        bool replayed = false;
        std::lock_guard lock(AccountLock(*caller.seq));
        const MatchTotals totals = store_.ApplyMatch(
            *caller.seq, requestKey,
            [&](MatchTotals current) {
                for (const auto& result : body.result) current = ApplyResult(arenas_, current, result.order);
                return current;
            },
            replayed);
        boards_.SetTrophy(*caller.seq, totals.trophy);
        MatchCompleteResponseDTO answer;
        answer.success = true;
        answer.trophy = totals.trophy;
        answer.gold = totals.gold;
        answer.crownLevel = totals.crownLevel;
        return SignedAnswer(answer, caller);
    });
}

// ---- Facebook ----

HttpResponse Api::FbConnect(const HttpRequest& request, const std::string&) {
    return Signed<FbConnectRequestDTO>(request, [&](const FbConnectRequestDTO& body, const Caller& caller) {
        if (!IsValidFacebookId(body.fbId)) return Error(400, "fbId is not a valid id");
        if (body.accessToken.empty() || body.accessToken.size() > 4096) return Error(400, "accessToken is missing");
        // The claimed id is trusted only when the provider says the token is valid and is that id's.
        const TokenCheck check = identity_.DebugToken(body.accessToken);
        if (!check.reached) return Error(503, "the identity provider cannot be reached");
        if (!check.valid || check.userId != body.fbId ||
            (!settings_.identity_app_id.empty() && check.appId != settings_.identity_app_id)) {
            return Error(401, "the access token is not valid for this Facebook id");
        }
        const std::string password = RandomPassword();
        Account candidate;
        candidate.id = RandomId();
        candidate.fbId = body.fbId;
        candidate.passwordHash = HashPassword(password, settings_.password_iterations);
        candidate.createdAt = Now();
        bool created = false;
        Account account = store_.FindOrCreateFacebookAccount(candidate, created);
        if (created) {
            boards_.Put(account.seq, {account.id, account.nickname, account.country, account.trophy, true});
        } else {
            // A fresh password on every connection: the old one stops working.
            std::lock_guard lock(AccountLock(account.seq));
            store_.SetPasswordHash(account.seq, candidate.passwordHash);
        }
        FbConnectResponseDTO answer;
        answer.success = true;
        answer.userId = account.id;
        answer.password = password;
        answer.nickname = account.nickname;
        answer.trophy = account.trophy;
        return SignedAnswer(answer, caller);
    });
}

HttpResponse Api::GetFriends(const HttpRequest& request, const std::string&) {
    return Signed<GetFriendsRequestDTO>(request, [&](const GetFriendsRequestDTO& body, const Caller& caller) {
        if (body.friendFbIds.size() > kMaxFriendIds) return Error(400, "too many friend ids");
        std::vector<std::string> ids;
        for (const auto& id : body.friendFbIds) {
            if (IsValidFacebookId(id)) ids.push_back(id);
        }
        GetFriendsResponseDTO answer;
        answer.success = true;
        for (const auto& account : store_.FindAccountsByFacebook(ids)) {
            const auto info = boards_.Info(account.seq);
            answer.friends.push_back({account.id, account.fbId, info ? info->nickname : account.nickname,
                                      info ? info->trophy : account.trophy});
        }
        return SignedAnswer(answer, caller);
    });
}

// ---- Analytics, designers, support ----

HttpResponse Api::LevelAnalytics(const HttpRequest& request, const std::string&) {
    return Signed<LevelAnalyticsDTO>(request, [&](const LevelAnalyticsDTO& body, const Caller& caller) {
        LevelAnalyticsRow row;
        row.levelId = body.levelId;
        row.levelVersion = body.levelVersion;
        row.isLevelSuccess = body.isLevelSuccess;
        row.accountId = caller.userId;
        // The session cookie is a credential: only its digest is kept, enough to group a session.
        const std::string session = CookieValue(request, "__session");
        row.sessionHash = session.empty() ? "" : Sha256Hex(session);
        row.receivedAt = Now();
        store_.SaveLevelAnalytics(row);
        AckDTO answer;
        return SignedAnswer(answer, caller);
    });
}

HttpResponse Api::SaveEditorLevels(const HttpRequest& request, const std::string&) {
    return Unsigned<SaveEditorLevelRequestDTO>(request, [&](const SaveEditorLevelRequestDTO& body) {
        if (!AdminKeyMatches(body.key)) return Error(401, "wrong administrator key");
        if (!IsValidName(body.username, kMaxDesignerCodePoints)) return Error(400, "invalid designer name");
        if (body.data.size() > kMaxLevelsPerUpload) return Error(400, "too many levels in one upload");
        std::vector<EditorLevel> levels;
        for (const auto& entry : body.data) {
            const std::string where = "level " + std::to_string(entry.level);
            if (entry.level < 1 || entry.level > kMaxLevelNumber) return Error(400, where + ": number out of range");
            auto text = entry.GetLevelJson();
            if (!text) return Error(400, where + ": levelData is not Base64");
            auto level = engine::json::FromJsonStrict<LevelDTO>(*text);
            if (!level) return Error(400, where + ": levelData is not a level record: " + level.error());
            levels.push_back({entry.level, entry.levelData});
        }
        store_.SaveEditorLevels(body.username, levels);
        return Plain(AdminAckDTO{true, static_cast<std::int32_t>(levels.size())});
    });
}

HttpResponse Api::GetEditorLevels(const HttpRequest& request, const std::string&) {
    return Unsigned<SaveEditorLevelRequestDTO>(request, [&](const SaveEditorLevelRequestDTO& body) {
        if (!AdminKeyMatches(body.key)) return Error(401, "wrong administrator key");
        if (!IsValidName(body.username, kMaxDesignerCodePoints)) return Error(400, "invalid designer name");
        GetEditorLevelResponseDTO answer;
        answer.success = true;
        for (auto& level : store_.GetEditorLevels(body.username)) {
            answer.levelArray.push_back({level.level, std::move(level.levelData)});
        }
        return Plain(answer);
    });
}

HttpResponse Api::SupportTicket(const HttpRequest& request, const std::string&) {
    return Unsigned<SupportDTO>(request, [&](const SupportDTO& body) {
        if (!IsValidText(body.email, 254) || !IsValidText(body.gameID, 64)) return Error(400, "invalid e-mail or game");
        if (body.content.empty() || !IsValidText(body.content, 16 * 1024)) return Error(400, "invalid content");
        store_.SaveSupportTicket({body.email, body.content, body.gameID, Now()});
        SyncResponseDTO answer;
        answer.success = true;
        answer.data = "ticket received";
        return Plain(answer);
    });
}

HttpResponse Api::NotSupported(const HttpRequest&, const std::string&) {
    return Error(501, "not supported by this backend");
}

// ---- Operations ----

HttpResponse Api::RemoteSettings(const HttpRequest&, const std::string&) {
    RemoteSettingsDTO settings;
    settings.AbTestValue = settings_.remote_ab_test_value;
    settings.Timeout = settings_.remote_timeout;
    settings.ConnectionTimeout = settings_.remote_connection_timeout;
    return Plain(settings);
}

HttpResponse Api::Health(const HttpRequest&, const std::string&) {
    HttpResponse response;
    response.body = "{\"status\":\"ok\",\"store\":\"" + store_.Kind() +
                    "\",\"players\":" + std::to_string(boards_.PlayerCount()) + "}";
    return response;
}

HttpResponse Api::MetricsText(const HttpRequest&, const std::string&) {
    HttpResponse response;
    response.contentType = "text/plain; version=0.0.4";
    response.body = metrics_.Render();
    return response;
}

HttpResponse Api::Graph(const HttpRequest& request, const std::string& rest) {
    return sandbox_->Handle(request, rest);
}

}  // namespace server
