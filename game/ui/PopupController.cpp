/*
 * Opens and closes popups one at a time from registered templates. The Show methods go through
 * Open to OpenRegistered, which passes the making of the new popup to CloseActivePopup as a
 * callback. That callback runs at once when nothing is open, otherwise when the closing animation
 * ends. While _pendingClose is set a close is under way, and a new request overwrites what is to
 * happen after it.
 */
#include "game/ui/PopupController.h"

#include "engine/core/Engine.h"
#include "engine/log/Breadcrumbs.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace orbit {

void PopupController::SetBackdrop(bool shown) {
    if (DarkImage) DarkImage->gameObject()->SetActive(shown);
}

void PopupController::OpenRegistered(std::string_view name, std::any values) {
    const PopupRegistration* registration = _registry.Find(name);
    if (!registration) {
        engine::Log::Error("No popup is registered as " + std::string(name));
        return;
    }
    // Left before the close starts, so a request that is later replaced, or that has no template,
    // still shows in the trail.
    engine::Breadcrumbs::Leave(registration->breadcrumb());
    // The registry keeps its entries in place, and a swapped template is picked up when it opens.
    CloseActivePopup(false, [this, registration, values = std::move(values)] {
        const std::string& name = registration->name;
        // Checked only after the old popup has gone, so a request without a template still closes
        // what was open.
        if (!registration->makePopup || !PopupCanvas) {
            // A popup this build has no template for: the request ends quietly, as absent popups do.
            engine::Log::Warning("No popup template for " + name);
            return;
        }
        const bool modal = registration->style == PopupStyle::Modal;
        // The close above was asked with closeDark false, so the backdrop stays on from one modal
        // popup to the next instead of blinking off.
        if (modal) SetBackdrop(true);
        Popup* popup = registration->makePopup(PopupCanvas->transform());
        if (!popup) {
            engine::Log::Error("Popup template " + name + " made nothing");
            return;
        }
        // Modal popups start at zero scale because Show(true) grows them to full size; the others
        // start full size and only fade in.
        popup->transform()->localScale = modal ? engine::Vec3::Zero() : engine::Vec3::One();
        // Set-up comes before Show, so the values are handed over before the opening animation
        // begins. A false answer is only logged, and the popup is still shown.
        if (registration->setup && !registration->setup(*popup, values))
            engine::Log::Error("Popup template " + name + " makes the wrong kind of popup");
        _activePopup = popup;
        popup->Show(modal);
    });
}

std::string PopupController::OpenByName(std::string_view name) {
    const PopupRegistration* registration = _registry.Find(name);
    if (!registration) return "no popup is registered as '" + std::string(name) + "'";
    // A set-up means the popup expects values from its opener, which a name alone cannot supply.
    if (registration->setup) return "'" + registration->name + "' takes values on opening";
    if (!registration->makePopup) return "'" + registration->name + "' has no template in this build";
    // An empty tuple is what Open packs for a popup that takes no values.
    OpenRegistered(registration->name, std::any(std::tuple<>()));
    return {};
}

// Runs onComplete before returning if nothing is open, otherwise after the closing animation. A
// callback that is replaced while waiting is never called.
void PopupController::CloseActivePopup(bool closeDark, Callback onComplete) {
    engine::Breadcrumbs::Leave("CloseActivePopup");
    Popup* popup = _activePopup.Get();
    if (!popup) {
        if (onComplete) onComplete();
        return;
    }
    // Say A is open and B is requested, so A starts closing with B waiting. If C is requested
    // before A is gone, C's callback takes B's place in the same object: B is never made, and C
    // opens when A's fade ends.
    if (_pendingClose) {
        // Already closing: this request replaces the one that was waiting.
        _pendingClose->closeDark = closeDark;
        _pendingClose->onComplete = std::move(onComplete);
        return;
    }
    // Shared with the callback given to Hide, so that callback sees the changes later requests
    // make and can tell by the pointer whether this close is still the current one.
    auto pending = std::make_shared<PendingClose>();
    pending->closeDark = closeDark;
    pending->onComplete = std::move(onComplete);
    _pendingClose = pending;
    popup->Hide([this, pending] {
        if (_pendingClose != pending) return;  // overtaken by an immediate close
        // Both are cleared before onComplete runs, because it may open the next popup and set them
        // anew; clearing them afterwards would lose that popup.
        _pendingClose.reset();
        _activePopup.Reset();
        // The backdrop goes off before the callback, so a callback that opens a modal popup can
        // turn it on again.
        if (pending->closeDark) SetBackdrop(false);
        if (pending->onComplete) pending->onComplete();
    });
}

