#include "game/backend/NetworkController.h"

#include "game/app/ControllerManager.h"

namespace orbit {

void NetworkController::Init() { LogSkippedCall("NetworkController.Init (backend client)"); }

void NetworkController::SetNicknameRequest(const std::string&,
                                           std::function<void(const SetNicknameResponseDTO&)> onComplete) {
    LogSkippedCall("NetworkController.SetNicknameRequest");
    if (onComplete) onComplete(SetNicknameResponseDTO{});
}

void NetworkController::MatchCompleteRequest(const std::vector<MatchResultDTO>&,
                                             std::function<void(const MatchCompleteResponseDTO&)> onComplete) {
    LogSkippedCall("NetworkController.MatchCompleteRequest");
    if (onComplete) onComplete(MatchCompleteResponseDTO{});
}

void NetworkController::LevelAnalyticsRequest(std::int32_t, std::int32_t, bool) {
    LogSkippedCall("NetworkController.LevelAnalyticsRequest");
}

}  // namespace orbit
