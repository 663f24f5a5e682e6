#include "game/social/MatchMakingController.h"

#include "game/app/ControllerManager.h"
#include "game/app/SceneLoadingController.h"
#include "game/profile/UserController.h"

namespace orbit {

void MatchMakingController::StartMatch(int) {
    auto* registry = ControllerManager::Instance();
    registry->UserController->SetUserInGame(true);
    registry->SceneLoadingController->OpenScene("GameplayScene");
}

void MatchMakingController::StartFirstGameplayTutorial() { StartMatch(1); }

int MatchMakingController::CalculateTrophy(int) {
    LogSkippedCall("MatchMakingController.CalculateTrophy (trophy rule)");
    return ControllerManager::Instance()->UserController->GetUserTrophy();
}

}  // namespace orbit
