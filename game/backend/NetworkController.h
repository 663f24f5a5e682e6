#pragma once
// The one client of the game's backend. Every request is built here from its endpoint's row in
// protocol/Endpoints.h (its path, and whether it is signed with a salted SHA-256 "hash" header,
// plain, or carries the administrator key), sent through the engine's HTTP client, and every
// outcome, good or bad, becomes an answer record handed to the caller's completion: a failed
// transport, a status other than 200, a body that is no record and a signature that does not
// verify all arrive as a record whose `success` is false.
//
// Each endpoint has one completion slot. A request puts its caller's callback there and the
// answer goes to whatever the slot holds when it arrives, so of two requests of one kind in
// flight both answers reach the second caller.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/net/HttpClient.h"
#include "game/backend/RequestFraming.h"
#include "protocol/CountryDTO.h"
#include "protocol/Endpoints.h"

namespace engine {
class WebRequest;
}

namespace platform {
class NetworkReachability;
}

namespace orbit {

using namespace protocol;

// What the backend client reads of the player's profile and settings, and where its network
// events go. The start-up wires these to the profile's controllers, which themselves call this
// client; an unset hook reads as no account, the default timeouts and no event.
struct BackendHooks {
    std::function<std::string()> userId;        // empty: no account yet
    std::function<std::string()> sessionToken;  // the "__session" cookie's value
    std::function<std::string()> countryCode;   // the country board's code, "unknown" without one
    // Puts the stored password, and whether the account came from Facebook, into the login record.
    std::function<void(LoginRequestDTO&)> loginCredentials;
    // Read anew for every request: the remote settings may have changed them.
    std::function<RequestTimeouts()> timeouts;
    std::function<void(const std::string& requestName, bool success, std::int32_t responseTime,
                       const std::string& failReason)>
        networkEvent;
    std::function<const HashStringHelper*()> hash;  // the build's hash constants; null: unusable
    std::function<std::string()> salt;              // a fresh request salt
    std::int32_t updateVersion = 0;                 // the client version the backend is told
};

class NetworkController : public engine::Component {
public:
    template <class Answer>
    using Callback = std::function<void(const Answer&)>;

    // Build settings; Init takes them from the client settings where they are left empty.
    std::string ServerUrl;       // the backend's base address, ending with "/"
    std::string FindCountryUrl;  // the IP-geolocation service's JSON address
    std::string AdminKey;        // checked by the backend on its administrator paths; never logged
    // The native services' reachability service; Init starts the interface watcher when unset.
    std::shared_ptr<platform::NetworkReachability> Reachability;
    // Where request salts come from; the hooks' salt when unset.
    std::function<std::string()> SaltSource;
    // Set by the start-up before Init.
    BackendHooks Hooks;

    // Called once by the start-up before any request: the build settings and reachability.
    void Init();
    bool IsNetworkConnected();

    // ---- Endpoints of the game ----
    virtual void GetMainPageRequest(Callback<GetMainPageResponseDTO> onComplete,
                                    const std::string& customCountry = "");
    virtual void GetLeaderboardRequest(bool isGlobal, std::int32_t start, std::int32_t end,
                                       Callback<GetLeaderboardResponseDTO> onComplete);
    virtual void SetNicknameRequest(const std::string& nickname, Callback<SetNicknameResponseDTO> onComplete);
    virtual void FbConnectRequest(const std::string& fbId, const std::string& accessToken,
                                  Callback<FbConnectResponseDTO> onComplete);
    virtual void GetFriendsRequest(const std::vector<std::string>& fbIds,
                                   Callback<GetFriendsResponseDTO> onComplete);
    // The answer is not read: there is no callback.
    virtual void LevelAnalyticsRequest(std::int32_t levelId, std::int32_t levelVersion, bool isLevelSuccess);
    // onComplete(true) for an answer with status 200, (false) otherwise; none: nothing is reported.
    virtual void SaveEditorLevelRequest(const std::string& username,
                                        const std::vector<LevelEditorSaveDTO>& levelData,
                                        std::function<void(bool)> onComplete = {});
    // The support ticket: a simple post, its outcome only logged.
    virtual void SendSupport(const std::string& email, const std::string& content);
    // The country of the device's address; the first answer with status 200 is kept for the run.
    virtual void FindCountryCode(Callback<FindCountryResponseDTO> onComplete);

    // ---- Endpoints of the protocol that no flow of the game calls ----
    virtual void RegisterRequest(Callback<RegisterResponseDTO> onComplete);
    virtual void LoginRequest(Callback<LoginResponseDTO> onComplete);
    virtual void SetCountryRequest(const std::string& countryCode,
                                   Callback<SetCountryResponseDTO> onComplete);
    virtual void MatchCompleteRequest(const std::vector<MatchResultDTO>& results,
                                      Callback<MatchCompleteResponseDTO> onComplete);
    virtual void LastWeekLeaderboardRequest(Callback<LastWeekLeaderboardResponseDTO> onComplete);
    virtual void GetEditorLevelRequest(const std::string& username,
                                       Callback<GetEditorLevelResponseDTO> onComplete);
    virtual void FindOpponentRequest(Callback<BackendResultDTO> onComplete);
    virtual void BuyCarRequest(std::int32_t carId, Callback<BackendResultDTO> onComplete);
    virtual void ClaimFreeGiftRequest(Callback<BackendResultDTO> onComplete);
    virtual void ClaimCrownGiftRequest(Callback<BackendResultDTO> onComplete);
    virtual void ExitGameEventRequest(Callback<BackendResultDTO> onComplete);

