/*
 * Moves the player into the gameplay scene and turns a finishing place into a new trophy count.
 * The public calls look up the shared controllers themselves, so they do not depend on Start
 * having run. CalculateTrophy returns the new count without storing it but changes the win
 * sequence at once, so it must be called once per finished match.
 */
#include "game/social/MatchMakingController.h"
#include "game/core/SceneNames.h"

#include <algorithm>
#include <limits>

#include "game/core/ControllerManager.h"
#include "game/core/SceneLoadingController.h"
#include "game/profile/UserController.h"

namespace orbit {

namespace {

// Trophy sums stay inside 32 bits: gains are not capped by the rule, only by the type.
std::int32_t AddTrophies(std::int32_t trophy, std::int32_t change) {
    // Adding in 64 bits lets a count near the limit be capped instead of overflowing: 2147483640 +
    // 20 gives 2147483647. There is no lower bound here; the losing places apply their own floor
    // of 0.
    const std::int64_t sum = static_cast<std::int64_t>(trophy) + change;
    return static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void MatchMakingController::Start() {
    TakeControllers();
}

void MatchMakingController::TakeControllers() {
    // The user controller stands for the whole set: the lookup is repeated until it is found, and
    // after that none of the pointers is refreshed.
    if (_userController) return;
    if (ControllerManager* registry = ControllerManager::Instance()) {
        _userController = registry->UserController;
        _syncController = registry->SyncController;
        _networkController = registry->NetworkController;
        _rankController = registry->RankController;
        _tutorialController = registry->TutorialController;
    }
}

void MatchMakingController::StartMatch(int) {
    TakeControllers();
    if (_userController) _userController->SetUserInGame(true);
    ControllerManager* registry = ControllerManager::Instance();
    if (registry && registry->SceneLoadingController)
        registry->SceneLoadingController->OpenScene(scenes::kGameplayScene);
    else
        LogMissingController("SceneLoadingController.OpenScene(GameplayScene)");
}

void MatchMakingController::StartFirstGameplayTutorial() {
    StartMatch(1);
}

int MatchMakingController::CalculateTrophy(int order) {
    TakeControllers();
    if (!_userController) return 0;
    const std::int32_t trophy = _userController->GetUserTrophy();
    switch (order) {
        case 1:
            _userController->IncreaseUserWinSequence();
            return AddTrophies(trophy, 20);
        case 2:
            _userController->ResetUserWinSequence();
            return AddTrophies(trophy, 10);
        case 3:
            _userController->ResetUserWinSequence();
            // A loss cannot take the count below zero: 6 trophies in third place give max(0, -4) =
            // 0.
            return std::max(0, AddTrophies(trophy, -10));
        default:
            _userController->ResetUserWinSequence();
            return std::max(0, AddTrophies(trophy, -20));
    }
}

}  // namespace orbit
