#pragma once
// Asks whether to switch to the game account tied to a Facebook login.
#include <string>

#include "game/ui/Popup.h"

namespace orbit {

class FacebookAlertPopup : public Popup {
public:
    // Its set-up when it opens, named in the popup list (game/scenes/PopupTemplates.cpp).
    void Init(const std::string& accessToken, const std::string& userId, const std::string& password,
              const std::string& nickname, int trophy) {
        _accessToken = accessToken;
        _userId = userId;
        _password = password;
        _nickname = nickname;
        _trophy = trophy;
    }

protected:
    std::string _accessToken, _userId, _password, _nickname;
    int _trophy = 0;
};

}  // namespace orbit
