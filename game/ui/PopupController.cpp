#include "game/ui/PopupController.h"

#include "engine/core/Engine.h"
#include "engine/log/Breadcrumbs.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/gameplay/LevelEndPopup.h"
#include "game/gameplay/PauseGamePopup.h"
#include "game/social/NicknamePopup.h"
#include "game/ui/FacebookAlertPopup.h"
#include "game/ui/RateUsPopup.h"
#include "game/ui/RewardedPopup.h"

namespace orbit {

namespace {

template <class T>
T* As(Popup* popup, const char* templateName) {
    auto* typed = dynamic_cast<T*>(popup);
    if (!typed) engine::Log::Error(std::string("Popup template ") + templateName + " makes the wrong kind of popup");
    return typed;
}

}  // namespace

void PopupController::SetBackdrop(bool shown) {
    if (DarkImage) DarkImage->gameObject()->SetActive(shown);
}

void PopupController::Open(const char* breadcrumb, const PopupTemplate& popupTemplate, const char* templateName,
                           Setup setup, bool withBackdrop) {
    engine::Breadcrumbs::Leave(breadcrumb);
    CloseActivePopup(false, [this, &popupTemplate, templateName, setup = std::move(setup), withBackdrop] {
        if (!popupTemplate || !PopupCanvas) {
            // A popup this build has no template for: the request ends quietly, as absent popups do.
            engine::Log::Warning(std::string("No popup template for ") + templateName);
            return;
        }
        if (withBackdrop) SetBackdrop(true);
        Popup* popup = popupTemplate(PopupCanvas->transform());
        if (!popup) {
            engine::Log::Error(std::string("Popup template ") + templateName + " made nothing");
            return;
        }
        popup->transform()->localScale = withBackdrop ? engine::Vec3::Zero() : engine::Vec3::One();
        if (setup) setup(popup);
        _activePopup = popup;
        popup->Show(withBackdrop);
    });
}

void PopupController::CloseActivePopup(bool closeDark, Callback onComplete) {
    engine::Breadcrumbs::Leave("CloseActivePopup");
    Popup* popup = _activePopup.Get();
    if (!popup) {
        if (onComplete) onComplete();
        return;
    }
    if (_pendingClose) {
        // Already closing: this request replaces the one that was waiting.
        _pendingClose->closeDark = closeDark;
        _pendingClose->onComplete = std::move(onComplete);
        return;
    }
    auto pending = std::make_shared<PendingClose>();
    pending->closeDark = closeDark;
    pending->onComplete = std::move(onComplete);
    _pendingClose = pending;
    popup->Hide([this, pending] {
        if (_pendingClose != pending) return;  // overtaken by an immediate close
        _pendingClose.reset();
        _activePopup.Reset();
        if (pending->closeDark) SetBackdrop(false);
        if (pending->onComplete) pending->onComplete();
    });
}

void PopupController::CloseActivePopupImmediate(Callback onComplete) {
    engine::Breadcrumbs::Leave("CloseActivePopupImmediate");
    if (Popup* popup = _activePopup.Get()) {
        _pendingClose.reset();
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

void PopupController::ShowRateUsPopup(Callback onComplete) {
    Open("ShowRateUsPopup", RateUsPopup, "RateUsPopup", [onComplete](Popup* p) {
        if (auto* t = As<orbit::RateUsPopup>(p, "RateUsPopup")) t->_onComplete = onComplete;
    });
}
void PopupController::ShowSuggestionPopup() { Open("ShowSuggestionPopup", SuggestionPopup, "SuggestionPopup", nullptr); }
void PopupController::ShowNicknamePopup(Callback onClose) {
    Open("ShowNicknamePopup", NicknamePopup, "NicknamePopup", [onClose](Popup* p) {
        if (auto* t = As<orbit::NicknamePopup>(p, "NicknamePopup")) t->Init(onClose);
    });
}
void PopupController::ShowNoConnectionPopup() {
    Open("ShowNoConnectionPopup", NoConnectionPopup, "NoConnectionPopup", nullptr);
}
void PopupController::ShowSettingsPopup() { Open("ShowSettingsPopup", SettingsPopup, "SettingsPopup", nullptr); }
void PopupController::ShowDevPagePopup() { Open("ShowDevPagePopup", DevPagePopup, "DevPagePopup", nullptr); }
void PopupController::ShowLeaderboardPopup() {
    Open("ShowLeaderboardPopup", LeaderboardPopup, "LeaderboardPopup", nullptr);
}
void PopupController::ShowSocialPopup() { Open("ShowSocialPopup", SocialPopup, "SocialPopup", nullptr); }
void PopupController::ShowFacebookAlertPopup(const std::string& accessToken, const std::string& userId,
                                             const std::string& password, const std::string& nickname, int trophy) {
    Open("ShowFacebookAlertPopup", FacebookAlertPopup, "FacebookAlertPopup",
         [=](Popup* p) {
             if (auto* t = As<orbit::FacebookAlertPopup>(p, "FacebookAlertPopup"))
                 t->Init(accessToken, userId, password, nickname, trophy);
         });
}
void PopupController::ShowGDPRPopup() { Open("ShowGDPRPopup", GDPRPopup, "GDPRPopup", nullptr); }
void PopupController::ShowNoGoldWarningPopup() {
    Open("ShowNoGoldWarningPopup", NoGoldWarningPopup, "NoGoldWarningPopup", nullptr);
}
void PopupController::ShowLevelFailedPopup() {
    Open("ShowLevelFailedPopup", LevelFailedPopup, "LevelFailedPopup", nullptr);
}
void PopupController::ShowLevelSuccessPopup(int level) {
    Open("ShowLevelSuccessPopup", LevelSuccessPopup, "LevelSuccessPopup", [level](Popup* p) {
        if (auto* t = As<LevelEndPopup>(p, "LevelSuccessPopup")) t->ArrangePopup(level);
    });
}
void PopupController::ShowNewLevelsComingSoonPopup() {
    Open("ShowNewLevelsComingSoonPopup", NewLevelsComingSoonPopup, "NewLevelsComingSoonPopup", nullptr);
}
void PopupController::ShowPauseGamePopup(Callback onClose) {
    Open("ShowPauseGamePopup", PauseGamePopup, "PauseGamePopup", [onClose](Popup* p) {
        if (auto* t = As<orbit::PauseGamePopup>(p, "PauseGamePopup")) t->_onClose = onClose;
    });
}
void PopupController::ShowComingSoonPopup() { Open("ShowComingSoonPopup", ComingSoonPopup, "ComingSoonPopup", nullptr); }
void PopupController::ShowRewardedPopup(Callback onRewardedWatched) {
    Open("ShowRewardedPopup", RewardedPopup, "RewardedPopup", [onRewardedWatched](Popup* p) {
        if (auto* t = As<orbit::RewardedPopup>(p, "RewardedPopup")) t->_onRewardedWatched = onRewardedWatched;
    });
}
void PopupController::ShowRankInfoPage() {
    Open("ShowRankInfoPopup", RankInfoPopup, "RankInfoPopup", nullptr, false);
}

}  // namespace orbit
