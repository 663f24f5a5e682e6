/*
 * Fills a leaderboard row's texts, flag and highlight from one player's values and handles a click
 * on the row. Init sets each of these anew, so a row can be refilled for another place without
 * keeping traces of the last one. It also stores IsMe, which OnClicked reads to let only the
 * player's own row lead to the nickname entry.
 */
#include "game/social/LeaderboardItem.h"

#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "game/core/ControllerManager.h"
#include "game/look/Palette.h"
#include "game/profile/UserController.h"
#include "game/social/CountryFlagController.h"
#include "game/social/LeaderboardController.h"
#include "game/ui/PopupController.h"

namespace orbit {

void LeaderboardItem::TakeControllers() {
    if (_controllersTaken) return;
    if (ControllerManager* registry = ControllerManager::Instance()) {
        _countryFlagController = registry->CountryFlagController;
        _userController = registry->UserController;
        _popupController = registry->PopupController;
        _controllersTaken = true;
    }
}

void LeaderboardItem::Init(std::int32_t order, std::int32_t trophy, const std::string& nickname,
                           const std::string& countryCode, bool isMe) {
    TakeControllers();
    Order = order;
    IsMe = isMe;
    if (OrderText) OrderText->text = std::to_string(order) + ".";
    if (TrophyText) TrophyText->text = std::to_string(trophy);
    if (NickNameText) NickNameText->text = nickname;
    if (Highlighter) Highlighter->SetActive(isMe);
    if (FlagImage) {
        std::string code;
        if (isMe && _userController) {
            // The player's own row takes the country from the profile as it stands now, not from
            // the board's record.
            code = _userController->GetCountryCode();
        } else {
            code = countryCode;
            // Codes from the board are lowercased before the lookup, so "DE" becomes "de". The
            // cast to unsigned char is needed because tolower is undefined for negative values
            // other than EOF, which a plain char may hold.
            for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        FlagImage->sprite = _countryFlagController ? _countryFlagController->GetCountryFlag(code)
                                                   : std::string(CountryFlagController::kUnknownFlag);
        // A picture shows as it is; the unknown flag is a plate in the panels' colours.
        const bool known = FlagImage->sprite != CountryFlagController::kUnknownFlag;
        FlagImage->color = known ? engine::Color::White() : palette::kPanelLight;
        FlagImage->cornerRadius = known ? 0.f : 2.f;
    }
}

void LeaderboardItem::OnClicked() {
    if (!IsMe) return;
    TakeControllers();
    if (!_popupController) return;
    // The leaderboard closes for the nickname entry and opens again after it, with a fresh main
    // page: the boards are forgotten, so the player's row shows the new name.
    if (ControllerManager* registry = ControllerManager::Instance();
        registry && registry->LeaderboardController)
        registry->LeaderboardController->ClearLeaderboard();
    // The nickname entry may finish after the popup controller is gone, so the callback holds a
    // Ref and checks it.
    engine::Ref<PopupController> popups(_popupController);
    _popupController->ShowNicknamePopup([popups] {
        if (PopupController* p = popups.Get()) p->ShowLeaderboardPopup();
    });
}

}  // namespace orbit
