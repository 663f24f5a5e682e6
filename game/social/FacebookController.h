#pragma once
// Facebook through its client library: the library's start and app events. Login, the backend
// connection and friends come with the social features.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "platform/analytics/EventParameters.h"

namespace platform {
class IdentityClient;
}

namespace orbit {

class FacebookController : public engine::Component {
public:
    // Text of the current access token; set by a successful login.
    std::string AccessTokenString;

    // Starts the library (or, when it already runs, reports the app launch).
    void Awake() override;

    // Logs an app event; a library that has not started is started first and the event is
    // logged once it has.
    void CustomEvent(const std::string& name, const platform::EventParameters& parameters);
    void CustomEvent(const std::string& name, const platform::EventParameters& parameters, double valueToSum);
    // The service's standard "level achieved" event.
    void LogAchievedLevelEvent(std::int32_t level);

private:
    void LogAppEvent(const std::string& name, const platform::EventParameters& parameters,
                     std::optional<double> valueToSum);
    std::shared_ptr<platform::IdentityClient> _identity;
};

}  // namespace orbit
