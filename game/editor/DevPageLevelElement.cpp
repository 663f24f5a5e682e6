/*
 * Labels a level button and starts a match when it is pressed. Init() has to run before the first
 * press, because it supplies both the popup to lock and the match-making controller.
 */
#include "game/editor/DevPageLevelElement.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/ui/Graphic.h"
#include "game/core/ControllerManager.h"
#include "game/editor/DevPagePopup.h"
#include "game/social/MatchMakingController.h"

namespace orbit {

void DevPageLevelElement::Init(DevPagePopup* popup, int level) {
    _devPagePopup = popup;
    _level = level;
    // The level number serves the label and level() only; it is not passed on to the match.
    if (ButtonText) ButtonText->text = "Level " + std::to_string(level);
    if (ControllerManager* registry = ControllerManager::Instance())
        _matchMakingController = registry->MatchMakingController;
}

void DevPageLevelElement::OnButtonClicked() {
    // The popup is held through a Ref and looked up at each press, so the lock is skipped when
    // there is no popup.
    if (DevPagePopup* popup = _devPagePopup.Get()) popup->SetInteractable(false);
    if (!_matchMakingController) {
        engine::Log::Error("DevPageLevelElement: no match making; the level cannot start");
        return;
    }
    // The match plays the player's own level, whichever button was pressed.
    _matchMakingController->StartMatch(1);
}

}  // namespace orbit
