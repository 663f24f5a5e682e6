#pragma once
// The rank info page: every arena in one tall list, the highest at the top and arena 1 at the
// bottom, opened scrolled to the player's own arena.
#include "game/social/RankInfoElement.h"
#include "game/ui/Popup.h"

namespace engine {
class RectTransform;
}

namespace orbit {

class PopupController;
class RankController;
class UserController;

class RankInfoPopup : public Popup {
public:
    static constexpr float kElementPitch = 780;
    static constexpr float kContentWidth = 720;

    // Set by the popup's template.
    RankInfoElementTemplate RankInfoPrefab;
    RankInfoElementTemplate RankInfoPrefab2;  // for the one-vs-one test's group 1
    engine::RectTransform* ScrollContent = nullptr;
    engine::RectTransform* ViewPort = nullptr;

    void Start() override;
    bool WantsUpdate() const override { return false; }

    void OnCloseButtonClicked();

    int rankCount() const { return _rankCount; }
    // Where the list was opened (the content's anchored y); the scroll view may ease it back
    // inside its ends afterwards.
    float openingPosition() const { return _openingPosition; }

private:
    int _rankCount = 0;
    float _openingPosition = 0;
    PopupController* _popupController = nullptr;
    RankController* _rankController = nullptr;
    UserController* _userController = nullptr;
};

}  // namespace orbit
