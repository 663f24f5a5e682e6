/*
 * Carries the start-up from the first controller call to the first scene. Start collects the
 * controllers from the registry and begins the user's initialisation, whose callback launches
 * ReadyRoutine. The routine counts the session, settles a match left open, completes the loading
 * bar and chooses the scene. It uses the pointers Start collected without checking them, so it
 * must not be started any other way.
 */
#include "game/app/StarterSceneController.h"
#include "game/core/SceneNames.h"

#include "engine/log/Log.h"
#include "game/app/LoadingUI.h"
#include "game/backend/NetworkController.h"
#include "game/backend/TimeController.h"
#include "game/core/ControllerManager.h"
#include "game/core/SceneLoadingController.h"
#include "game/gameplay/TutorialController.h"
#include "game/profile/AnalyticsController.h"
#include "game/profile/ConfigController.h"
#include "game/profile/SyncController.h"
#include "game/profile/UserController.h"
#include "game/social/MatchMakingController.h"

namespace orbit {

void StarterSceneController::Start() {
    ControllerManager* registry = ControllerManager::Instance();
    if (!registry) {
        engine::Log::Error("StarterSceneController: no controller registry; the start-up cannot run");
        return;
    }
    _userController = registry->UserController;
    _facebookController = registry->FacebookController;
    _syncController = registry->SyncController;
    _matchMakingController = registry->MatchMakingController;
    _analyticsController = registry->AnalyticsController;
    _timeController = registry->TimeController;
    _configController = registry->ConfigController;
    _tutorialController = registry->TutorialController;

    // The client's Init fills in its addresses and starts the reachability watch, so it runs
    // before the controllers that may need the backend.
    registry->NetworkController->Init();
    _syncController->Init();
    // Launching the routine from the callback keeps it from reading the user before InitUser has
    // reported back.
    _userController->InitUser([this] { StartRoutine(ReadyRoutine()); });
}

engine::Routine StarterSceneController::ReadyRoutine() {
    for (;;) {
        ++_readyPasses;
        // Two rendered frames, so the loading screen is on screen before the work below.
        co_await engine::NextFrame();
        co_await engine::NextFrame();

        _userController->IncreaseSessionCount();
        _analyticsController->SendRetentionEvent(_timeController->GetServerUTCTimestamp());
        _analyticsController->SendAbTestEvents();

        // The way out of the loop. After an abandoned match the first pass clears the in-game flag
        // at its end, and the second pass finds it cleared and leaves here.
        if (!_userController->IsUserInGame()) break;

        // The last run started a match and never ended it: it counts as a last place.
        _syncController->SyncMatchResult(4, false, "", nullptr, false, 0, 0);
        const int trophy = _matchMakingController->CalculateTrophy(4);
        _userController->SetUserTrophy(trophy);
        _userController->SetUserInGame(false);
        // ...and the whole ready routine runs once more from its beginning.
    }

    if (LoadingUI) LoadingUI->LoadingCompleted();
    auto* sceneLoader = ControllerManager::Instance()->SceneLoadingController;
    // The tutorial match starts only when IsStartFromGameplay is set and the first tutorial is not
    // yet completed; the other cases lead to the menu.
    if (!_configController->IsStartFromGameplay) {
        sceneLoader->OpenScene(scenes::kMenuScene);
    } else if (_tutorialController->IsFirstGameplayTutorialCompleted()) {
        sceneLoader->OpenScene(scenes::kMenuScene);
    } else {
        _matchMakingController->StartFirstGameplayTutorial();
    }
}

}  // namespace orbit
