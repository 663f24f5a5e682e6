// Popup templates of the popup manager. Each popup kind adds its template here when it exists.
#include "engine/core/Engine.h"
#include "game/scenes/PopupTemplateBuilders.h"
#include "game/scenes/RegistryParts.h"
#include "game/ui/PopupController.h"

namespace orbit {

void InstallPopupTemplates(engine::Engine&, PopupController& popups) {
    popups.RewardedPopup = MakeRewardedPopupTemplate();
    popups.RateUsPopup = MakeRateUsPopupTemplate();
}

}  // namespace orbit
