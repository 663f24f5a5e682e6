/*
 * Passes the game's show requests to the ad service and keeps ads in stock by reacting to its
 * callbacks. Start makes the first requests; from then on a dismissal leads to the next request
 * and a failure to a delayed one. A ready callback stores the provider name, which the next show
 * request writes to the device store. The service must be set before Start, because a request
 * without one only logs a warning and plans no retry.
 */
#include "game/services/AdvertisementController.h"

#include <chrono>

#include "engine/log/Breadcrumbs.h"
#include "engine/log/Log.h"
#include "engine/storage/DeviceStore.h"
#include "engine/storage/KeyValueStore.h"
#include "game/backend/TimeController.h"
#include "game/core/ControllerManager.h"
#include "game/core/tesk/TeskActionExtension.h"
#include "game/profile/AnalyticsController.h"
#include "platform/ads/AdMediation.h"

namespace orbit {

namespace {

// Keys of the stored record; renaming one leaves values saved under the old key unread.
constexpr const char* kLastAdWatchTime = "LastAdWatchTime";
constexpr const char* kLastAdWatchName = "LastAdWatchName";

std::int32_t DeviceUtcSeconds() {
    using namespace std::chrono;
    // Cuts the fraction off: 1700000000.9 becomes 1700000000.
    return static_cast<std::int32_t>(duration<double>(system_clock::now().time_since_epoch()).count());
}

}  // namespace

void AdvertisementController::Start() {
    TakeControllers();
    RequestInterstitial();
    RequestRewardedVideo();
}

// Copies the registry's pointers. With no registry the old values stay, so callers still test a
// pointer after calling this, and they call it again later when the one they need is missing.
void AdvertisementController::TakeControllers() {
    ControllerManager* registry = ControllerManager::Instance();
    if (!registry) return;
    _configController = registry->ConfigController;
    _userController = registry->UserController;
    _timeController = registry->TimeController;
    _analyticsController = registry->AnalyticsController;
}

void AdvertisementController::WriteLastAdWatch(const std::string& providerName) {
    if (!_timeController) TakeControllers();
    // Prefers the time controller's clock and falls back to the device clock, so the record gets a
    // time even without a registry.
    const std::int32_t now = _timeController ? _timeController->GetClientUTCTimestamp() : DeviceUtcSeconds();
    engine::KeyValueStore* store = engine::DeviceStore::Get();
    // A missing store loses only the record; the caller carries on and may still show the ad.
    if (!store) {
        engine::Log::Warning("AdvertisementController: no device store; the last ad is not recorded");
        return;
    }
    store->SetInt(kLastAdWatchTime, now);
    store->SetString(kLastAdWatchName, providerName);
}

// The record and the flag are written before the ready check, so they count requests, not ads
// seen. Until a first ad has been ready the stored provider name is empty.
void AdvertisementController::ShowInterstitial() {
    WriteLastAdWatch(_loadedInterstitialProvider);
    engine::Log::Info("AdvertisementController ShowInterstitial");
    engine::Breadcrumbs::Leave("ShowInterstitial");
    IsFirstInterstitialShown = true;
    // Gives up quietly and starts no load here; refilling is left to the callbacks.
    if (!AdService || !AdService->IsInterstitialReady()) return;
    if (!_analyticsController) TakeControllers();
    // Sent only once an ad is known to be ready, and before it is shown; without an analytics
    // controller the ad still shows.
    if (_analyticsController) _analyticsController->SendAdvertisementEvent("show-interstitial");
    AdService->ShowInterstitial();
}

// Takes the same steps as ShowInterstitial but leaves IsFirstInterstitialShown alone and drops no
// breadcrumb.
void AdvertisementController::ShowRewardedVideo() {
    WriteLastAdWatch(_loadedRewardedProvider);
    engine::Log::Info("AdvertisementController ShowRewardedVideo");
    if (!AdService || !AdService->IsRewardedVideoReady()) return;
    if (!_analyticsController) TakeControllers();
    if (_analyticsController) _analyticsController->SendAdvertisementEvent("show-rewarded");
    AdService->ShowRewardedVideo();
}

bool AdvertisementController::IsInterstitialVideoLoaded() {
    const bool ready = AdService && AdService->IsInterstitialReady();
    engine::Log::Info(std::string("AdvertisementController IsInterstitialVideoLoaded: ") +
                      (ready ? "true" : "false"));
    return ready;
}

bool AdvertisementController::IsRewardedVideoLoaded() {
    return AdService && AdService->IsRewardedVideoReady();
}

void AdvertisementController::HideBanner() {
    engine::Log::Info("HideBanner");
    if (AdService) AdService->HideBanner();
}

void AdvertisementController::RequestInterstitial() {
    if (!AdService) {
        engine::Log::Warning("AdvertisementController: no ad service; no interstitial is loaded");
        return;
    }
    if (AdService->IsInterstitialReady()) {
        engine::Log::Info("AdvertisementController: an interstitial is already loaded");
        // Raised at once, inside the caller, since no ready callback will follow for an ad that is
        // already there.
        TeskActionExtension::SafeInvoke(OnInterstitialAdLoaded);
        return;
    }
    engine::Log::Info("AdvertisementController: loading an interstitial");
    AdService->LoadInterstitial();
}

void AdvertisementController::RequestRewardedVideo() {
    if (!AdService) {
        engine::Log::Warning("AdvertisementController: no ad service; no rewarded video is loaded");
        return;
    }
    // Unlike interstitials, rewarded videos have no loaded event; the game finds out by asking
    // IsRewardedVideoLoaded.
    if (AdService->IsRewardedVideoReady()) {
        engine::Log::Info("AdvertisementController: a rewarded video is already loaded");
        return;
    }
    engine::Log::Info("AdvertisementController: loading a rewarded video");
    AdService->LoadRewardedVideo();
}

engine::Routine AdvertisementController::RaiseInterstitialLoadedNextFrame() {
    co_await engine::NextFrame();
    TeskActionExtension::SafeInvoke(OnInterstitialAdLoaded);
}

engine::Routine AdvertisementController::RetryInterstitialLater() {
    // Waits in real time, so a paused or slowed game does not hold up the retry.
    co_await engine::RealSeconds(kLoadRetrySeconds);
    RequestInterstitial();
}

engine::Routine AdvertisementController::RetryRewardedVideoLater() {
    co_await engine::RealSeconds(kLoadRetrySeconds);
    RequestRewardedVideo();
}

void AdvertisementController::OnInterstitialReady(const std::string& networkName, double) {
    // The suffix tells the two ad kinds apart in the stored record: network "abc" is kept as
    // "abc-Interstitial". The second argument is not used.
    _loadedInterstitialProvider = networkName + "-Interstitial";
    engine::Log::Info("OnInterstitialReady " + networkName);
    engine::Breadcrumbs::Leave("OnInterstitialReady");
    // Subscribers hear of it on the next frame, never inside the service's callback.
    StartRoutine(RaiseInterstitialLoadedNextFrame());
}

void AdvertisementController::OnInterstitialFail(const std::string& errorMessage) {
    engine::Log::Info("OnInterstitialFail " + errorMessage);
    engine::Breadcrumbs::Leave("OnInterstitialFail");
    // Allows one waiting retry at a time: three failures within the same second still lead to a
    // single new request.
    if (!_interstitialRetry.IsRunning()) _interstitialRetry = StartRoutine(RetryInterstitialLater());
}

void AdvertisementController::OnInterstitialShow() {
    engine::Log::Info("OnInterstitialShow");
    engine::Breadcrumbs::Leave("OnInterstitialShow");
    TeskActionExtension::SafeInvoke(OnInterstitialAdOpened);
}

void AdvertisementController::OnInterstitialDismiss() {
    engine::Log::Info("OnInterstitialDismiss");
    engine::Breadcrumbs::Leave("OnInterstitialDismiss");
    // Subscribers hear of the closing before the next request goes out. If another ad is already
    // ready, that request raises the loaded event in the same call, so the order is closed, then
    // loaded.
    TeskActionExtension::SafeInvoke(OnInterstitialAdClosed);
    RequestInterstitial();
}

void AdvertisementController::OnVideoReady(const std::string& networkName, double) {
    _loadedRewardedProvider = networkName + "-Rewarded";
    engine::Log::Info("OnRewardedVideoReady " + networkName);
}

void AdvertisementController::OnVideoFail(const std::string& errorMessage) {
    engine::Log::Info("OnVideoFail " + errorMessage);
    // Has its own handle, so a waiting interstitial retry does not block this one.
    if (!_rewardedRetry.IsRunning()) _rewardedRetry = StartRoutine(RetryRewardedVideoLater());
}

void AdvertisementController::OnVideoShow() {
    engine::Log::Info("OnVideoShow");
}

void AdvertisementController::OnVideoDismiss() {
    engine::Log::Info("OnVideoDismiss");
    // Tells only that the video was closed, not that it was watched to the end; the reward has its
    // own event.
    TeskActionExtension::SafeInvoke(OnRewardedAdClosed);
    RequestRewardedVideo();
}

void AdvertisementController::OnVideoComplete() {
    engine::Log::Info("OnVideoComplete");
    // The one place that raises the reward event, so a reward belongs on this event and not on the
    // closing one.
    TeskActionExtension::SafeInvoke(OnRewardedAdRewarded);
}

}  // namespace orbit
