/*
 * Plays a sound when audio can be reached, then opens the store page link from the button handler.
 */
#include "game/ui/UpdateBlockerUI.h"

#include "game/core/ClientSettings.h"
#include "game/core/ControllerManager.h"
#include "game/services/AudioController.h"
#include "platform/links/LinkOpener.h"

namespace orbit {

void UpdateBlockerUI::OnUpdateButtonClicked() {
    ControllerManager* registry = ControllerManager::Instance();
    // Without audio only the sound is skipped.
    if (AudioController* audio = registry ? registry->AudioController : nullptr)
        audio->PlayOneShot(audio->AudioOpen);
    platform::Links().OpenUrl(UpdateStorePageLink());
}

}  // namespace orbit
