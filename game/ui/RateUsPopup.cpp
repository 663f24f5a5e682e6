/*
 * Handles the three answers to the rating question, each with a click sound and a move to the
 * gameplay scene. Like and dislike set the rated flag before that move, since the scene change is
 * what saves it; like also reports the click and opens the store page.
 */
#include "game/ui/RateUsPopup.h"

#include "engine/log/Log.h"
#include "engine/storage/DeviceStore.h"
#include "engine/storage/KeyValueStore.h"
#include "game/core/ClientSettings.h"
#include "game/core/ControllerManager.h"
#include "game/core/SceneLoadingController.h"
#include "game/core/SceneNames.h"
#include "game/profile/AnalyticsController.h"
#include "platform/links/LinkOpener.h"

namespace orbit {

std::string RateUsPopup::StorePageUrl() {
    return GameStorePageLink();
}

void RateUsPopup::OnLikeButtonClicked() {
    PlayClickButtonAudio();
    ControllerManager* registry = ControllerManager::Instance();
    if (registry && registry->AnalyticsController) registry->AnalyticsController->SendClickEvent("rate_us");
    platform::Links().OpenUrl(StorePageUrl());
    MarkGameRated();
    OpenGameplay();
}

void RateUsPopup::OnDislikeButtonClicked() {
    PlayClickButtonAudio();
    MarkGameRated();
    OpenGameplay();
}

void RateUsPopup::OnLaterButtonClicked() {
    PlayClickButtonAudio();
    OpenGameplay();
}

// A missing store loses only the flag: the callers go on to OpenGameplay either way.
void RateUsPopup::MarkGameRated() {
    engine::KeyValueStore* store = engine::DeviceStore::Get();
    if (!store) {
        engine::Log::Error("RateUsPopup: no device store; the answer is not kept");
        return;
    }
    // Saved with the scene change that follows.
    store->SetInt(kIsGameRatedKey, 1);
}

// Without a loader the popup stays up, and a flag that like or dislike has just set remains set.
void RateUsPopup::OpenGameplay() {
    ControllerManager* registry = ControllerManager::Instance();
    if (!registry || !registry->SceneLoadingController) {
        engine::Log::Error("RateUsPopup: no scene loader; staying on the popup");
        return;
    }
    registry->SceneLoadingController->OpenScene(scenes::kGameplayScene);
}

}  // namespace orbit
