/*
 * Builds the arena list once, highest arena at the top, and scrolls it to the player's own. The
 * content is sized from the arena count first, then the elements are made and placed, and the
 * opening position is computed from the same pitch.
 */
#include "game/social/RankInfoPopup.h"

#include "engine/ui/RectTransform.h"
#include "game/core/ControllerManager.h"
#include "game/profile/UserController.h"
#include "game/social/RankController.h"
#include "game/ui/PopupController.h"

namespace orbit {

void RankInfoPopup::Start() {
    if (ControllerManager* registry = ControllerManager::Instance()) {
        _popupController = registry->PopupController;
        _rankController = registry->RankController;
        _userController = registry->UserController;
    }
    if (!_rankController || !ScrollContent || !ViewPort) return;
    _rankCount = _rankController->GetTotalNumberOfRanks();
    const float viewHeight = ViewPort->size().y;
    // View height beyond 856 counts by half: a view of 1056 gives 100 + 25 plus one pitch per
    // arena.
    ScrollContent->SetSizeWithCurrentAnchors(
        {kContentWidth, (viewHeight - 856.f) * 0.5f + 25.f + kElementPitch * static_cast<float>(_rankCount)});

    const bool oneVsOne = _userController && _userController->GetOneVsOneAbStatus() == 1;
    // The one-vs-one group gets the second template only if it is set; otherwise the first serves
    // both groups.
    const RankInfoElementTemplate& make = oneVsOne && RankInfoPrefab2 ? RankInfoPrefab2 : RankInfoPrefab;
    for (int i = 0; i < _rankCount && make; ++i) {
        RankInfoElement* element = make(ScrollContent);
        static_cast<engine::RectTransform*>(element->transform())
            ->SetAnchoredPosition({0, -kElementPitch * static_cast<float>(i)});
        // Ranks run downwards: with 5 arenas, i = 0 is arena 5 and i = 4 is arena 1.
        element->Init(_rankCount - i);
    }
    const int current = _rankController->GetCurrentRankOrder();
    // The player's arena stands in the middle of the view.
    _openingPosition = kElementPitch * static_cast<float>(_rankCount - current) + 365.f;
    ScrollContent->SetAnchoredPosition({0, _openingPosition});
}

void RankInfoPopup::OnCloseButtonClicked() {
    PlayClickButtonAudio();
    if (_popupController) _popupController->CloseActivePopup(false, nullptr);
}

}  // namespace orbit
