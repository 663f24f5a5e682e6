#include "game/social/LeaderboardPopup.h"

#include "game/core/ControllerManager.h"
#include "game/profile/UserController.h"
#include "game/social/LeaderboardController.h"
#include "game/ui/PopupController.h"

namespace orbit {

void LeaderboardPopup::Start() {
    if (ControllerManager* registry = ControllerManager::Instance()) {
        _popupController = registry->PopupController;
        _leaderboardController = registry->LeaderboardController;
        _userController = registry->UserController;
    }
    if (!_leaderboardController) return;
    // The player's own country, so the country board lists the player's compatriots and not the
    // player alone; a player without a known country sends none.
    std::string country;
    if (_userController && _userController->GetCountryCode() != "unknown")
        country = _userController->GetCountryCode();
    _leaderboardController->GetCurrentLeaderboard(country);
}

void LeaderboardPopup::OnCloseButtonClicked() {
    PlayClickButtonAudio();
    if (_leaderboardController) _leaderboardController->ClearLeaderboard();
    if (_popupController) _popupController->CloseActivePopup(true, nullptr);
}

}  // namespace orbit
