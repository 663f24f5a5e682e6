/*
 * Checks the typed name against the protocol's rule, then either shows a warning and stays open or
 * hands the name on and closes. Both ways of closing from OnDoneClicked go through
 * OnCloseButtonClicked, which passes the stored callback to the popup controller. The click
 * handlers look up the controllers themselves, so they also work before Start.
 */
#include "game/social/NicknamePopup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "game/core/ControllerManager.h"
#include "game/profile/AnalyticsController.h"
#include "game/profile/UserController.h"
#include "game/ui/PopupController.h"
#include "protocol/NicknameRule.h"

namespace orbit {

void NicknamePopup::TakeControllers() {
    // A flag, not a pointer, ends the lookup: once a registry has been found, its pointers are
    // kept as they were then, null ones included.
    if (_controllersTaken) return;
    if (ControllerManager* registry = ControllerManager::Instance()) {
        _popupController = registry->PopupController;
        _userController = registry->UserController;
        _analyticsController = registry->AnalyticsController;
        _controllersTaken = true;
    }
}

void NicknamePopup::Start() {
    TakeControllers();
    // The backend takes no longer name, so none can be typed.
    if (NicknameInputField)
        NicknameInputField->characterLimit = static_cast<int>(protocol::kNicknameMaxLength);
    if (WarningText) WarningText->gameObject()->SetActive(false);
}

void NicknamePopup::ShowWarning(const char* text) {
    if (!WarningText) return;
    WarningText->text = text;
    WarningText->gameObject()->SetActive(true);
}

void NicknamePopup::OnDoneClicked() {
    TakeControllers();
    // With no input field wired, an empty string goes through the same check.
    const std::string nickname = NicknameInputField ? NicknameInputField->text() : std::string();
    switch (protocol::CheckNickname(nickname)) {
        case protocol::NicknameProblem::Empty:
            OnCloseButtonClicked();
            return;
        case protocol::NicknameProblem::TooShort:
            ShowWarning(kTooShortWarning);
            return;
        case protocol::NicknameProblem::InvalidCharacter:
        case protocol::NicknameProblem::TooLong:  // only a name set past the field's limit
            ShowWarning(kInvalidWarning);
            return;
        case protocol::NicknameProblem::None:
            break;
    }
    // Only an accepted name gets here. A warning left by an earlier try is hidden, and the name is
    // handed over before closing, so _onClose runs after it is set.
    if (WarningText) WarningText->gameObject()->SetActive(false);
    if (_userController) _userController->SetNickname(nickname);
    if (_analyticsController) _analyticsController->NicknameEnteredEvent();
    OnCloseButtonClicked();
}

void NicknamePopup::OnCloseButtonClicked() {
    TakeControllers();
    if (_popupController) _popupController->CloseActivePopup(true, _onClose);
}

}  // namespace orbit
