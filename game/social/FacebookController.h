#pragma once
// Facebook through its client library: the library's start, app events, the player's login and
// its connection to the backend, and the Graph paths the friends leaderboard reads.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "platform/analytics/EventParameters.h"
#include "platform/identity/IdentityClient.h"
#include "protocol/FacebookDTO.h"

namespace orbit {

class UserController;
class NetworkController;
class FriendsController;

class FacebookController : public engine::Component {
public:
    using SigninCallback =
        std::function<void(bool success, const std::optional<protocol::FbConnectResponseDTO>&)>;
    using GraphCallback = platform::IdentityClient::GraphCallback;

    // Text of the current access token; set by a successful login. Never logged.
    std::string AccessTokenString;

    // Starts the library (or, when it already runs, reports the app launch).
    void Awake() override;
    void Start() override;
    // Moves a login in the browser along.
    void Update() override;

    // The library has a logged-in player and the record is connected to Facebook.
    bool IsLoggedIn() const;
    // Logs in to Facebook, then tells the backend which Facebook account is the player's.
    void SigninToFacebook(SigninCallback callback);
    // Logs out of Facebook and forgets the connection, the player's picture and the friends.
    void LogoutToFacebook();

    void GetFacebookFriends(GraphCallback callback);
    void GetProfilePictureUrl(const std::string& fbId, GraphCallback callback);
    void GetMyProfilePictureUrl(GraphCallback callback);
    // An app request inviting friends; the callback receives the raw answer.
    void SendInvite(const std::string& message, std::function<void(const std::string&)> callback);

    // Logs an app event; a library that has not started is started first and the event is
    // logged once it has.
    void CustomEvent(const std::string& name, const platform::EventParameters& parameters);
    void CustomEvent(const std::string& name, const platform::EventParameters& parameters, double valueToSum);
    // The service's standard "level achieved" event.
    void LogAchievedLevelEvent(std::int32_t level);

private:
    void LogAppEvent(const std::string& name, const platform::EventParameters& parameters,
                     std::optional<double> valueToSum);
    void TakeControllers();
    std::shared_ptr<platform::IdentityClient> _identity;
    std::shared_ptr<void> _transport;
    orbit::UserController* _userController = nullptr;
    orbit::NetworkController* _networkController = nullptr;
    orbit::FriendsController* _friendsController = nullptr;
};

}  // namespace orbit
