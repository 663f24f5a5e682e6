#pragma once
// The developer page: eight level buttons that each start a match; and a close button. Opened
// from the settings popup.
#include <functional>

#include "game/ui/Popup.h"

namespace engine {
class CanvasGroup;
class Transform;
}  // namespace engine

namespace orbit {

class DevPageLevelElement;
class PopupController;

using DevPageLevelElementTemplate = std::function<DevPageLevelElement*(engine::Transform* parent)>;

class DevPagePopup : public Popup {
public:
    static constexpr int kLevelButtons = 8;

    // Scene configuration (the popup's template).
    DevPageLevelElementTemplate DevPageLevelElement;
    engine::Transform* ContentArea = nullptr;
    engine::CanvasGroup* CanvasGroup = nullptr;

    void Start() override;
    bool WantsUpdate() const override { return false; }

    void OnCloseButtonClicked();
    // A level button was pressed: nothing more on the page may be pressed.
    void SetInteractable(bool on);

private:
    PopupController* _popupController = nullptr;
};

}  // namespace orbit
