#pragma once
// The leaderboard: the global and the country panel, one shown at a time behind their tabs.
// Every opening asks for a fresh main page; closing forgets the boards, so the next opening
// waits for a new one.
#include "game/ui/Popup.h"

namespace orbit {

class LeaderboardController;
class LeaderboardScrollUI;
class LocalLeaderboardScrollUI;
class PopupController;
class UserController;

class LeaderboardPopup : public Popup {
public:
    // Set by the popup's template.
    LeaderboardScrollUI* GlobalPanel = nullptr;
    LocalLeaderboardScrollUI* LocalPanel = nullptr;

    void Start() override;
    bool WantsUpdate() const override { return false; }

    void OnCloseButtonClicked();

private:
    PopupController* _popupController = nullptr;
    LeaderboardController* _leaderboardController = nullptr;
    UserController* _userController = nullptr;
};

}  // namespace orbit
