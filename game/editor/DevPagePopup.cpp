/*
 * Fills the developer page with one element per level from 1 to 8, handing each this popup and its
 * number, and passes the close button on to the popup controller looked up at start.
 */
#include "game/editor/DevPagePopup.h"

#include "engine/ui/CanvasGroup.h"
#include "game/core/ControllerManager.h"
#include "game/editor/DevPageLevelElement.h"
#include "game/ui/PopupController.h"

namespace orbit {

void DevPagePopup::Start() {
    if (ControllerManager* registry = ControllerManager::Instance())
        _popupController = registry->PopupController;
    if (!DevPageLevelElement) return;
    // An element the template fails to make is skipped; the other numbers stay the same.
    for (int level = 1; level <= kLevelButtons; ++level)
        if (orbit::DevPageLevelElement* element =
                DevPageLevelElement(ContentArea ? ContentArea : transform()))
            element->Init(this, level);
}

void DevPagePopup::SetInteractable(bool on) {
    if (CanvasGroup) CanvasGroup->interactable = on;
}

void DevPagePopup::OnCloseButtonClicked() {
    PlayClickButtonAudio();
    if (_popupController) _popupController->CloseActivePopup(true, nullptr);
}

}  // namespace orbit
