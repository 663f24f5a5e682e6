#pragma once
// The game's only door to the ad mediation service: interstitials at scene changes and from
// the menu, rewarded videos for the second chance after a lost level. It remembers which
// network served the last ready ad, stores when an ad was last asked for, and turns the
// service's callbacks into the game's own events.
//
// Loading: the game's callers only ask whether an ad is ready. This controller keeps one of
// each kind in stock: it asks for an interstitial and a rewarded video on its first frame and
// again after each one is dismissed, and after a failed load it asks again after a fixed wait
// of one second of real time (without a limit, so an offline start fills up once the network
// is back).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace platform {
class AdMediation;
}

namespace orbit {

class ConfigController;
class UserController;
class TimeController;
class AnalyticsController;

class AdvertisementController : public engine::Component {
public:
    static constexpr double kLoadRetrySeconds = 1.0;

    engine::Event<> OnInterstitialAdLoaded;
    engine::Event<> OnInterstitialAdOpened;
    engine::Event<> OnInterstitialAdClosed;
    engine::Event<> OnRewardedAdRewarded;
    engine::Event<> OnRewardedAdClosed;

    // Scene configuration: the started service whose callbacks are bound to the handlers below.
    platform::AdMediation* AdService = nullptr;

    // Set once the first interstitial of the process was asked for (ready or not); not stored.
    bool IsFirstInterstitialShown = false;

    void Start() override;

    void ShowInterstitial();
    void ShowRewardedVideo();
    bool IsInterstitialVideoLoaded();
    bool IsRewardedVideoLoaded();
    // Ads become ready through the controller's own loading (see the class comment).
    void LoadInterstitial() {}
    void LoadRewardedVideo() {}
    void LoadBanner() {}
    void HideBanner();

    // Handlers of the service's callbacks.
    void OnInterstitialReady(const std::string& networkName, double ecpm);
    void OnInterstitialFail(const std::string& errorMessage);
    void OnInterstitialShow();
    void OnInterstitialDismiss();
    void OnVideoReady(const std::string& networkName, double ecpm);
    void OnVideoFail(const std::string& errorMessage);
    void OnVideoShow();
    void OnVideoDismiss();
    void OnVideoComplete();

    const std::string& loadedInterstitialProvider() const { return _loadedInterstitialProvider; }
    const std::string& loadedRewardedProvider() const { return _loadedRewardedProvider; }

private:
    void TakeControllers();
    void WriteLastAdWatch(const std::string& providerName);
    // The load steps: ask the service for an ad unless one is ready already.
    void RequestInterstitial();
    void RequestRewardedVideo();
    engine::Routine RaiseInterstitialLoadedNextFrame();
    engine::Routine RetryInterstitialLater();
    engine::Routine RetryRewardedVideoLater();

    std::string _loadedInterstitialProvider;
    std::string _loadedRewardedProvider;
    ConfigController* _configController = nullptr;
    UserController* _userController = nullptr;
    TimeController* _timeController = nullptr;
    AnalyticsController* _analyticsController = nullptr;
    engine::RoutineHandle _interstitialRetry;
    engine::RoutineHandle _rewardedRetry;
};

}  // namespace orbit
