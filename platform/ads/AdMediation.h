#pragma once
// The ad mediation service as the game sees it: a native SDK that picks an ad network for each
// request, holds at most one ready interstitial and one ready rewarded video, shows them full
// screen and reports back through callbacks on the main thread.
//
// Callback order the game relies on:
//   load:  Ready(network, ecpm) or Fail(message), once per load request
//   show:  Show, then for a rewarded video watched to the end Complete, then Dismiss;
//          a rewarded video closed early reports Dismiss alone.
// Show with nothing ready does nothing and calls nothing back.
#include <functional>
#include <string>

namespace platform {

// Identifiers the service is started with (build settings of the game).
struct AdSettings {
    std::string applicationId;
    std::string interstitialZoneId;
    std::string rewardedZoneId;
    std::string bannerZoneId;
};

// The nine callbacks of the service. An empty one is simply not called.
struct AdCallbacks {
    std::function<void(const std::string& networkName, double ecpm)> onInterstitialReady;
    std::function<void(const std::string& errorMessage)> onInterstitialFail;
    std::function<void()> onInterstitialShow;
    std::function<void()> onInterstitialDismiss;
    std::function<void(const std::string& networkName, double ecpm)> onVideoReady;
    std::function<void(const std::string& errorMessage)> onVideoFail;
    std::function<void()> onVideoShow;
    std::function<void()> onVideoDismiss;
    std::function<void()> onVideoComplete;
};

class AdMediation {
public:
    virtual ~AdMediation() = default;

    // Takes the identifiers and the callbacks; called once at application start.
    virtual void Initialize(const AdSettings& settings, AdCallbacks callbacks) = 0;

    // Readiness is current at the moment of the call.
    virtual bool IsInterstitialReady() const = 0;
    virtual void LoadInterstitial() = 0;
    virtual void ShowInterstitial() = 0;

    virtual bool IsRewardedVideoReady() const = 0;
    virtual void LoadRewardedVideo() = 0;
    virtual void ShowRewardedVideo() = 0;

    virtual void HideBanner() = 0;
};

}  // namespace platform
