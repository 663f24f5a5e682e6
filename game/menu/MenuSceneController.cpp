/*
 * Runs the menu scene: Start fills the level display and schedules a delayed advertisement check,
 * and the button handlers pass on to the popup, match-making or link services. The controllers
 * come from the shared registry and each is checked before use, so a missing one only disables its
 * own feature. The advertisement is shown at once if loaded, otherwise through a one-time event
 * subscription that is dropped when it fires or when the menu is destroyed.
 */
#include "game/menu/MenuSceneController.h"

#include "engine/core/Engine.h"
#include "engine/log/Breadcrumbs.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "game/core/ControllerManager.h"
#include "game/core/tesk/TeskCoroutineController.h"
#include "game/gameplay/GamePlaySceneController.h"
#include "game/profile/UserController.h"
#include "game/services/AdvertisementController.h"
#include "game/services/AudioController.h"
#include "game/services/NotificationController.h"
#include "game/social/MatchMakingController.h"
#include "game/ui/PopupController.h"
#include "game/ui/RateUsPopup.h"
#include "platform/links/LinkOpener.h"

namespace orbit {

float MenuSceneController::RingFill(int level) {
    // Level 150 gives 50 * 0.82 / 100 + 0.1 = 0.51. The ring runs from 0.1 to about 0.91 and drops
    // back at every hundredth level.
    return static_cast<float>(level % 100) * 0.82f / 100.f + 0.1f;
}

void MenuSceneController::TakeControllers() {
    ControllerManager* registry = ControllerManager::Instance();
    if (!registry) {
        engine::Log::Error("MenuSceneController: no controller registry");
        return;
    }
    _audioController = registry->AudioController;
    _popupController = registry->PopupController;
    _advertisementController = registry->AdvertisementController;
    _userController = registry->UserController;
    _configController = registry->ConfigController;
    _rankController = registry->RankController;
    _notificationController = registry->NotificationController;
    _networkController = registry->NetworkController;
    _matchMakingController = registry->MatchMakingController;
}

void MenuSceneController::Start() {
    engine::Breadcrumbs::Leave("MenuScene");
    TakeControllers();

    // Reminder notifications register once per process, from the first menu.
    if (_notificationController) _notificationController->RegisterNotification();

    if (_audioController) _audioController->StopMusic();

    // Without a user controller the menu shows level 1.
    const int level = _userController ? _userController->GetUserLevel() : 1;
    if (BallCountText) BallCountText->text = std::to_string(level);
    if (BallCountProgressImage) BallCountProgressImage->fillAmount = RingFill(level);

    // On the process-wide runner: it may fire after the menu is gone, and then does nothing.
    engine::Ref<MenuSceneController> self(this);
    // The lambda holds an engine::Ref rather than this, because a raw pointer would dangle once
    // the menu is destroyed.
    TeskCoroutineController::DoAfterGivenTime(kInterstitialDelay, [self] {
        if (MenuSceneController* menu = self.Get()) menu->CheckInterstitial();
    });

    if (_buttonsContainer) _buttonsContainer->gameObject()->SetActive(true);
    for (engine::Button* button : {_shopButton, _settingsButton, _rateUsButton})
        if (button) button->gameObject()->SetActive(true);
}

void MenuSceneController::CheckInterstitial() {
    if (!_advertisementController) return;
    if (!_advertisementController->IsInterstitialVideoLoaded()) {
        // A token of 0 means not subscribed, so a repeated check cannot subscribe twice.
        if (_interstitialLoadedToken == 0) {
            // Kept as a Ref because the plain controller pointer could not tell whether the
            // controller still exists when it is time to unsubscribe.
            _subscribedAds = _advertisementController;
            _interstitialLoadedToken = _advertisementController->OnInterstitialAdLoaded.Subscribe(
                [this] { OnInterstitialAdLoaded(); });
        }
        return;
    }
    OnInterstitialAdLoaded();
}

void MenuSceneController::OnInterstitialAdLoaded() {
    // Reached directly or from the event. Unsubscribing first means that later loads do not bring
    // this menu back here.
    UnsubscribeInterstitial();
    if (!_advertisementController || !_userController) return;
    // Nothing is shown in the player's first session, nor once the first interstitial has been
    // shown.
    if (_userController->GetSessionCount() > 1 && !_advertisementController->IsFirstInterstitialShown)
        _advertisementController->ShowInterstitial();
}

void MenuSceneController::UnsubscribeInterstitial() {
    if (_interstitialLoadedToken == 0) return;
    // The registry outlives every scene, but it may go first at a restart.
    if (AdvertisementController* ads = _subscribedAds.Get())
        ads->OnInterstitialAdLoaded.Unsubscribe(_interstitialLoadedToken);
    _subscribedAds.Reset();
    // Clearing the token makes a second call harmless, as when the event fired before OnDestroy.
    _interstitialLoadedToken = 0;
}

void MenuSceneController::OnDestroy() {
    UnsubscribeInterstitial();
}

// Besides playing the sound, this makes sure the controllers are taken, so handlers must call it
// before they use _popupController or _matchMakingController.
void MenuSceneController::PlayOpenSound() {
    // A press in the menu's very first frame comes before Start: take the controllers now.
    if (!_popupController) TakeControllers();
    if (_audioController) _audioController->PlayOneShot(_audioController->AudioOpen);
}

void MenuSceneController::OnPlayButtonClicked() {
    // Checked before the sound, so a press while the canvas group is not interactable is silent.
    if (!CanvasGroup || !CanvasGroup->interactable) return;
    PlayOpenSound();
    // Cleared before StartMatch so that no earlier editor level is still set when the match
    // begins.
    GamePlaySceneController::EditorLevel = 0;
    if (!_matchMakingController) {
        engine::Log::Error("MenuSceneController: no match making; the level cannot start");
        return;
    }
    _matchMakingController->StartMatch(1);
}

void MenuSceneController::OnLeaderboardClicked() {
    PlayOpenSound();
    if (_popupController) _popupController->ShowLeaderboardPopup();
}

void MenuSceneController::OnSocialClicked() {
    PlayOpenSound();
    if (_popupController) _popupController->ShowSocialPopup();
}

void MenuSceneController::OnShoopingButtonClicked() {
    PlayOpenSound();
    if (_popupController) _popupController->ShowComingSoonPopup();
}

void MenuSceneController::OnSettingButtonClicked() {
    PlayOpenSound();
    if (_popupController) _popupController->ShowSettingsPopup();
}

void MenuSceneController::OnRateusButtonClicked() {
    PlayOpenSound();
    // Opens the store page directly, so it works without the popup controller.
    platform::Links().OpenUrl(RateUsPopup::StorePageUrl());
}

}  // namespace orbit
