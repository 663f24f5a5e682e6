/*
 * Runs the offer as a race between a countdown and the watch button. Start begins the countdown,
 * which ends in the level-failed popup; a press stops it, subscribes to the two ad events and asks
 * for the video. The rewarded event only sets a flag, and the closed event reads it to choose
 * between the revive callback and the level-failed popup.
 */
#include "game/ui/RewardedPopup.h"

#include "engine/log/Log.h"
#include "engine/render/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/ControllerManager.h"
#include "game/core/tesk/TeskActionExtension.h"
#include "game/services/AdvertisementController.h"
#include "game/ui/PopupController.h"

namespace orbit {

void RewardedPopup::TakeControllers() {
    ControllerManager* registry = ControllerManager::Instance();
    if (!registry) return;
    _advertisementController = registry->AdvertisementController;
    _popupController = registry->PopupController;
}

void RewardedPopup::Start() {
    TakeControllers();
    // A press that came before Start has already settled the offer, so no countdown begins.
    if (!_rewardedClicked) _timer = StartRoutine(Timer());
    if (_rewardedButtonAnimator)
        _rewardedButtonAnimator->Play(kButtonAnimation);
    else
        engine::Log::Warning("RewardedPopup: the watch button has no animator");
}

engine::Routine RewardedPopup::Timer() {
    co_await engine::Seconds(kOfferSeconds);
    if (_rewardedClicked) co_return;
    // The offer is over: nothing on it may be pressed while it turns into the failed popup.
    if (_canvasGroup) _canvasGroup->interactable = false;
    if (_popupController) _popupController->ShowLevelFailedPopup();
}

void RewardedPopup::OnRewardedButtonClicked() {
    // One press per popup: a second would subscribe again and overwrite both tokens, leaving the
    // first pair impossible to unsubscribe.
    if (_rewardedClicked) return;
    _rewardedClicked = true;
    StopRoutine(_timer);
    PlayClickButtonAudio();
    if (!_advertisementController) TakeControllers();
    if (!_advertisementController) {
        engine::Log::Error("RewardedPopup: no advertisement controller; the video cannot be shown");
        return;
    }
    // Remembered apart from _advertisementController, which a later TakeControllers may replace;
    // the tokens must go back to the controller that issued them.
    _subscribedTo = _advertisementController;
    _closedToken = _advertisementController->OnRewardedAdClosed.Subscribe([this] { OnRewaredClosed(); });
    _rewardedToken =
        _advertisementController->OnRewardedAdRewarded.Subscribe([this] { OnRewaredRewarded(); });
    // With nothing ready this does nothing more: the offer then waits for the close button.
    _advertisementController->ShowRewardedVideo();
}

void RewardedPopup::OnCloseButtonClicked() {
    PlayClickButtonAudio();
    if (!_popupController) TakeControllers();
    if (_popupController) _popupController->ShowLevelFailedPopup();
}

void RewardedPopup::OnRewaredRewarded() {
    UnsubscribeRewarded();
    _rewardedWatched = true;
}

void RewardedPopup::OnRewaredClosed() {
    UnsubscribeClosed();
    if (!_popupController) TakeControllers();
    if (!_rewardedWatched) {
        if (_popupController) _popupController->ShowLevelFailedPopup();
        return;
    }
    // Copied to a local because closing destroys the popup and its member with it; after the close
    // only this copy is used.
    const std::function<void()> revive = _onRewardedWatched;
    if (_popupController) _popupController->CloseActivePopup(true, nullptr);
    TeskActionExtension::SafeInvoke(revive);
}

// A token of 0 means not subscribed, so the repeat call from OnDestroy after the event has fired
// does nothing.
void RewardedPopup::UnsubscribeRewarded() {
    if (AdvertisementController* ads = _subscribedTo.Get(); ads && _rewardedToken)
        ads->OnRewardedAdRewarded.Unsubscribe(_rewardedToken);
    _rewardedToken = 0;
}

void RewardedPopup::UnsubscribeClosed() {
    if (AdvertisementController* ads = _subscribedTo.Get(); ads && _closedToken)
        ads->OnRewardedAdClosed.Unsubscribe(_closedToken);
    _closedToken = 0;
}

// Both handlers capture this, so a subscription left behind would call into a destroyed popup.
void RewardedPopup::OnDestroy() {
    UnsubscribeRewarded();
    UnsubscribeClosed();
}

}  // namespace orbit
