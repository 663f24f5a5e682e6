/*
 * Sends the game's requests to the backend and hands the answers to the callers' callbacks. An
 * endpoint method fills a record and calls Request, which stores the callback in that endpoint's
 * slot and gives the record to Send. The framing named in the endpoint's row decides how Send
 * prepares the request, and Transmit posts it. The answer returns through Deliver and Read, which
 * go by the same row. Init must run first, as it supplies the addresses and the key. The support
 * ticket and the country lookup do not use Request and handle their answers themselves.
 */
#include "game/backend/NetworkController.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Breadcrumbs.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"
#include "game/core/ClientSettings.h"
#include "platform/net/NetworkReachability.h"

namespace orbit {

namespace {

// The request's name in the debug log and as a crash-reporter breadcrumb.
void Announce(const char* logText, const char* breadcrumb) {
    // A null logText keeps a request out of the log while its breadcrumb is still left.
    if (logText) engine::Log::Info(logText);
    engine::Breadcrumbs::Leave(breadcrumb);
}

// Whether a signed record carries the caller's token; the backend finds the caller of one that
// does not by its session cookie, so that request carries the cookie.
template <class Record>
concept HasJwt = requires(Record r) {
    // Tests at compile time only that the record type has a member of this name; the value in it
    // plays no part.
    r.jwt;
};

}  // namespace

void NetworkController::Init() {
    // Only empty fields are filled, so a value set before Init wins over the client settings.
    // Without settings the fields stay as they were.
    if (const ClientSettings* settings = GetClientSettings()) {
        if (ServerUrl.empty()) ServerUrl = settings->ServerUrl;
        if (FindCountryUrl.empty()) FindCountryUrl = settings->FindCountryUrl;
        if (AdminKey.empty()) AdminKey = settings->AdminKey;
    }
    // A Reachability provided beforehand is kept, and is started here just like the default one.
    if (!Reachability) Reachability = std::make_shared<platform::InterfaceReachability>();
    Reachability->Start();
}

bool NetworkController::IsNetworkConnected() {
    // Before Init there may be no Reachability yet, and that reads as not connected.
    return Reachability && Reachability->IsNetworkConnected();
}

void NetworkController::OnDestroy() {
    // Answers that arrive after the registry is gone have nobody to go to.
    if (engine::HttpClient* http = gameObject()->engine().FindExtension<engine::HttpClient>())
        for (auto id : _inFlight) http->Cancel(id);
    _inFlight.clear();
}

// ---- Framing ----

RequestTimeouts NetworkController::Timeouts() const {
    // Without the hook the defaults of RequestTimeouts apply.
    return Hooks.timeouts ? Hooks.timeouts() : RequestTimeouts{};
}

std::string NetworkController::UserId() const {
    return Hooks.userId ? Hooks.userId() : std::string();
}

std::string NetworkController::NextSalt() {
    // SaltSource goes before the hook, so setting it puts the choice of salts in the caller's
    // hands.
    if (SaltSource) return SaltSource();
    return Hooks.salt ? Hooks.salt() : std::string();
}

double NetworkController::Now() const {
    return gameObject()->engine().time.realtimeSinceStartup;
}

const HashStringHelper* NetworkController::Hash() const {
    // Null when the hook is missing or when the hook itself has no constants to give; SendSigned
    // treats both the same.
    return Hooks.hash ? Hooks.hash() : nullptr;
}

void NetworkController::Transmit(engine::HttpRequest request, Handler handler) {
    auto& http = gameObject()->engine().Extension<engine::HttpClient>();
    // The callback has to be built before Send returns the id it needs. Sharing the id through a
    // pointer lets the callback read the value that is written a moment later.
    auto id = std::make_shared<engine::HttpClient::RequestId>(0);
    *id = http.Send(std::move(request), [this, id, handler = std::move(handler)](
                                            const engine::HttpResponse* response, const std::string&) {
        // The id is dropped before the handler runs, so a handler that sends another request finds
        // this one already off the list.
        _inFlight.erase(*id);
        handler(response);
    });
    // From here until its answer arrives, OnDestroy can find the request and cancel it.
    _inFlight.insert(*id);
}

template <class Record>
void NetworkController::SendSigned(std::string_view path, const Record& record, Handler handler,
                                   bool sessionCookie) {
    const HashStringHelper* hash = Hash();
    if (!hash) {
        // Without the build's hash constants no request can be signed: it fails like a lost one.
        engine::Log::Error(std::string(path) + " not sent: the client settings are unusable");
        // An empty request is sent instead of calling the handler directly, so the caller hears of
        // the failure by the same route as for any other request.
        Transmit(engine::HttpRequest{}, std::move(handler));
        return;
    }
    // Drawn after the hash check, so a request that cannot be signed uses up no salt.
    const std::string salt = NextSalt();
    engine::HttpRequest request = FrameSignedJsonPost(Url(path), Timeouts(), record, salt, UserId(), *hash);
    // The cookie is added once the request is framed, so it is not among the values handed to the
    // signing.
    if (sessionCookie)
        request.AddCookie("__session", Hooks.sessionToken ? Hooks.sessionToken() : std::string());
    Transmit(std::move(request), std::move(handler));
}

template <const auto& Row>
void NetworkController::Send(RecordOf<Row> record, Handler handler) {
    // The row is a template argument, so the framing is known at compile time and the other
    // branches are discarded for that row. This is why record.key can be written below although
    // other record types need not have such a member.
    constexpr Framing framing = Row.row.framing;
    if constexpr (framing == Framing::Signed) {
        // A record type without a jwt member turns sessionCookie on; one that has it goes out
        // without the cookie.
        SendSigned(Row.path(), record, std::move(handler), /*sessionCookie=*/!HasJwt<RecordOf<Row>>);
    } else if constexpr (framing == Framing::SignedAnswer) {
        static_assert(std::is_same_v<RecordOf<Row>, NoBody>, "a registration-style request has no body");
        Transmit(FrameEmptyPost(Url(Row.path()), Timeouts()), std::move(handler));
    } else {
        if constexpr (framing == Framing::Admin) {
            static_assert(std::is_base_of_v<AdminRequestBaseDTO, RecordOf<Row>>,
                          "an administrator request carries the key");
            // The key is written here for all administrator requests, so endpoint methods leave it
            // alone, and a key already in the record is overwritten.
            record.key = AdminKey;
        }
        // Plain and administrator requests share this post; the key in the record is the only
        // difference in how they are built.
        Transmit(FrameJsonPost(Url(Row.path()), Timeouts(), engine::json::ToJson(record)),
                 std::move(handler));
    }
}

template <const auto& Row, class Answer>
Answer NetworkController::Read(const engine::HttpResponse* response) const {
    static_assert(std::is_same_v<Answer, typename std::remove_cvref_t<decltype(Row)>::Answer>,
                  "the caller's answer is the one its row says");
    // Follows the same row as Send, so changing an endpoint's framing changes both how it is sent
    // and how its answer is read.
    constexpr Framing framing = Row.row.framing;
    if constexpr (framing == Framing::Signed) {
        return ReadAnswer<Answer>(response, Hash(), UserId());
    } else if constexpr (framing == Framing::Admin) {
        // The answer carries no signature and its flag is not the backend's to set: a 200 whose
        // body reads as the record is the success.
        Answer answer;
        // With no response, another status or a body that cannot be parsed, the caller gets the
        // default-constructed answer.
        if (response && response->statusCode == 200) {
            if (auto parsed = engine::json::FromJson<Answer>(response->body)) {
                answer = std::move(parsed.value());
                answer.success = true;
            }
        }
        return answer;
    } else {
        // A plain answer, and the registration's, whose signature the game has never checked.
        return ReadAnswer<Answer>(response, nullptr, UserId());
    }
}

// The slot's callback at the moment the answer arrives; a copy, since the callback may send a
// request of the same kind and so replace what the slot holds while it runs.
template <const auto& Row, class Answer>
bool NetworkController::Deliver(const Callback<Answer>& slot, const engine::HttpResponse* response) const {
    const Answer answer = Read<Row, Answer>(response);
    // An empty slot is allowed: the answer is still read, and its success flag still goes back to
    // HandleTimed for the analytics event.
    if (auto callback = slot) callback(answer);
    return answer.success;
}

template <const auto& Row>
bool NetworkController::Deliver(const std::function<void(bool)>& slot,
                                const engine::HttpResponse* response) const {
    // Chosen when the slot takes a plain bool. The body is not read, so status 200 alone makes the
    // success.
    const bool success = response && response->statusCode == 200;
    if (auto callback = slot) callback(success);
    return success;
}

template <const auto& Row, class Slot>
void NetworkController::HandleTimed(const Slot& slot, const char* label, const Timing& timing,
                                    const engine::HttpResponse* response) {
    // The stamp is read through the pointer only now, when the answer is in, so a time written
    // after the sending is seen here as well.
    const float milliseconds = ResponseTimeMilliseconds(Now(), *timing.sentAt);
    const std::string line = std::string(label) + FormatMilliseconds(milliseconds);
    engine::Log::Info(line);
    engine::Breadcrumbs::Leave(line);

    const bool success = Deliver<Row>(slot, response);

    // The reason depends on success, so it is worked out after Deliver, and the caller's callback
    // has run before the analytics event goes out. An empty reason means success and is reported
    // as true.
    const std::string reason = NetworkFailReason(response, success, IsNetworkConnected());
    if (Hooks.networkEvent)
        Hooks.networkEvent(timing.event, reason.empty(), ResponseTimeForEvent(milliseconds), reason);
}

template <const auto& Row, class Slot>
void NetworkController::Request(RecordOf<Row> record, Slot& slot, Slot onComplete, Names names,
                                std::optional<Timing> timing) {
    Announce(names.logged ? names.sent : nullptr, names.sent);
    // Stored before the sending, so the handler finds it. The handler keeps a reference to the
    // slot, so the slot must be a member of this controller and not a local variable.
    slot = std::move(onComplete);
    // A stamp taken here makes the measured time include framing and signing the request; the one
    // after Send leaves that work out.
    if (timing && timing->stamp == Stamp::BeforeSending) *timing->sentAt = Now();
    // Names and timing are copied into the handler, because these parameters are gone when the
    // answer arrives. The copied timing still points at the endpoint's own stamp.
    Send<Row>(std::move(record), [this, &slot, names, timing](const engine::HttpResponse* response) {
        if (timing) {
            HandleTimed<Row>(slot, names.answered, *timing, response);
        } else {
            // An untimed request leaves only this breadcrumb; HandleTimed also writes to the log
            // and sends the analytics event.
            engine::Breadcrumbs::Leave(names.answered);
            Deliver<Row>(slot, response);
        }
    });
    if (timing && timing->stamp == Stamp::AfterSending) *timing->sentAt = Now();
}

// ---- Endpoints of the game ----

void NetworkController::GetMainPageRequest(Callback<GetMainPageResponseDTO> onComplete,
                                           const std::string& customCountry) {
    // The answer's label ends in a colon and a space because HandleTimed appends the milliseconds
    // to it. Labels of untimed requests stand alone.
    GetMainPageRequestDTO record;
    record.country = customCountry;
    Request<endpoints::kGetMainPage>(record, _onGetMainPageComplete, std::move(onComplete),
                                     {"GetMainPageRequest", "GetMainPage Response: "},
                                     Timing{"mainPage", &_mainPageSendTime, Stamp::AfterSending});
}

void NetworkController::GetLeaderboardRequest(bool isGlobal, std::int32_t start, std::int32_t end,
                                              Callback<GetLeaderboardResponseDTO> onComplete) {
    GetLeaderboardRequestDTO record;
    record.min = start;
    record.max = end;
    // For the global board the country stays at the record's default. Otherwise the player's
    // country is sent, or "unknown" when the hook is missing.
    if (!isGlobal) record.country = Hooks.countryCode ? Hooks.countryCode() : std::string("unknown");
    Request<endpoints::kGetLeaderboard>(record, _onGetLeaderboardComplete, std::move(onComplete),
                                        {"GetLeaderboardRequest", "GetLeaderboardResponse"});
}

void NetworkController::SetNicknameRequest(const std::string& nickname,
                                           Callback<SetNicknameResponseDTO> onComplete) {
    SetNicknameRequestDTO record;
    record.nickname = nickname;
    Request<endpoints::kSetNickname>(record, _onSetNicknameComplete, std::move(onComplete),
                                     {"SetNicknameRequest", "SetNicknameResponse"});
}

void NetworkController::FbConnectRequest(const std::string& fbId, const std::string& accessToken,
                                         Callback<FbConnectResponseDTO> onComplete) {
    FbConnectRequestDTO record;
    record.fbId = fbId;
    record.accessToken = accessToken;
    Request<endpoints::kFbConnect>(record, _onFbConnectComplete, std::move(onComplete),
                                   {"FbConnect", "FbConnectResponse"});
}

void NetworkController::GetFriendsRequest(const std::vector<std::string>& fbIds,
                                          Callback<GetFriendsResponseDTO> onComplete) {
    GetFriendsRequestDTO record;
    // The list is copied, so the caller may change or drop its own once this returns.
    record.friendFbIds = fbIds;
    Request<endpoints::kGetFriends>(record, _onGetFriendsComplete, std::move(onComplete),
                                    {"GetFriends", "GetFriendsResponse"});
}

void NetworkController::LevelAnalyticsRequest(std::int32_t levelId, std::int32_t levelVersion,
                                              bool isLevelSuccess) {
    LevelAnalyticsDTO record;
    record.levelId = levelId;
    record.levelVersion = levelVersion;
    record.isLevelSuccess = isLevelSuccess;
    // Nobody waits for this answer: the slot gets an empty callback, which Deliver skips. With
    // logged set to false, the sending shows up as a breadcrumb only.
    Request<endpoints::kLevelAnalytics>(
        record, _onLevelAnalyticsComplete, {},
        {"LevelAnalyticsRequest", "LevelAnalyticsResponse", /*logged=*/false});
}

void NetworkController::SaveEditorLevelRequest(const std::string& username,
                                               const std::vector<LevelEditorSaveDTO>& levelData,
                                               std::function<void(bool)> onComplete) {
    // The caller gets a bool instead of a record, so the answer goes through the Deliver that
    // looks at the status alone.
    SaveEditorLevelRequestDTO record;
    record.username = username;
    record.data = levelData;
    Request<endpoints::kSaveEditorLevels>(record, _onSaveEditorLevelRequestComplete, std::move(onComplete),
                                          {"SaveEditorLevelRequest", "SaveEditorLevelResponse"});
}

void NetworkController::SendSupport(const std::string& email, const std::string& content) {
    Announce("Sending Support Request", "SendSupport");
    // Without this check the post would go to a path with no host in front of it.
    if (ServerUrl.empty()) {
        engine::Log::Info("SendSupport: no backend address in the client settings; nothing sent");
        return;
    }
    SupportDTO ticket;
    ticket.email = email;
    ticket.content = content;
    // ServerUrl ends with "/", so the address has two slashes before "base", as the backend expects.
    auto request =
        engine::WebRequest::Post(gameObject()->engine().Extension<engine::HttpClient>(),
                                 ServerUrl + "/" + std::string(endpoints::kSupportTicket.path()),
                                 engine::json::ToJson(ticket), {{"Content-Type", "application/json"}});
    // The routine takes over the request, and SendSupport returns before there is an answer. The
    // outcome goes to the log only.
    StartRoutine(WaitForSupportAnswer(std::move(request), [](bool success, const std::string& text) {
        engine::Log::Info((success ? "Success Support Request: " : "Error Support Request: ") + text);
    }));
}

engine::Routine NetworkController::WaitForSupportAnswer(
    std::shared_ptr<engine::WebRequest> request, std::function<void(bool, const std::string&)> onComplete) {
    // A named awaitable whose condition holds no owning pointer: the routine's own parameter
    // keeps the request alive (GCC 12 mishandles owning captures in a co_await temporary).
    const engine::WebRequest* pending = request.get();
    const engine::Until answered([pending] { return pending->isDone(); });
    co_await answered;
    // The callback is called once, by one of three routes: a request error, a body that is no
    // record, or the answer itself.
    if (!request->error().empty()) {
        onComplete(false, request->error());
        co_return;
    }
    auto answer = engine::json::FromJson<SyncResponseDTO>(request->text());
    if (!answer) {
        onComplete(false, "the answer is no record: " + answer.error());
        co_return;
    }
    // An answer that parses can still be a refusal, so its own flag decides and its data becomes
    // the text.
    onComplete(answer->success, answer->data);
}

void NetworkController::FindCountryCode(Callback<FindCountryResponseDTO> onComplete) {
    Announce("Sending FindCountryCode Request", "FindCountryCode");
    // A country found earlier is reused without a new request. The callback then runs before this
    // method returns, so a caller must be ready for it during the call.
    if (_findCountryResponseDTO) {
        if (onComplete) onComplete(*_findCountryResponseDTO);
        return;
    }
    _onFindCountryComplete = std::move(onComplete);
    // Not the backend: the lookup service has an address of its own.
    Transmit(FrameEmptyPost(FindCountryUrl, Timeouts()), [this](const engine::HttpResponse* response) {
        FindCountryResponseDTO answer;
        if (response && response->statusCode == 200) {
            auto parsed = engine::json::FromJson<FindCountryResponseDTO>(response->body);
            if (parsed) {
                answer = std::move(parsed.value());
                // Stored once: if two lookups were under way, the later answer is delivered but
                // does not replace the first. A failed lookup stores nothing, so the next call
                // asks again.
                if (!_findCountryResponseDTO) _findCountryResponseDTO = answer;
            }
        }
        // Called after a failure too, with a default-constructed answer, so a caller waiting for
        // the country is not left hanging.
        if (auto callback = _onFindCountryComplete) callback(answer);
    });
}

// ---- Endpoints of the protocol that no flow of the game calls ----

void NetworkController::RegisterRequest(Callback<RegisterResponseDTO> onComplete) {
    // Stamped before the sending, unlike the main page and the login, so the reported time also
    // covers preparing the request.
    Request<endpoints::kRegister>({}, _onRegisterComplete, std::move(onComplete),
                                  {"RegisterRequest", "Register Response: "},
                                  Timing{"register", &_registerSendTime, Stamp::BeforeSending});
}

void NetworkController::LoginRequest(Callback<LoginResponseDTO> onComplete) {
    LoginRequestDTO record;
    record.id = UserId();
    // Without this hook the login goes out with the credential fields at their defaults.
    if (Hooks.loginCredentials) Hooks.loginCredentials(record);
    record.version = Hooks.updateVersion;
    Request<endpoints::kLogin>(record, _onLoginComplete, std::move(onComplete),
                               {"LoginRequest", "Login Response: "},
                               Timing{"login", &_loginSendTime, Stamp::AfterSending});
}

void NetworkController::SetCountryRequest(const std::string& countryCode,
                                          Callback<SetCountryResponseDTO> onComplete) {
    SetCountryRequestDTO record;
    record.country = countryCode;
    Request<endpoints::kSetCountry>(record, _onSetCountryComplete, std::move(onComplete),
                                    {"SetCountryRequest", "SetCountryResponse"});
}

void NetworkController::MatchCompleteRequest(const std::vector<MatchResultDTO>& results,
                                             Callback<MatchCompleteResponseDTO> onComplete) {
    MatchCompleteRequestDTO record;
    record.result = results;
    // The same hook value that the login sends, so both requests report one version.
    record.version = Hooks.updateVersion;
    Request<endpoints::kMatchComplete>(record, _onMatchCompleteComplete, std::move(onComplete),
                                       {"MatchCompleteRequest", "MatchCompleteResponse"});
}

void NetworkController::LastWeekLeaderboardRequest(Callback<LastWeekLeaderboardResponseDTO> onComplete) {
    // The empty braces stand for a default record, since this request takes no arguments from its
    // caller.
    Request<endpoints::kGetLastWeekLeaderboard>(
        {}, _onLastWeekLeaderboardComplete, std::move(onComplete),
        {"LastWeekLeaderboardRequest", "LastWeekLeaderboardResponse"});
}

void NetworkController::GetEditorLevelRequest(const std::string& username,
                                              Callback<GetEditorLevelResponseDTO> onComplete) {
    // Borrows the record of the save request and sets only the username; the level data stays at
    // its default.
    SaveEditorLevelRequestDTO record;
    record.username = username;
    Request<endpoints::kGetEditorLevels>(record, _onGetEditorLevelComplete, std::move(onComplete),
                                         {"GetEditorLevelRequest", "GetEditorLevelResponse"});
}

void NetworkController::FindOpponentRequest(Callback<BackendResultDTO> onComplete) {
    // This request and the four below share one answer type but have a slot each, so they can be
    // under way together without replacing one another's callbacks.
    Request<endpoints::kFindOpponent>({}, _onFindOpponentComplete, std::move(onComplete),
                                      {"FindOpponentRequest", "FindOpponentResponse"});
}

void NetworkController::BuyCarRequest(std::int32_t carId, Callback<BackendResultDTO> onComplete) {
    BuyCarRequestDTO record;
    // The id is passed on as given, with no range check on this side.
    record.carId = carId;
    Request<endpoints::kBuyCar>(record, _onBuyCarComplete, std::move(onComplete),
                                {"BuyCarRequest", "BuyCarResponse"});
}

void NetworkController::ClaimFreeGiftRequest(Callback<BackendResultDTO> onComplete) {
    Request<endpoints::kClaimFreeGift>({}, _onClaimFreeGiftComplete, std::move(onComplete),
                                       {"ClaimFreeGiftRequest", "ClaimFreeGiftResponse"});
}

void NetworkController::ClaimCrownGiftRequest(Callback<BackendResultDTO> onComplete) {
    Request<endpoints::kClaimCrownGift>({}, _onClaimCrownGiftComplete, std::move(onComplete),
                                        {"ClaimCrownGiftRequest", "ClaimCrownGiftResponse"});
}

void NetworkController::ExitGameEventRequest(Callback<BackendResultDTO> onComplete) {
    // On the list of requests in flight like the others, so OnDestroy cancels it if the controller
    // goes before the answer comes.
    Request<endpoints::kExitGameEvent>({}, _onExitGameEventComplete, std::move(onComplete),
                                       {"ExitGameEventRequest", "ExitGameEventResponse"});
}

}  // namespace orbit
