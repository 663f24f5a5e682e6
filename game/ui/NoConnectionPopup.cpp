/*
 * Chooses the header text once, from the network state at the moment the popup starts, and closes
 * the popup through the popup controller.
 */
#include "game/ui/NoConnectionPopup.h"

#include "engine/ui/Graphic.h"
#include "game/backend/NetworkController.h"
#include "game/core/ControllerManager.h"
#include "game/ui/PopupController.h"

namespace orbit {

void NoConnectionPopup::Start() {
    ControllerManager* registry = ControllerManager::Instance();
    NetworkController* network = registry ? registry->NetworkController : nullptr;
    // A missing registry or network controller counts as not connected, so the header then shows
    // the no-internet text.
    const bool connected = network && network->IsNetworkConnected();
    if (HeaderText) HeaderText->text = connected ? kServerErrorText : kNoInternetText;
}

void NoConnectionPopup::OnCloseButtonClicked() {
    PlayClickButtonAudio();
    ControllerManager* registry = ControllerManager::Instance();
    if (registry && registry->PopupController) registry->PopupController->CloseActivePopup(true, nullptr);
}

}  // namespace orbit
