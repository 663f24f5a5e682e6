/*
 * Imitates an ad service inside the engine, with one slot per ad kind and one placeholder on
 * screen at a time. RequestLoad sets a due time; Update finishes due loads and reports the reward
 * once a rewarded video's countdown is over. Show uses up a ready slot and builds the UI, and
 * CloseAd removes it and reports the dismissal. State is changed before a callback is called, so
 * that callbacks can ask for the next load or show straight away.
 */
#include "platform/ads/SandboxAdMediation.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace platform {

namespace {

// Made-up networks: the sandbox serves no real advertiser.
constexpr std::array<const char*, 5> kNetworks{"Nebula", "Quasar", "Pulsar", "Comet", "Meteor"};
constexpr engine::Vec2 kReferenceResolution{1080, 1920};

template <class F, class... Args>
void Call(const F& callback, Args&&... args) {
    // Calling an empty std::function throws, so callbacks left unset are skipped here.
    if (callback) callback(std::forward<Args>(args)...);
}

engine::RectTransform* Rect(engine::GameObject* go) {
    // The cast is unchecked: pass only objects that carry a RectTransform, as those from
    // CreateUIObject do.
    return static_cast<engine::RectTransform*>(go->transform());
}

engine::Text* AddText(engine::Engine& e, const char* name, engine::Transform* parent, const std::string& text,
                      int fontSize, engine::Vec2 position, engine::Vec2 size) {
    engine::GameObject* go = e.CreateUIObject(name, parent);
    Rect(go)->sizeDelta = size;
    Rect(go)->SetAnchoredPosition(position);
    auto* label = go->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->bold = true;
    return label;
}

}  // namespace

void SandboxAdMediation::Initialize(const AdSettings& settings, AdCallbacks callbacks) {
    _settings = settings;
    _callbacks = std::move(callbacks);
    engine::Log::Info("Ad sandbox started for application " + settings.applicationId);
}

void SandboxAdMediation::Awake() {
    // A nonzero seed repeats the same sequence of networks and eCPM values. It is read here alone,
    // so it has to be set before Awake.
    _random.seed(options.seed != 0 ? options.seed : std::random_device{}());
}

double SandboxAdMediation::Now() const {
    return gameObject()->engine().time.realtimeSinceStartup;
}

void SandboxAdMediation::RequestLoad(Slot& slot) {
    // Requests that are then ignored count too.
    ++slot.loadRequests;
    // One ready ad per kind, one load at a time: further requests change nothing.
    if (slot.ready || slot.loading) return;
    slot.loading = true;
    // A request at 10.0 s with loadSeconds 1.0 is due at 11.0; Update delivers it on the first
    // frame at or after that.
    slot.readyAt = Now() + options.loadSeconds;
}

void SandboxAdMediation::FinishLoad(Slot& slot) {
    // Cleared before the callback, so a failure callback can request again without RequestLoad
    // turning it away.
    slot.loading = false;
    if (options.noFill) {
        Call(slot.rewarded ? _callbacks.onVideoFail : _callbacks.onInterstitialFail, std::string("No fill"));
        return;
    }
    // Set before the callback, which may therefore show the ad at once.
    slot.ready = true;
    const std::string network =
        kNetworks[std::uniform_int_distribution<std::size_t>(0, kNetworks.size() - 1)(_random)];
    const double ecpm = std::uniform_real_distribution<double>(0.5, 15.0)(_random);
    Call(slot.rewarded ? _callbacks.onVideoReady : _callbacks.onInterstitialReady, network, ecpm);
}

void SandboxAdMediation::Update() {
    const double now = Now();
    // A callback may request the next load; each slot is looked at once per frame.
    for (Slot* slot : {&_interstitial, &_rewarded})
        if (slot->loading && now >= slot->readyAt) FinishLoad(*slot);
    // Checked after the loads, because their callbacks may open or close an ad.
    if (!_showing) return;
    RefreshCountdown();
    // A video shown at 20.0 s with rewardedSeconds 5.0 completes on the first frame at or after
    // 25.0.
    if (_showing->rewarded && !_rewardReported && now >= _showEndsAt) {
        // Set first so that Complete is reported once per show. The text is refreshed before the
        // call because the callback may close the ad.
        _rewardReported = true;
        RefreshCountdown();
        Call(_callbacks.onVideoComplete);
    }
}

void SandboxAdMediation::Show(Slot& slot) {
    // A second show is ignored before its slot is touched, so that ad stays ready for later.
    if (_showing) {
        engine::Log::Warning("Ad sandbox: an ad is already on screen; show ignored");
        return;
    }
    if (!slot.ready) {
        engine::Log::Info(std::string("Ad sandbox: no ") +
                          (slot.rewarded ? "rewarded video" : "interstitial") + " ready; show ignored");
        return;
    }
    // The ad is used up once shown, so the next load can start while this one is still on screen.
    slot.ready = false;
    _showing = &slot;
    _rewardReported = false;
    // Has to be set before BuildPlaceholder, whose first countdown text is worked out from
    // _showing and _showEndsAt.
    _showEndsAt = Now() + (slot.rewarded ? options.rewardedSeconds : options.interstitialSeconds);
    BuildPlaceholder();
    Call(slot.rewarded ? _callbacks.onVideoShow : _callbacks.onInterstitialShow);
}

