#pragma once
// The pause popup (also the template of the coming-soon popup, which has no close callback).
#include <functional>

#include "game/ui/Popup.h"

namespace orbit {

class AdvertisementController;
class PopupController;

class PauseGamePopup : public Popup {
public:
    std::function<void()> _onClose;  // set by the popup manager before it opens

    void Start() override;
    void ArrangePopup(std::function<void()> onClose) { _onClose = std::move(onClose); }
    void OnHomeButtonClicked();
    void OnReplayButtonClicked();
    void OnCloseButtonClicked();

private:
    PopupController* _popupController = nullptr;
    AdvertisementController* _advertisementController = nullptr;
};

}  // namespace orbit