    void OnDestroy() override;

private:
    using Handler = std::function<void(const engine::HttpResponse*)>;
    template <const auto& Row>
    using RecordOf = typename std::remove_cvref_t<decltype(Row)>::Request;

    // What a request leaves in the debug log and among the crash reporter's breadcrumbs.
    struct Names {
        const char* sent;      // the log line and the breadcrumb as the request goes out
        const char* answered;  // the breadcrumb of its answer; for a timed request the start of its line
        bool logged = true;    // false: the breadcrumb only, nothing in the debug log
    };
    enum class Stamp { BeforeSending, AfterSending };
    // A timed request: its answer's line carries the response time, and a network analytics event
    // reports the outcome.
    struct Timing {
        const char* event;  // the event's request name
        double* sentAt;     // the clock reading the response time is measured from
        Stamp stamp;        // when that reading is taken; each timed endpoint has always had its own
    };

    // Every request to the backend: announced, the caller's callback put in its slot, framed and
    // sent as the endpoint's row says, and its answer read as the row says and handed to whatever
    // the slot holds then. A slot of `std::function<void(bool)>` is told only whether the status
    // was 200.
    template <const auto& Row, class Slot>
    void Request(RecordOf<Row> record, Slot& slot, Slot onComplete, Names names,
                 std::optional<Timing> timing = std::nullopt);
    template <const auto& Row>
    void Send(RecordOf<Row> record, Handler handler);
    template <class Record>
    void SendSigned(std::string_view path, const Record& record, Handler handler, bool sessionCookie);
    void Transmit(engine::HttpRequest request, Handler handler);
    template <const auto& Row, class Answer>
    Answer Read(const engine::HttpResponse* response) const;
    template <const auto& Row, class Answer>
    bool Deliver(const Callback<Answer>& slot, const engine::HttpResponse* response) const;
    template <const auto& Row>
    bool Deliver(const std::function<void(bool)>& slot, const engine::HttpResponse* response) const;
    template <const auto& Row, class Slot>
    void HandleTimed(const Slot& slot, const char* label, const Timing& timing,
                     const engine::HttpResponse* response);

    std::string Url(std::string_view path) const { return ServerUrl + std::string(path); }
    RequestTimeouts Timeouts() const;
    std::string UserId() const;
    std::string NextSalt();
    double Now() const;
    const HashStringHelper* Hash() const;
    engine::Routine WaitForSupportAnswer(std::shared_ptr<engine::WebRequest> request,
                                         std::function<void(bool, const std::string&)> onComplete);

    Callback<RegisterResponseDTO> _onRegisterComplete;
    Callback<LoginResponseDTO> _onLoginComplete;
    Callback<GetMainPageResponseDTO> _onGetMainPageComplete;
    Callback<GetLeaderboardResponseDTO> _onGetLeaderboardComplete;
    Callback<SetNicknameResponseDTO> _onSetNicknameComplete;
    Callback<SetCountryResponseDTO> _onSetCountryComplete;
    Callback<FbConnectResponseDTO> _onFbConnectComplete;
    Callback<GetFriendsResponseDTO> _onGetFriendsComplete;
    Callback<AckDTO> _onLevelAnalyticsComplete;  // stays empty: the game does not read the answer
    Callback<MatchCompleteResponseDTO> _onMatchCompleteComplete;
    Callback<LastWeekLeaderboardResponseDTO> _onLastWeekLeaderboardComplete;
    std::function<void(bool)> _onSaveEditorLevelRequestComplete;
    Callback<GetEditorLevelResponseDTO> _onGetEditorLevelComplete;
    Callback<FindCountryResponseDTO> _onFindCountryComplete;
    Callback<BackendResultDTO> _onFindOpponentComplete;
    Callback<BackendResultDTO> _onBuyCarComplete;
    Callback<BackendResultDTO> _onClaimFreeGiftComplete;
    Callback<BackendResultDTO> _onClaimCrownGiftComplete;
    Callback<BackendResultDTO> _onExitGameEventComplete;

    // Real-time clock readings (seconds since start-up) of the timed endpoints' last sends.
    double _registerSendTime = 0;
    double _loginSendTime = 0;
    double _mainPageSendTime = 0;

    std::optional<FindCountryResponseDTO> _findCountryResponseDTO;
    std::set<engine::HttpClient::RequestId> _inFlight;
};

}  // namespace orbit
