#pragma once
// Not enough gold: close, or go to the store (the popup manager tells whoever listens for it).
#include "game/ui/Popup.h"

namespace orbit {

class PopupController;

class NoGoldWarningPopup : public Popup {
public:
    void Start() override;
    void OnCloseButtonClicked();
    void OnStoreButtonClicked();

private:
    PopupController* _popupController = nullptr;
};

}  // namespace orbit
