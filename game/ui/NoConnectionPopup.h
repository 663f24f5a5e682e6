#pragma once
// Tells the player the backend could not be reached: the server's fault when the device has a
// network connection, the missing connection otherwise.
#include "game/ui/Popup.h"

namespace engine {
class Text;
}

namespace orbit {

class NoConnectionPopup : public Popup {
public:
    static constexpr const char* kServerErrorText = "Internal server error";
    static constexpr const char* kNoInternetText = "No internet connection";

    engine::Text* HeaderText = nullptr;  // set by the template

    void Start() override;
    void OnCloseButtonClicked();
};

}  // namespace orbit
