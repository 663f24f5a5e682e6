#pragma once
// The local stand-in for the ad mediation SDK, for development, tests and the bot.
//
// A load becomes ready after a short wait in real time (the game's time scale does not matter)
// and names a network picked at random on every ready callback. Showing an ad puts a
// full-screen placeholder on a canvas above everything: a panel with the text "Ad", a
// countdown and a close button. The close button works at any moment; a rewarded video whose
// countdown ran out reports Complete at that moment and Dismiss when it is closed, one closed
// before the end reports Dismiss alone. The placeholder is plain UI objects, so it works with no
// window at all; tests and automation close it with the button named kCloseButtonName.
#include <cstdint>
#include <random>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "platform/ads/AdMediation.h"

namespace engine {
class Text;
}

namespace platform {

struct AdSandboxOptions {
    double loadSeconds = 1.0;          // real seconds from a load request to its callback
    double interstitialSeconds = 3.0;  // length of the placeholder's countdown
    double rewardedSeconds = 5.0;      // a rewarded video counts as watched after this
    bool noFill = false;               // every load ends with the failure "No fill"
    std::uint32_t seed = 0;            // network picks; 0 takes a seed from the device
};

class SandboxAdMediation : public engine::Component, public AdMediation {
public:
    static constexpr const char* kCanvasName = "AdSandboxCanvas";
    static constexpr const char* kPanelName = "AdSandboxPanel";
    static constexpr const char* kLabelName = "AdSandboxLabel";
    static constexpr const char* kCountdownName = "AdSandboxCountdown";
    static constexpr const char* kCloseButtonName = "AdSandboxCloseButton";
    static constexpr int kSortingOrder = 1000;  // above popups and the scene overlay

    SandboxAdMediation() = default;
    explicit SandboxAdMediation(AdSandboxOptions sandboxOptions) : options(sandboxOptions) {}

    // May be changed at any time; a change applies to the next load or show.
    AdSandboxOptions options;

    void Initialize(const AdSettings& settings, AdCallbacks callbacks) override;
    bool IsInterstitialReady() const override { return _interstitial.ready; }
    void LoadInterstitial() override { RequestLoad(_interstitial); }
    void ShowInterstitial() override { Show(_interstitial); }
    bool IsRewardedVideoReady() const override { return _rewarded.ready; }
    void LoadRewardedVideo() override { RequestLoad(_rewarded); }
    void ShowRewardedVideo() override { Show(_rewarded); }
    void HideBanner() override { _bannerHidden = true; }

    // Closes the open placeholder as its close button does.
    void CloseAd();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    bool IsShowing() const { return _showing != nullptr; }
    bool IsInterstitialLoading() const { return _interstitial.loading; }
    bool IsRewardedVideoLoading() const { return _rewarded.loading; }
    int interstitialLoadRequests() const { return _interstitial.loadRequests; }
    int rewardedLoadRequests() const { return _rewarded.loadRequests; }
    bool bannerHidden() const { return _bannerHidden; }
    const AdSettings& settings() const { return _settings; }

private:
    struct Slot {
        bool rewarded = false;
        bool ready = false;
        bool loading = false;
        double readyAt = 0;
        int loadRequests = 0;
    };

    void RequestLoad(Slot& slot);
    void FinishLoad(Slot& slot);
    void Show(Slot& slot);
    void BuildPlaceholder();
    void RefreshCountdown();
    double Now() const;

    AdSettings _settings;
    AdCallbacks _callbacks;
    Slot _interstitial;
    Slot _rewarded{true};
    const Slot* _showing = nullptr;
    double _showEndsAt = 0;
    bool _rewardReported = false;
    bool _bannerHidden = false;
    engine::Ref<engine::GameObject> _placeholder;
    engine::Ref<engine::Text> _countdown;
    std::mt19937 _random;
};

}  // namespace platform