void SandboxAdMediation::CloseAd() {
    if (!_showing) return;
    // Copied out because _showing is cleared before the callback, which lets that callback show
    // another ad.
    const bool rewarded = _showing->rewarded;
    _showing = nullptr;
    if (engine::GameObject* placeholder = _placeholder.Get()) {
        placeholder->SetActive(false);
        gameObject()->engine().Destroy(placeholder);
    }
    _placeholder.Reset();
    _countdown.Reset();
    // Closed before the end: no completion, only the dismissal.
    Call(rewarded ? _callbacks.onVideoDismiss : _callbacks.onInterstitialDismiss);
}

// Clearing _showing also makes a later CloseAd return early, so no dismissal is reported during
// teardown.
void SandboxAdMediation::OnDestroy() {
    // The placeholder is a child of this object and goes with it; nothing is called back.
    _showing = nullptr;
    _placeholder.Reset();
    _countdown.Reset();
}

void SandboxAdMediation::BuildPlaceholder() {
    engine::Engine& e = gameObject()->engine();
    engine::GameObject* canvasObject = e.CreateUIObject(kCanvasName, transform());
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->sortingOrder = kSortingOrder;
    auto* scaler = canvasObject->AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = kReferenceResolution;
    const float w = static_cast<float>(e.screen.width), h = static_cast<float>(e.screen.height);
    canvas->scaleFactor = scaler->ScaleFor(w, h);
    // The next line divides by the scale, so a zero, negative or non-finite one is replaced by 1.
    if (canvas->scaleFactor <= 0 || !std::isfinite(canvas->scaleFactor)) canvas->scaleFactor = 1;
    // Converts pixels to canvas units: a 540 x 960 screen at scale 0.5 gives 1080 x 1920.
    Rect(canvasObject)->sizeDelta = {w / canvas->scaleFactor, h / canvas->scaleFactor};
    canvasObject->AddComponent<engine::CanvasGroup>();

    engine::GameObject* panel = e.CreateUIObject(kPanelName, canvasObject->transform());
    Rect(panel)->Stretch();
    auto* background = panel->AddComponent<engine::Image>();
    background->color = engine::Color::FromBytes(12, 13, 20);  // opaque: it hides the game

    // A stand-in creative: a bright card with the label and the countdown, and a tag in the
    // corner that says what this is.
    engine::GameObject* card = e.CreateUIObject("AdSandboxCard", panel->transform());
    Rect(card)->sizeDelta = {860, 860};
    Rect(card)->SetAnchoredPosition({0, 60});
    auto* cardImage = card->AddComponent<engine::Image>();
    cardImage->color = engine::Color::FromBytes(36, 40, 62);
    cardImage->cornerRadius = 60;
    cardImage->raycastTarget = false;
    AddText(e, kLabelName, card->transform(), "Ad", 200, {0, 120}, {800, 280});
    _countdown = AddText(e, kCountdownName, card->transform(), "", 60, {0, -160}, {800, 120});
    engine::Text* tag = AddText(e, "AdSandboxTag", panel->transform(), "SANDBOX AD", 40, {0, 0}, {400, 80});
    auto* tagRect = Rect(tag->gameObject());
    tagRect->anchorMin = tagRect->anchorMax = {0, 1};
    tagRect->pivot = {0, 1};
    tagRect->SetAnchoredPosition({50, -60});
    tag->alignment = engine::TextAnchor::MiddleLeft;
    tag->color = engine::Color::FromBytes(150, 155, 180);

    engine::GameObject* close = e.CreateUIObject(kCloseButtonName, panel->transform());
    auto* closeRect = Rect(close);
    closeRect->anchorMin = closeRect->anchorMax = {1, 1};
    closeRect->sizeDelta = {140, 140};
    closeRect->SetAnchoredPosition({-110, -110});
    auto* closeImage = close->AddComponent<engine::Image>();
    closeImage->color = engine::Color::FromBytes(54, 58, 84);
    // Half of the 140 side, which makes the button round.
    closeImage->cornerRadius = 70;
    AddText(e, "AdSandboxCloseLabel", close->transform(), "X", 72, {0, 0}, {140, 140});
    close->AddComponent<engine::Button>()->onClick.Subscribe([this] { CloseAd(); });

    _placeholder = canvasObject;
    // The countdown label was created empty; this gives it its first text.
    RefreshCountdown();
}

void SandboxAdMediation::RefreshCountdown() {
    if (!_countdown || !_showing) return;
    const double left = std::max(0.0, _showEndsAt - Now());
    // Rounded up, so 4.2 s left reads 5 and 0 appears only when the time is over.
    const int seconds = static_cast<int>(std::ceil(left));
    // The reward text follows _rewardReported, not the clock, so it changes together with
    // Complete. An interstitial stays at "Ad over" until it is closed.
    if (_showing->rewarded)
        _countdown->text = _rewardReported ? "Reward earned" : "Reward in " + std::to_string(seconds);
    else
        _countdown->text = seconds > 0 ? "Ends in " + std::to_string(seconds) : "Ad over";
}

}  // namespace platform
