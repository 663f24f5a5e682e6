/*
 * Wraps the platform's identity client for the rest of the game and ties its login to the backend
 * and the player record. Signing in runs in two asynchronous steps, first the library's login and
 * then the backend's connect request, and the record is marked as connected only after the second
 * succeeds. Logging out undoes both sides and drops the friends and pictures. Graph requests pass
 * straight through to the client, while app events may start the library first. Without a client,
 * requests with a callback are answered at once with a failure.
 */
#include "game/social/FacebookController.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/net/HttpClient.h"
#include "game/backend/NetworkController.h"
#include "game/core/ControllerManager.h"
#include "game/core/PlatformServices.h"
#include "game/profile/UserController.h"
#include "game/social/FriendsController.h"
#include "game/social/ProfilePictures.h"
#include "platform/identity/IdentityClient.h"

namespace orbit {

namespace {

constexpr const char* kFriendsPath = "me/friends";
constexpr const char* kPictureQuery = "/picture?height=100";
constexpr const char* kMyPicturePath = "me/picture?height=100";

// Answers during the caller's own call, with the reason in rawText, so a caller waiting for its
// callback is not left hanging when there is no client.
void FailGraph(const FacebookController::GraphCallback& callback, const std::string& why) {
    platform::GraphResult result;
    result.rawText = why;
    if (callback) callback(result);
}

}  // namespace

void FacebookController::Awake() {
    _identity = PlatformServices::Current().identity;
    if (!_identity) return;
    _transport = _identity->UseTransport(gameObject()->engine().Extension<engine::HttpClient>());
    if (_identity->IsInitialized()) {
        _identity->ActivateApp();
        return;
    }
    // The callback is handed to the client itself; a strong pointer captured in it could keep the
    // client alive through its own callback.
    std::weak_ptr<platform::IdentityClient> identity = _identity;
    _identity->Init([identity] {
        auto client = identity.lock();
        if (client && client->IsInitialized()) {
            engine::Log::Info("Succeed to Initialize the Facebook SDK");
            client->ActivateApp();
        } else {
            engine::Log::Info("Failed to Initialize the Facebook SDK");
        }
    });
}

void FacebookController::Start() {
    TakeControllers();
}

void FacebookController::TakeControllers() {
    // The user controller's pointer marks the whole set as taken. While it is null, each call
    // tries the registry again, which is why login and logout call this as well as Start.
    if (_userController) return;
    if (ControllerManager* registry = ControllerManager::Instance()) {
        _userController = registry->UserController;
        _networkController = registry->NetworkController;
        _friendsController = registry->FriendsController;
    }
}

void FacebookController::Update() {
    // Runs once a frame, because the client needs polling for its pending work to advance.
    if (_identity) _identity->Poll();
}

bool FacebookController::IsLoggedIn() const {
    // Both halves are needed: a library login whose record is not marked as connected still counts
    // as logged out here.
    return _identity && _identity->IsLoggedIn() && _userController && _userController->GetIsFbLoggedIn();
}

void FacebookController::SigninToFacebook(SigninCallback callback) {
    TakeControllers();
    engine::Log::Info("Fb login start");
    if (!_identity) {
        engine::Log::Info("There is a problem with facebook signin.");
        if (callback) callback(false, std::nullopt);
        return;
    }
    // The login may end after this component is destroyed. The reference then yields null, and the
    // answer is dropped without calling the callback.
    engine::Ref<FacebookController> self(this);
    _identity->LogInWithReadPermissions({"public_profile", "user_friends"}, [self, callback] {
        FacebookController* me = self.Get();
        if (!me) return;
        // The token is asked for only when the library reports a login, so a login that did not
        // complete and a missing token take the same failure path.
        const auto token = me->_identity->IsLoggedIn() ? me->_identity->CurrentAccessToken() : std::nullopt;
        if (!token) {
            if (callback) callback(false, std::nullopt);
            engine::Log::Info("There is a problem with facebook signin.");
            return;
        }
        me->AccessTokenString = token->TokenString;
        engine::Log::Info("Facebook logged in with FacebookId: " + token->UserId);
        if (!me->_networkController) {
            LogMissingController("NetworkController.FbConnectRequest");
            if (callback) callback(false, std::nullopt);
            return;
        }
        me->_networkController->FbConnectRequest(
            token->UserId, token->TokenString,
            [self, callback](const protocol::FbConnectResponseDTO& answer) {
                FacebookController* me = self.Get();
                if (!me) return;
                if (answer.success) {
                    engine::Log::Info("Facebook connect to backend!");
                    engine::Log::Info("Facebook logged in with UserId: " + answer.userId);
                    // Marked before the callback runs, so a caller that asks IsLoggedIn from
                    // inside it already sees the new state.
                    if (me->_userController) me->_userController->SetIsFbLoggedIn(true);
                    if (callback) callback(true, answer);
                } else {
                    engine::Log::Info("Facebook cannot connect to backend!");
                    // The library is logged in by now although the backend refused. Logging out
                    // brings the two back into step and clears the token text before the caller
                    // hears of the failure.
                    me->LogoutToFacebook();
                    if (callback) callback(false, std::nullopt);
                }
            });
    });
}

void FacebookController::LogoutToFacebook() {
    TakeControllers();
    if (_identity) _identity->LogOut();
    AccessTokenString.clear();
    if (_userController) {
        _userController->SetIsFbLoggedIn(false);
        // The player's picture and the friends' list let go of their pictures before the engine is
        // told to forget them at the end; the order matters because those references share the
        // pictures.
        _userController->ProfilePicture.reset();
    }
    // This also invalidates friend requests still under way, so a late answer cannot refill the
    // list after logout.
    if (_friendsController) _friendsController->ClearFriends();
    // The pictures' textures are held until now.
    ForgetProfilePictures(gameObject()->engine());
}

void FacebookController::GetFacebookFriends(GraphCallback callback) {
    if (!_identity) return FailGraph(callback, "no Facebook library");
    _identity->GraphGet(kFriendsPath, std::move(callback));
}

void FacebookController::GetProfilePictureUrl(const std::string& fbId, GraphCallback callback) {
    if (!_identity) return FailGraph(callback, "no Facebook library");
    // The id is the first part of the path: "123" asks for "123/picture?height=100".
    _identity->GraphGet(fbId + kPictureQuery, std::move(callback));
}

void FacebookController::GetMyProfilePictureUrl(GraphCallback callback) {
    if (!_identity) return FailGraph(callback, "no Facebook library");
    _identity->GraphGet(kMyPicturePath, std::move(callback));
}

void FacebookController::SendInvite(const std::string& message,
                                    std::function<void(const std::string&)> callback) {
    if (!_identity) {
        if (callback) callback("no Facebook library");
        return;
    }
    _identity->AppRequest(message, std::move(callback));
}

void FacebookController::CustomEvent(const std::string& name, const platform::EventParameters& parameters) {
    // No sum is passed as an empty optional rather than 0, so the client can tell an event without
    // a value from one worth zero.
    LogAppEvent(name, parameters, std::nullopt);
}

void FacebookController::CustomEvent(const std::string& name, const platform::EventParameters& parameters,
                                     double valueToSum) {
    LogAppEvent(name, parameters, valueToSum);
}

void FacebookController::LogAchievedLevelEvent(std::int32_t level) {
    LogAppEvent("fb_mobile_level_achieved", {{"fb_level", std::to_string(level)}}, std::nullopt);
}

void FacebookController::LogAppEvent(const std::string& name, const platform::EventParameters& parameters,
                                     std::optional<double> valueToSum) {
    // An event can be logged before Awake has run, or after it found no client, so the client is
    // looked up again here.
    if (!_identity) _identity = PlatformServices::Current().identity;
    if (!_identity) return;
    if (_identity->IsInitialized()) {
        _identity->LogAppEvent(name, valueToSum, parameters);
        return;
    }
    std::weak_ptr<platform::IdentityClient> identity = _identity;
    // Name, parameters and sum are captured by copy, since the caller's references may be gone
    // when the start finishes. The client is captured weakly, as in Awake.
    _identity->Init([identity, name, parameters, valueToSum] {
        auto client = identity.lock();
        if (!client) return;
        if (!client->IsInitialized()) {
            engine::Log::Info("Failed to Initialize the Facebook SDK");
            engine::Log::Warning("Facebook app event \"" + name + "\" dropped: the library did not start");
            return;
        }
        engine::Log::Info("Succeed to Initialize the Facebook SDK");
        // The launch is reported before the event that caused the start, matching the order when
        // Awake starts the library.
        client->ActivateApp();
        client->LogAppEvent(name, valueToSum, parameters);
    });
}

}  // namespace orbit
