/*
 * Closes the notice and, for the store button, also raises the popup controller's store event;
 * both buttons run Start again if the controller is still null.
 */
#include "game/ui/NoGoldWarningPopup.h"

#include "game/core/ControllerManager.h"
#include "game/ui/PopupController.h"

namespace orbit {

void NoGoldWarningPopup::Start() {
    if (ControllerManager* registry = ControllerManager::Instance())
        _popupController = registry->PopupController;
}

void NoGoldWarningPopup::OnCloseButtonClicked() {
    PlayClickButtonAudio();
    if (!_popupController) Start();
    if (_popupController) _popupController->CloseActivePopup(true, nullptr);
}

void NoGoldWarningPopup::OnStoreButtonClicked() {
    PlayClickButtonAudio();
    if (!_popupController) Start();
    if (!_popupController) return;
    _popupController->CloseActivePopup(true, nullptr);
    // The close above has only begun its animation, so listeners hear of the store while the
    // notice is still fading.
    _popupController->TriggerOpenStore();
}

}  // namespace orbit
