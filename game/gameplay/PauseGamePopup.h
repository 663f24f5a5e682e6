#pragma once
// The pause popup (also the template of the coming-soon popup, which has no close callback).
#include <functional>

#include "game/ui/Popup.h"

namespace orbit {

class AdvertisementController;
class PopupController;

class PauseGamePopup : public Popup {
public:
    std::function<void()> _onClose;  // set up on opening

    void Start() override;
    // Its set-up when it opens, named in the popup list (game/scenes/PopupTemplates.cpp).
    void ArrangePopup(std::function<void()> onClose) { _onClose = std::move(onClose); }
    void OnHomeButtonClicked();
    void OnReplayButtonClicked();
    void OnCloseButtonClicked();

private:
    PopupController* _popupController = nullptr;
    AdvertisementController* _advertisementController = nullptr;
};

}  // namespace orbit
