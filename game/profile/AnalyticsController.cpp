/*
 * Looks up the sinks once, then has each send method build a parameter list and pass it to the
 * ToEngine and ToFacebook helpers, which absorb a missing sink. The route depends on the event:
 * clicks and nicknames go to the engine's service alone, network, advertisement and
 * match-completion events to Facebook alone, and segment, retention and A/B events to both. A
 * level end is the one event sent after a delay, and the one that also reaches the mobile service
 * and the backend.
 */
#include "game/profile/AnalyticsController.h"

#include "game/backend/NetworkController.h"
#include "game/core/ControllerManager.h"
#include "game/core/PlatformServices.h"
#include "game/profile/UserController.h"
#include "game/social/FacebookController.h"

namespace orbit {

namespace {

constexpr double kLevelEndDelaySeconds = 1;
constexpr std::int32_t kMaxResponseTimeMs = 100000;
// A double, so that SendRetentionEvent divides in floating point and the cast to an integer cuts
// off the fraction.
constexpr double kSecondsPerDay = 86400;

}  // namespace

void AnalyticsController::Start() {
    TakeControllers();
}

// On the first frame, or at the first event if one comes earlier.
void AnalyticsController::TakeControllers() {
    // The flag is set before the lookup and is not cleared again, so the lookup runs once. A
    // pointer that is null at that moment stays null in this component.
    if (_controllersTaken) return;
    _controllersTaken = true;
    if (ControllerManager* registry = ControllerManager::Instance()) {
        _facebookController = registry->FacebookController;
        _userController = registry->UserController;
        _networkController = registry->NetworkController;
    }
    PlatformServices& services = PlatformServices::Current();
    _engineAnalytics = services.engineAnalytics;
    _mobileAnalytics = services.mobileAnalytics;
}

void AnalyticsController::ToEngine(const std::string& name, const platform::EventParameters& parameters) {
    // A null service drops the event silently, whereas a missing Facebook controller is logged.
    if (_engineAnalytics) _engineAnalytics->LogEvent(name, parameters);
}

void AnalyticsController::ToFacebook(const std::string& name, const platform::EventParameters& parameters) {
    if (_facebookController)
        _facebookController->CustomEvent(name, parameters);
    else
        LogMissingController("FacebookController.CustomEvent");
}

// valueToSum travels beside the parameters as a number of its own. The 32-bit integers passed in
// by the callers convert to double without loss.
void AnalyticsController::ToFacebook(const std::string& name, const platform::EventParameters& parameters,
                                     double valueToSum) {
    if (_facebookController)
        _facebookController->CustomEvent(name, parameters, valueToSum);
    else
        LogMissingController("FacebookController.CustomEvent");
}

void AnalyticsController::SendSegment(std::int32_t segmentId) {
    TakeControllers();
    const platform::EventParameters parameters{{"segmentId", segmentId}};
    ToEngine("segment", parameters);
    // The id goes out twice, as the parameter and as the value to sum.
    ToFacebook("segment", parameters, segmentId);
}

void AnalyticsController::SendNetworkEvent(const std::string& requestName, bool success,
                                           std::int32_t responseTime, const std::string& failReason) {
    TakeControllers();
    // Request and outcome share one value: a requestName of "login" with success false gives the
    // status "login-fail".
    platform::EventParameters parameters{{"status", requestName + (success ? "-success" : "-fail")}};
    // The reason depends on the text alone, not on success; with an empty text the event carries
    // only the status.
    if (!failReason.empty()) parameters.emplace_back("reason", failReason);
    // A long pause of the application must not swamp the sums.
    ToFacebook("network", parameters, responseTime > kMaxResponseTimeMs ? kMaxResponseTimeMs : responseTime);
}

void AnalyticsController::SendLevelEndEvent(std::int32_t level, std::int32_t levelVersion, bool success) {
    TakeControllers();
    StartRoutine(LevelEndLater(level, levelVersion, success));
}

// The parameters are taken by value because the coroutine outlives the call that started it; a
// reference to a caller's local would dangle after the wait.
engine::Routine AnalyticsController::LevelEndLater(std::int32_t level, std::int32_t levelVersion,
                                                   bool success) {
    co_await engine::Seconds(kLevelEndDelaySeconds);
    if (success) {
        const platform::EventParameters parameters{{"level", level}};
        ToEngine("level_end", parameters);
        ToFacebook("level_end", parameters);
        // Facebook hears of a won level twice: through the custom event above and through this
        // call, which takes the bare level number.
        if (_facebookController)
            _facebookController->LogAchievedLevelEvent(level);
        else
            LogMissingController("FacebookController.LogAchievedLevelEvent");
        if (_mobileAnalytics) _mobileAnalytics->LogEvent("level_end", parameters);
    }
    if (_networkController)
        _networkController->LevelAnalyticsRequest(level, levelVersion, success);
    else
        LogMissingController("NetworkController.LevelAnalyticsRequest");
}

void AnalyticsController::NicknameEnteredEvent() {
    TakeControllers();
    ToEngine("nickname_entered", {});
}

void AnalyticsController::SendClickEvent(const std::string& clickableName) {
    TakeControllers();
    ToEngine("clicked", {{"clickableName", clickableName}});
}

void AnalyticsController::SendRetentionEvent(std::int32_t currentTimestamp) {
    TakeControllers();
    const std::int32_t registered = _userController ? _userController->GetRegisterTimestamp() : 0;
    // 32-bit subtraction that wraps, as the stored timestamps are 32-bit.
    const auto seconds = static_cast<std::int32_t>(static_cast<std::uint32_t>(currentTimestamp) -
                                                   static_cast<std::uint32_t>(registered));
    // The cast cuts toward zero: 86399 seconds give 0 days, 172799 give 1 and 172800 give 2.
    const auto days = static_cast<std::int32_t>(seconds / kSecondsPerDay);
    if (days == 0) return;
    const platform::EventParameters parameters{{"day", days}};
    ToFacebook("retention", parameters);
    ToEngine("retention", parameters);
}

void AnalyticsController::SendAbTestEvents() {
    TakeControllers();
    platform::EventParameters parameters;
    const std::int32_t status = _userController ? _userController->GetOneVsOneAbStatus() : 0;
    // A status of 0, which also stands for a missing user controller, leaves the parameter out;
    // the event is still sent, with an empty list.
    if (status != 0) parameters.emplace_back("one-vs-one-status", status);
    ToFacebook("ab-test", parameters);
    ToEngine("ab-test", parameters);
}

void AnalyticsController::SendAdvertisementEvent(const std::string& state) {
    TakeControllers();
    ToFacebook("advertisement", {{"state", state}});
}

void AnalyticsController::SendMatchCompleteRequestStatusEvent(std::int32_t count) {
    TakeControllers();
    ToFacebook("matchCompleteRequestStatus", {{"count", count}});
}

}  // namespace orbit
