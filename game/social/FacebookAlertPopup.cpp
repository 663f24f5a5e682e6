/*
 * Holds the details of another game account while the player decides whether to switch to it. Init
 * must run first, since it stores the id, password and trophies that the OK handler passes to the
 * user controller. Closing logs out of Facebook instead and leaves the player record's account in
 * place.
 */
#include "game/social/FacebookAlertPopup.h"

#include "engine/ui/Graphic.h"
#include "game/core/ControllerManager.h"
#include "game/profile/UserController.h"
#include "game/social/FacebookController.h"
#include "game/ui/PopupController.h"

namespace orbit {

void FacebookAlertPopup::Init(const std::string& accessToken, const std::string& userId,
                              const std::string& password, const std::string& nickname, int trophy) {
    _accessToken = accessToken;
    _userId = userId;
    _password = password;
    _nickname = nickname;
    _trophy = trophy;
    // The labels are optional: a reference that resolves to null is skipped, and the stored values
    // are set regardless.
    if (auto* text = NicknameText.Get()) text->text = nickname;
    if (auto* text = TrophyText.Get()) text->text = std::to_string(trophy);
}

void FacebookAlertPopup::OnCloseButtonClicked() {
    PlayClickButtonAudio();
    ControllerManager* registry = ControllerManager::Instance();
    if (!registry) return;
    if (registry->FacebookController) registry->FacebookController->LogoutToFacebook();
    if (registry->PopupController) registry->PopupController->CloseActivePopup(true, nullptr);
}

void FacebookAlertPopup::OnOkClicked() {
    ControllerManager* registry = ControllerManager::Instance();
    if (!registry || !registry->UserController) return;
    // The reset comes before the trophies are set, so that they land on the new record, and the
    // restart comes last, once the record is complete.
    registry->UserController->ResetUserForFacebookLogin(_userId, _password);
    // The alert showed the account's trophies; the switched record starts from them rather than
    // from none until its next match result.
    registry->UserController->SetUserTrophy(_trophy);
    registry->RestartGame();
}

}  // namespace orbit
