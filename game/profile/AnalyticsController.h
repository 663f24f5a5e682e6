#pragma once
// Turns game moments into analytics events and sends each to its sinks: the engine's analytics
// service, Facebook app events, the mobile analytics service and, for finished levels, the
// backend's level record.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "platform/analytics/EventParameters.h"

namespace platform {
class AnalyticsSink;
}

namespace orbit {

class FacebookController;
class UserController;
class NetworkController;

class AnalyticsController : public engine::Component {
public:
    void Start() override;

    void SendSegment(std::int32_t segmentId);
    void SendNetworkEvent(const std::string& requestName, bool success, std::int32_t responseTime,
                          const std::string& failReason);
    // Everything happens one second later: "level_end" to every sink for a won level, and the
    // backend's level record in every case.
    void SendLevelEndEvent(std::int32_t level, std::int32_t levelVersion, bool success);
    void NicknameEnteredEvent();
    void SendClickEvent(const std::string& clickableName);
    // "retention" with the whole days since registration; nothing within the first day.
    void SendRetentionEvent(std::int32_t currentTimestamp);
    void SendAbTestEvents();
    void SendAdvertisementEvent(const std::string& state);
    void SendMatchCompleteRequestStatusEvent(std::int32_t count);

private:
    void TakeControllers();
    void ToEngine(const std::string& name, const platform::EventParameters& parameters);
    void ToFacebook(const std::string& name, const platform::EventParameters& parameters);
    void ToFacebook(const std::string& name, const platform::EventParameters& parameters, double valueToSum);
    engine::Routine LevelEndLater(std::int32_t level, std::int32_t levelVersion, bool success);

    bool _controllersTaken = false;
    orbit::FacebookController* _facebookController = nullptr;
    orbit::UserController* _userController = nullptr;
    orbit::NetworkController* _networkController = nullptr;
    std::shared_ptr<platform::AnalyticsSink> _engineAnalytics;
    std::shared_ptr<platform::AnalyticsSink> _mobileAnalytics;
};

}  // namespace orbit