void PopupController::CloseActivePopupImmediate(Callback onComplete) {
    engine::Breadcrumbs::Leave("CloseActivePopupImmediate");
    if (Popup* popup = _activePopup.Get()) {
        // Gives up a close that is still animating: its waiting callback is dropped, and if the
        // animation's completion still fires it finds another pointer here and does nothing.
        _pendingClose.reset();
        // Switched off first, so the popup is out of sight whenever the destruction takes effect.
        popup->gameObject()->SetActive(false);
        gameObject()->engine().Destroy(popup->gameObject());
        _activePopup.Reset();
        SetBackdrop(false);
    }
    if (onComplete) onComplete();
}

void PopupController::TriggerOpenStore() {
    if (OnOpenStoreTriggered.HasSubscribers()) OnOpenStoreTriggered.Invoke();
}

// The callbacks taken by these Show methods go to the popup's set-up, not to CloseActivePopup, so
// the manager never calls them itself.
void PopupController::ShowRateUsPopup(Callback onComplete) {
    Open(popups::kRateUsPopup, std::move(onComplete));
}
void PopupController::ShowSuggestionPopup() {
    Open(popups::kSuggestionPopup);
}
void PopupController::ShowNicknamePopup(Callback onClose) {
    Open(popups::kNicknamePopup, std::move(onClose));
}
void PopupController::ShowNoConnectionPopup() {
    Open(popups::kNoConnectionPopup);
}
void PopupController::ShowSettingsPopup() {
    Open(popups::kSettingsPopup);
}
void PopupController::ShowDevPagePopup() {
    Open(popups::kDevPagePopup);
}
void PopupController::ShowLeaderboardPopup() {
    Open(popups::kLeaderboardPopup);
}
void PopupController::ShowSocialPopup() {
    Open(popups::kSocialPopup);
}
void PopupController::ShowFacebookAlertPopup(const std::string& accessToken, const std::string& userId,
                                             const std::string& password, const std::string& nickname,
                                             int trophy) {
    // The strings are copied into the request, because the popup may be made only after a closing
    // animation, when the caller's references may be gone.
    Open(popups::kFacebookAlertPopup, accessToken, userId, password, nickname, trophy);
}
void PopupController::ShowGDPRPopup() {
    Open(popups::kGDPRPopup);
}
void PopupController::ShowNoGoldWarningPopup() {
    Open(popups::kNoGoldWarningPopup);
}
void PopupController::ShowLevelFailedPopup() {
    Open(popups::kLevelFailedPopup);
}
void PopupController::ShowLevelSuccessPopup(int level) {
    Open(popups::kLevelSuccessPopup, level);
}
void PopupController::ShowNewLevelsComingSoonPopup() {
    Open(popups::kNewLevelsComingSoonPopup);
}
void PopupController::ShowPauseGamePopup(Callback onClose) {
    Open(popups::kPauseGamePopup, std::move(onClose));
}
void PopupController::ShowComingSoonPopup() {
    Open(popups::kComingSoonPopup);
}
void PopupController::ShowRewardedPopup(Callback onRewardedWatched) {
    // If a newer request replaces this one during a close, the callback is discarded with it.
    Open(popups::kRewardedPopup, std::move(onRewardedWatched));
}
void PopupController::ShowRankInfoPage() {
    Open(popups::kRankInfoPopup);
}

}  // namespace orbit
