/*
 * Connects the ad service to the advertisement controller in both directions: the service gets
 * callbacks that lead to the controller's handlers, and the controller gets the service pointer
 * for its requests. This has to happen before the controller's Start, which loads nothing when the
 * pointer is null.
 */
#include "game/services/AdServiceBinding.h"

#include "engine/core/Object.h"
#include "game/services/AdvertisementController.h"

namespace orbit {

platform::AdSettings DefaultAdSettings() {
    platform::AdSettings settings;
    settings.applicationId = "orbit-rush-dev-app";
    settings.interstitialZoneId = "orbit-rush-dev-interstitial";
    settings.rewardedZoneId = "orbit-rush-dev-rewarded";
    settings.bannerZoneId = "orbit-rush-dev-banner";
    return settings;
}

void StartAdService(platform::AdMediation& service, AdvertisementController& controller,
                    const platform::AdSettings& settings) {
    engine::Ref<AdvertisementController> target(&controller);
    // Calls the handler only while the controller lives.
    auto bind = [target](auto handler) {
        // Holds its own copies of the weak reference and the handler, so it stays usable after
        // StartAdService returns. The open argument list lets one wrapper fit handlers with two,
        // one or no parameters.
        return [target, handler](auto&&... args) {
            if (AdvertisementController* c = target.Get()) (c->*handler)(args...);
        };
    };
    platform::AdCallbacks callbacks;
    callbacks.onInterstitialReady = bind(&AdvertisementController::OnInterstitialReady);
    callbacks.onInterstitialFail = bind(&AdvertisementController::OnInterstitialFail);
    callbacks.onInterstitialShow = bind(&AdvertisementController::OnInterstitialShow);
    callbacks.onInterstitialDismiss = bind(&AdvertisementController::OnInterstitialDismiss);
    callbacks.onVideoReady = bind(&AdvertisementController::OnVideoReady);
    callbacks.onVideoFail = bind(&AdvertisementController::OnVideoFail);
    callbacks.onVideoShow = bind(&AdvertisementController::OnVideoShow);
    callbacks.onVideoDismiss = bind(&AdvertisementController::OnVideoDismiss);
    callbacks.onVideoComplete = bind(&AdvertisementController::OnVideoComplete);
    // Set before Initialize, so a callback raised during start-up already finds the service. The
    // pointer is plain: the service must outlive its use by the controller.
    controller.AdService = &service;
    service.Initialize(settings, std::move(callbacks));
}

}  // namespace orbit
