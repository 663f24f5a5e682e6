#include "game/social/FacebookController.h"

#include "engine/log/Log.h"
#include "game/core/PlatformServices.h"
#include "platform/identity/IdentityClient.h"

namespace orbit {

void FacebookController::Awake() {
    _identity = PlatformServices::Current().identity;
    if (!_identity) return;
    if (_identity->IsInitialized()) {
        _identity->ActivateApp();
        return;
    }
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

void FacebookController::CustomEvent(const std::string& name, const platform::EventParameters& parameters) {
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
    if (!_identity) _identity = PlatformServices::Current().identity;
    if (!_identity) return;
    if (_identity->IsInitialized()) {
        _identity->LogAppEvent(name, valueToSum, parameters);
        return;
    }
    std::weak_ptr<platform::IdentityClient> identity = _identity;
    _identity->Init([identity, name, parameters, valueToSum] {
        auto client = identity.lock();
        if (!client) return;
        if (!client->IsInitialized()) {
            engine::Log::Info("Failed to Initialize the Facebook SDK");
            engine::Log::Warning("Facebook app event \"" + name + "\" dropped: the library did not start");
            return;
        }
        engine::Log::Info("Succeed to Initialize the Facebook SDK");
        client->ActivateApp();
        client->LogAppEvent(name, valueToSum, parameters);
    });
}

}  // namespace orbit
