#pragma once
// The consent notice: the terms of service and the privacy policy open in the browser, and
// closing the notice records the player's consent.
#include "game/ui/Popup.h"

namespace orbit {

class UserController;

class GDPRPopup : public Popup {
public:
    void Start() override;

    // Bound to the buttons by the popup's template.
    void OnCloseButtonClicked();
    void OnTermsOfServiceclicked();
    void OnPrivacyPolicyClicked();

private:
    UserController* _userController = nullptr;
};

}  // namespace orbit
