/*
 * Handles the pause popup's buttons. Home and Replay leave through LeaveTo, while Close only
 * closes the popup and hands the callback from ArrangePopup to PopupController. Start looks the
 * controllers up, and the handlers check for null in case it found none.
 */
#include "game/gameplay/PauseGamePopup.h"
#include "game/core/SceneNames.h"

#include "game/core/ControllerManager.h"
#include "game/core/SceneLoadingController.h"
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
    // The scene is requested first and the ad second.
    if (auto* registry = ControllerManager::Instance()) registry->SceneLoadingController->OpenScene(scene);
    if (ads) ads->ShowInterstitial();
}
}  // namespace

void PauseGamePopup::OnHomeButtonClicked() {
    PlayClickButtonAudio();
    LeaveTo(scenes::kMenuScene, _advertisementController);
}

void PauseGamePopup::OnReplayButtonClicked() {
    PlayClickButtonAudio();
    LeaveTo(scenes::kGameplayScene, _advertisementController);
}

void PauseGamePopup::OnCloseButtonClicked() {
    PlayClickButtonAudio();
    // The callback may be empty, since the popup can also open without one.
    if (_popupController) _popupController->CloseActivePopup(true, _onClose);
}

}  // namespace orbit
