#pragma once
// Asks whether to switch to the game account tied to a Facebook login: OK replaces the player
// record with that account and restarts the game on it; close stays and logs out of Facebook.
#include <string>

#include "game/ui/Popup.h"

namespace engine {
class Text;
}

namespace orbit {

class FacebookAlertPopup : public Popup {
public:
    engine::Ref<engine::Text> NicknameText;
    engine::Ref<engine::Text> TrophyText;

    // Its set-up when it opens, named in the popup list (game/scenes/PopupTemplates.cpp).
    void Init(const std::string& accessToken, const std::string& userId, const std::string& password,
              const std::string& nickname, int trophy);

    void OnCloseButtonClicked();
    void OnOkClicked();

protected:
    std::string _accessToken, _userId, _password, _nickname;
    int _trophy = 0;
};

}  // namespace orbit
