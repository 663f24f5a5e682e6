/*
 * Decides whether the first start skips the menu, from the configuration, the session count and a
 * key in the device store. The controllers are looked up in Start and again on each question while
 * either is missing.
 */
#include "game/gameplay/TutorialController.h"

#include "engine/storage/DeviceStore.h"
#include "engine/storage/KeyValueStore.h"
#include "game/core/ControllerManager.h"
#include "game/profile/ConfigController.h"
#include "game/profile/StoredKeys.h"
#include "game/profile/UserController.h"

namespace orbit {

void TutorialController::Start() {
    TakeControllers();
}

void TutorialController::TakeControllers() {
    if (_userController && _configController) return;
    if (ControllerManager* registry = ControllerManager::Instance()) {
        _userController = registry->UserController;
        _configController = registry->ConfigController;
    }
}

bool TutorialController::IsFirstGameplayTutorialCompleted() {
    TakeControllers();
    // A missing controller or store also answers true, which leads to the menu.
    if (!_configController || !_configController->IsStartFromGameplay) return true;
    if (!_userController || _userController->GetSessionCount() != 1) return true;
    engine::KeyValueStore* store = engine::DeviceStore::Get();
    if (!store || store->HasKey(keys::kFirstGameplayTutorialCompleted)) return true;
    // Recorded before answering, so a second call in the same session returns true.
    store->SetInt(keys::kFirstGameplayTutorialCompleted, 1);
    return false;
}

}  // namespace orbit
