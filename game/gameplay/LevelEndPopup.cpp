/*
 * Fills in the level-end popup and handles its buttons, which play the click sound, ask for an
 * interstitial and open a scene. Replay and Next act alike here: both open the gameplay scene, and
 * neither passes a level number.
 */
#include "game/gameplay/LevelEndPopup.h"
#include "game/core/SceneNames.h"

#include "engine/ui/Graphic.h"
#include "game/core/ControllerManager.h"
#include "game/core/SceneLoadingController.h"
#include "game/services/AdvertisementController.h"

namespace orbit {

void LevelEndPopup::Start() {
    if (auto* registry = ControllerManager::Instance())
        _advertisementController = registry->AdvertisementController;
}

void LevelEndPopup::ArrangePopup(int level) {
    _level = level;
    // The number is kept above even on variants without this text.
    if (LevelClearText) LevelClearText->text = "LEVEL " + std::to_string(level) + "\nCLEAR";
}

namespace {
void InterstitialThen(AdvertisementController* ads, const char* scene) {
    // The ad is asked for before the scene opens, the reverse of the pause popup's order.
    if (ads) ads->ShowInterstitial();
    if (auto* registry = ControllerManager::Instance()) registry->SceneLoadingController->OpenScene(scene);
}
}  // namespace

void LevelEndPopup::OnHomeButtonClicked() {
    PlayClickButtonAudio();
    InterstitialThen(_advertisementController, scenes::kMenuScene);
}

void LevelEndPopup::OnReplayButtonClicked() {
    PlayClickButtonAudio();
    InterstitialThen(_advertisementController, scenes::kGameplayScene);
}

void LevelEndPopup::OnNextButtonClicked() {
    PlayClickButtonAudio();
    InterstitialThen(_advertisementController, scenes::kGameplayScene);
}

}  // namespace orbit
