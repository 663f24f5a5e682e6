/*
 * Runs the consent notice's buttons: two open addresses from the client settings, and the close
 * button stores the consent through the user controller before closing the popup. The user
 * controller is taken in Start and looked up again on close if it is still missing.
 */
#include "game/ui/GDPRPopup.h"

#include "engine/log/Log.h"
#include "game/core/ClientSettings.h"
#include "game/core/ControllerManager.h"
#include "game/profile/UserController.h"
#include "game/ui/PopupController.h"
#include "platform/links/LinkOpener.h"

namespace orbit {

void GDPRPopup::Start() {
    if (ControllerManager* registry = ControllerManager::Instance())
        _userController = registry->UserController;
}

void GDPRPopup::OnCloseButtonClicked() {
    if (!_userController) Start();
    if (_userController)
        _userController->SetIsGdprAccepted();
    else
        engine::Log::Error("GDPRPopup: no player record; the consent is not kept");
    // The popup closes whether or not the consent could be stored; a missing user controller only
    // leaves an error in the log.
    PlayClickButtonAudio();
    ControllerManager* registry = ControllerManager::Instance();
    if (registry && registry->PopupController) registry->PopupController->CloseActivePopup(true, nullptr);
}

void GDPRPopup::OnTermsOfServiceclicked() {
    const ClientSettings* settings = GetClientSettings();
    // Without client settings the link opener is given an empty string.
    platform::Links().OpenUrl(settings ? settings->TermsOfServiceUrl : std::string());
}

void GDPRPopup::OnPrivacyPolicyClicked() {
    const ClientSettings* settings = GetClientSettings();
    platform::Links().OpenUrl(settings ? settings->PrivacyPolicyUrl : std::string());
}

}  // namespace orbit
