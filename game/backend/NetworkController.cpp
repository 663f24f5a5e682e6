#include "game/backend/NetworkController.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Breadcrumbs.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"
#include "game/core/ClientSettings.h"
#include "game/core/ControllerManager.h"
#include "game/profile/AnalyticsController.h"
#include "game/profile/ConfigController.h"
#include "game/profile/RecordStorage.h"
#include "game/profile/UserController.h"
#include "platform/net/NetworkReachability.h"

namespace orbit {

namespace {

// The request's name in the debug log and as a crash-reporter breadcrumb.
void Announce(const char* logText, const char* breadcrumb) {
    if (logText) engine::Log::Info(logText);
    engine::Breadcrumbs::Leave(breadcrumb);
}

// The slot's callback at the moment the answer arrives; a copy, since the callback may send a
// request of the same kind and so replace what the slot holds while it runs.
template <class Answer>
void Deliver(const NetworkController::Callback<Answer>& slot, const Answer& answer) {
    if (auto callback = slot) callback(answer);
}

}  // namespace

void NetworkController::Init() {
    if (ControllerManager* registry = ControllerManager::Instance()) {
        _userController = registry->UserController;
        _analyticsController = registry->AnalyticsController;
        _configController = registry->ConfigController;
    }
    if (const ClientSettings* settings = GetClientSettings()) {
        if (ServerUrl.empty()) ServerUrl = settings->ServerUrl;
        if (FindCountryUrl.empty()) FindCountryUrl = settings->FindCountryUrl;
        if (AdminKey.empty()) AdminKey = settings->AdminKey;
    }
    if (!Reachability) Reachability = std::make_shared<platform::InterfaceReachability>();
    Reachability->Start();
}

bool NetworkController::IsNetworkConnected() {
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
    // Read anew for every request: the remote settings may have changed them.
    RequestTimeouts timeouts;
    if (_configController) {
        timeouts.connectSeconds = _configController->ConnectionTimeout;
        timeouts.overallSeconds = _configController->Timeout;
    }
    return timeouts;
}

std::string NetworkController::UserId() const {
    return _userController ? _userController->GetUserId() : std::string();
}

std::string NetworkController::NextSalt() {
    return SaltSource ? SaltSource() : GetSalt();
}

double NetworkController::Now() const {
    return gameObject()->engine().time.realtimeSinceStartup;
}

const HashStringHelper* NetworkController::Hash() const {
    return GetHashStringHelper();
}

void NetworkController::Send(engine::HttpRequest request, Handler handler) {
    auto& http = gameObject()->engine().Extension<engine::HttpClient>();
    auto id = std::make_shared<engine::HttpClient::RequestId>(0);
    *id = http.Send(std::move(request), [this, id, handler = std::move(handler)](
                                            const engine::HttpResponse* response, const std::string&) {
        _inFlight.erase(*id);
        handler(response);
    });
    _inFlight.insert(*id);
}

template <class Request>
void NetworkController::SendSigned(const char* path, const Request& record, Handler handler,
                                   bool sessionCookie) {
    const HashStringHelper* hash = Hash();
    if (!hash) {
        // Without the build's hash constants no request can be signed: it fails like a lost one.
        engine::Log::Error(std::string(path) + " not sent: the client settings are unusable");
        Send(engine::HttpRequest{}, std::move(handler));
        return;
    }
    const std::string salt = NextSalt();
    engine::HttpRequest request = FrameSignedJsonPost(Url(path), Timeouts(), record, salt, UserId(), *hash);
    if (sessionCookie)
        request.AddCookie("__session", _userController ? _userController->Token : std::string());
    Send(std::move(request), std::move(handler));
}

template <class Answer>
void NetworkController::HandleVerified(Callback<Answer>& slot, const char* breadcrumb,
                                       const engine::HttpResponse* response) {
    engine::Breadcrumbs::Leave(breadcrumb);
    Deliver(slot, ReadAnswer<Answer>(response, Hash(), UserId()));
}

template <class Answer>
void NetworkController::HandleTimed(Callback<Answer>& slot, const char* label, const char* eventName,
                                    double sentAt, const HashStringHelper* verifier,
                                    const engine::HttpResponse* response) {
    const float milliseconds = ResponseTimeMilliseconds(Now(), sentAt);
    const std::string line = std::string(label) + FormatMilliseconds(milliseconds);
    engine::Log::Info(line);
    engine::Breadcrumbs::Leave(line);

    const Answer answer = ReadAnswer<Answer>(response, verifier, UserId());
    Deliver(slot, answer);

    const std::string reason = NetworkFailReason(response, answer.success, IsNetworkConnected());
    if (_analyticsController)
        _analyticsController->SendNetworkEvent(eventName, reason.empty(), ResponseTimeForEvent(milliseconds),
                                               reason);
}

// ---- Endpoints of the game ----

void NetworkController::GetMainPageRequest(Callback<GetMainPageResponseDTO> onComplete,
                                           const std::string& customCountry) {
    Announce("GetMainPageRequest", "GetMainPageRequest");
    _onGetMainPageComplete = std::move(onComplete);
    GetMainPageRequestDTO record;
    record.country = customCountry;
    SendSigned("getMainPage", record, [this](const engine::HttpResponse* response) {
        HandleTimed(_onGetMainPageComplete, "GetMainPage Response: ", "mainPage", _mainPageSendTime, Hash(),
                    response);
    });
    _mainPageSendTime = Now();  // just after sending
}

void NetworkController::GetLeaderboardRequest(bool isGlobal, std::int32_t start, std::int32_t end,
                                              Callback<GetLeaderboardResponseDTO> onComplete) {
    Announce("GetLeaderboardRequest", "GetLeaderboardRequest");
    _onGetLeaderboardComplete = std::move(onComplete);
    GetLeaderboardRequestDTO record;
    record.min = start;
    record.max = end;
    if (!isGlobal)
        record.country = _userController ? _userController->GetCountryCode() : std::string("unknown");
    SendSigned("getLeaderboard", record, [this](const engine::HttpResponse* response) {
        HandleVerified(_onGetLeaderboardComplete, "GetLeaderboardResponse", response);
    });
}

void NetworkController::SetNicknameRequest(const std::string& nickname,
                                           Callback<SetNicknameResponseDTO> onComplete) {
    Announce("SetNicknameRequest", "SetNicknameRequest");
    _onSetNicknameComplete = std::move(onComplete);
    SetNicknameRequestDTO record;
    record.nickname = nickname;
    SendSigned("setNickname", record, [this](const engine::HttpResponse* response) {
        HandleVerified(_onSetNicknameComplete, "SetNicknameResponse", response);
    });
}

void NetworkController::FbConnectRequest(const std::string& fbId, const std::string& accessToken,
                                         Callback<FbConnectResponseDTO> onComplete) {
    Announce("FbConnect", "FbConnect");
    _onFbConnectComplete = std::move(onComplete);
    FbConnectRequestDTO record;
    record.fbId = fbId;
    record.accessToken = accessToken;
    SendSigned("fbConnect", record, [this](const engine::HttpResponse* response) {
        HandleVerified(_onFbConnectComplete, "FbConnectResponse", response);
    });
}

void NetworkController::GetFriendsRequest(const std::vector<std::string>& fbIds,
                                          Callback<GetFriendsResponseDTO> onComplete) {
    Announce("GetFriends", "GetFriends");
    _onGetFriendsComplete = std::move(onComplete);
    GetFriendsRequestDTO record;
    record.friendFbIds = fbIds;
    SendSigned("getFriends", record, [this](const engine::HttpResponse* response) {
        HandleVerified(_onGetFriendsComplete, "GetFriendsResponse", response);
    });
}

void NetworkController::LevelAnalyticsRequest(std::int32_t levelId, std::int32_t levelVersion,
                                              bool isLevelSuccess) {
    Announce(nullptr, "LevelAnalyticsRequest");
    LevelAnalyticsDTO record;
    record.levelId = levelId;
    record.levelVersion = levelVersion;
    record.isLevelSuccess = isLevelSuccess;
    SendSigned(
        "app/levelAnalytics", record,
        [](const engine::HttpResponse*) { engine::Breadcrumbs::Leave("LevelAnalyticsResponse"); },
        /*sessionCookie=*/true);
}

void NetworkController::SaveEditorLevelRequest(const std::string& username,
                                               const std::vector<LevelEditorSaveDTO>& levelData,
                                               std::function<void(bool)> onComplete) {
    Announce("SaveEditorLevelRequest", "SaveEditorLevelRequest");
    _onSaveEditorLevelRequestComplete = std::move(onComplete);
    SaveEditorLevelRequestDTO record;
    record.key = AdminKey;
    record.username = username;
    record.data = levelData;
    Send(FrameJsonPost(Url("adminPanel/saveEditorLevels"), Timeouts(), engine::json::ToJson(record)),
         [this](const engine::HttpResponse* response) {
             engine::Breadcrumbs::Leave("SaveEditorLevelResponse");
             if (auto callback = _onSaveEditorLevelRequestComplete)
                 callback(response && response->statusCode == 200);
         });
}

void NetworkController::SendSupport(const std::string& email, const std::string& content) {
    Announce("Sending Support Request", "SendSupport");
    if (ServerUrl.empty()) {
        engine::Log::Info("SendSupport: no backend address in the client settings; nothing sent");
        return;
    }
    SupportDTO ticket;
    ticket.email = email;
    ticket.content = content;
    // ServerUrl ends with "/", so the address has two slashes before "base", as the backend expects.
    auto request = engine::WebRequest::Post(gameObject()->engine().Extension<engine::HttpClient>(),
                                            ServerUrl + "/base/supportTicket", engine::json::ToJson(ticket),
                                            {{"Content-Type", "application/json"}});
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
    if (!request->error().empty()) {
        onComplete(false, request->error());
        co_return;
    }
    auto answer = engine::json::FromJson<SyncResponseDTO>(request->text());
    if (!answer) {
        onComplete(false, "the answer is no record: " + answer.error());
        co_return;
    }
    onComplete(answer->success, answer->data);
}

void NetworkController::FindCountryCode(Callback<FindCountryResponseDTO> onComplete) {
    Announce("Sending FindCountryCode Request", "FindCountryCode");
    if (_findCountryResponseDTO) {
        if (onComplete) onComplete(*_findCountryResponseDTO);
        return;
    }
    _onFindCountryComplete = std::move(onComplete);
    Send(FrameEmptyPost(FindCountryUrl, Timeouts()), [this](const engine::HttpResponse* response) {
        FindCountryResponseDTO answer;
        if (response && response->statusCode == 200) {
            auto parsed = engine::json::FromJson<FindCountryResponseDTO>(response->body);
            if (parsed) {
                answer = std::move(parsed.value());
                if (!_findCountryResponseDTO) _findCountryResponseDTO = answer;
            }
        }
        Deliver(_onFindCountryComplete, answer);
    });
}

// ---- Endpoints of the protocol that no flow of the game calls ----

void NetworkController::RegisterRequest(Callback<RegisterResponseDTO> onComplete) {
    Announce("RegisterRequest", "RegisterRequest");
    _onRegisterComplete = std::move(onComplete);
    _registerSendTime = Now();  // just before sending
    Send(FrameEmptyPost(Url("register"), Timeouts()), [this](const engine::HttpResponse* response) {
        HandleTimed(_onRegisterComplete, "Register Response: ", "register", _registerSendTime, nullptr,
                    response);
    });
}

void NetworkController::LoginRequest(Callback<LoginResponseDTO> onComplete) {
    Announce("LoginRequest", "LoginRequest");
    _onLoginComplete = std::move(onComplete);
    LoginRequestDTO record;
    record.id = UserId();
    if (_userController) {
        record.password = _userController->GetCurrentUser().Password;
        record.isFbUser = _userController->GetCurrentUser().IsPasswordNew;
    }
    record.version = ConfigController::UpdateVersion;
    Send(FrameJsonPost(Url("login"), Timeouts(), engine::json::ToJson(record)),
         [this](const engine::HttpResponse* response) {
             HandleTimed(_onLoginComplete, "Login Response: ", "login", _loginSendTime, nullptr, response);
         });
    _loginSendTime = Now();  // just after sending
}

void NetworkController::SetCountryRequest(const std::string& countryCode,
                                          Callback<SetCountryResponseDTO> onComplete) {
    Announce("SetCountryRequest", "SetCountryRequest");
    _onSetCountryComplete = std::move(onComplete);
    SetCountryRequestDTO record;
    record.country = countryCode;
    SendSigned("setCountry", record, [this](const engine::HttpResponse* response) {
        HandleVerified(_onSetCountryComplete, "SetCountryResponse", response);
    });
}

void NetworkController::MatchCompleteRequest(const std::vector<MatchResultDTO>& results,
                                             Callback<MatchCompleteResponseDTO> onComplete) {
    Announce("MatchCompleteRequest", "MatchCompleteRequest");
    _onMatchCompleteComplete = std::move(onComplete);
    MatchCompleteRequestDTO record;
    record.result = results;
    record.version = ConfigController::UpdateVersion;
    SendSigned("matchComplete", record, [this](const engine::HttpResponse* response) {
        HandleVerified(_onMatchCompleteComplete, "MatchCompleteResponse", response);
    });
}

void NetworkController::LastWeekLeaderboardRequest(Callback<LastWeekLeaderboardResponseDTO> onComplete) {
    Announce("LastWeekLeaderboardRequest", "LastWeekLeaderboardRequest");
    _onLastWeekLeaderboardComplete = std::move(onComplete);
    SendSigned("getLastWeekLeaderboard", TokenDTO{}, [this](const engine::HttpResponse* response) {
        HandleVerified(_onLastWeekLeaderboardComplete, "LastWeekLeaderboardResponse", response);
    });
}

void NetworkController::GetEditorLevelRequest(const std::string& username,
                                              Callback<GetEditorLevelResponseDTO> onComplete) {
    Announce("GetEditorLevelRequest", "GetEditorLevelRequest");
    _onGetEditorLevelComplete = std::move(onComplete);
    SaveEditorLevelRequestDTO record;
    record.key = AdminKey;
    record.username = username;
    Send(FrameJsonPost(Url("adminPanel/getEditorLevels"), Timeouts(), engine::json::ToJson(record)),
         [this](const engine::HttpResponse* response) {
             engine::Breadcrumbs::Leave("GetEditorLevelResponse");
             // The answer carries no signature and its flag is not the backend's to set: a 200 whose
             // body reads as the record is the success.
             GetEditorLevelResponseDTO answer;
             if (response && response->statusCode == 200) {
                 if (auto parsed = engine::json::FromJson<GetEditorLevelResponseDTO>(response->body)) {
                     answer = std::move(parsed.value());
                     answer.success = true;
                 }
             }
             Deliver(_onGetEditorLevelComplete, answer);
         });
}

void NetworkController::FindOpponentRequest(Callback<BackendResultDTO> onComplete) {
    Announce("FindOpponentRequest", "FindOpponentRequest");
    _onFindOpponentComplete = std::move(onComplete);
    SendSigned("findOpponent", TokenDTO{}, [this](const engine::HttpResponse* response) {
        HandleVerified(_onFindOpponentComplete, "FindOpponentResponse", response);
    });
}

void NetworkController::BuyCarRequest(std::int32_t carId, Callback<BackendResultDTO> onComplete) {
    Announce("BuyCarRequest", "BuyCarRequest");
    _onBuyCarComplete = std::move(onComplete);
    BuyCarRequestDTO record;
    record.carId = carId;
    SendSigned("buyCar", record, [this](const engine::HttpResponse* response) {
        HandleVerified(_onBuyCarComplete, "BuyCarResponse", response);
    });
}

void NetworkController::ClaimFreeGiftRequest(Callback<BackendResultDTO> onComplete) {
    Announce("ClaimFreeGiftRequest", "ClaimFreeGiftRequest");
    _onClaimFreeGiftComplete = std::move(onComplete);
    SendSigned("claimFreeGift", TokenDTO{}, [this](const engine::HttpResponse* response) {
        HandleVerified(_onClaimFreeGiftComplete, "ClaimFreeGiftResponse", response);
    });
}

void NetworkController::ClaimCrownGiftRequest(Callback<BackendResultDTO> onComplete) {
    Announce("ClaimCrownGiftRequest", "ClaimCrownGiftRequest");
    _onClaimCrownGiftComplete = std::move(onComplete);
    SendSigned("claimCrownGift", TokenDTO{}, [this](const engine::HttpResponse* response) {
        HandleVerified(_onClaimCrownGiftComplete, "ClaimCrownGiftResponse", response);
    });
}

void NetworkController::ExitGameEventRequest(Callback<BackendResultDTO> onComplete) {
    Announce("ExitGameEventRequest", "ExitGameEventRequest");
    _onExitGameEventComplete = std::move(onComplete);
    SendSigned("exitGameEvent", TokenDTO{}, [this](const engine::HttpResponse* response) {
        HandleVerified(_onExitGameEventComplete, "ExitGameEventResponse", response);
    });
}

}  // namespace orbit
