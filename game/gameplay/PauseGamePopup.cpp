#include "game/gameplay/PauseGamePopup.h"

#include "game/app/ControllerManager.h"
#include "game/app/SceneLoadingController.h"
#include "game/services/AdvertisementController.h"
#include "game/ui/PopupController.h"

namespace orbit {

void PauseGamePopup::Start() {
    if (auto* registry = ControllerManager::Instance()) {
        _popupController = registry->PopupController;
        _advertisementController = registry->AdvertisementController;
    }
}

namespace {
void LeaveTo(const char* scene, AdvertisementController* ads) {
    if (auto* registry = ControllerManager::Instance()) registry->SceneLoadingController->OpenScene(scene);
    if (ads) ads->ShowInterstitial();
}
}  // namespace

void PauseGamePopup::OnHomeButtonClicked() {
    PlayClickButtonAudio();
    LeaveTo("MenuScene", _advertisementController);
}

void PauseGamePopup::OnReplayButtonClicked() {
    PlayClickButtonAudio();
    LeaveTo("GameplayScene", _advertisementController);
}

void PauseGamePopup::OnCloseButtonClicked() {
    PlayClickButtonAudio();
    if (_popupController) _popupController->CloseActivePopup(true, _onClose);
}

}  // namespace orbit
