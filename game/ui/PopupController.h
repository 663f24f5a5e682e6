#pragma once
// Shows modal popups over every scene, one at a time. Opening a popup first closes the open
// one with its animation, then makes the new one from its template and plays its opening.
//
// A request that arrives while the open popup is still closing does not close it again: it
// replaces the request that was waiting for that close (the last request wins), so nothing is
// animated or destroyed twice and only the newest popup opens.
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupTemplates.h"

namespace engine {
class Canvas;
class Image;
}  // namespace engine

namespace orbit {

class PopupController : public engine::Component {
public:
    using Callback = std::function<void()>;

    engine::Event<> OnOpenStoreTriggered;
    engine::Canvas* PopupCanvas = nullptr;
    engine::Image* DarkImage = nullptr;

    PopupTemplate RateUsPopup;
    PopupTemplate SuggestionPopup;
    PopupTemplate NicknamePopup;
    PopupTemplate NoConnectionPopup;
    PopupTemplate SettingsPopup;
    PopupTemplate DevPagePopup;
    PopupTemplate LeaderboardPopup;
    PopupTemplate RankInfoPopup;
    PopupTemplate SocialPopup;
    PopupTemplate FacebookAlertPopup;
    PopupTemplate GDPRPopup;
    PopupTemplate NoGoldWarningPopup;
    PopupTemplate LevelFailedPopup;
    PopupTemplate LevelSuccessPopup;
    PopupTemplate NewLevelsComingSoonPopup;
    PopupTemplate PauseGamePopup;
    PopupTemplate ComingSoonPopup;
    PopupTemplate RewardedPopup;

    void ShowRateUsPopup(Callback onComplete);
    void ShowSuggestionPopup();
    void ShowNicknamePopup(Callback onClose);
    void ShowNoConnectionPopup();
    void ShowSettingsPopup();
    void ShowDevPagePopup();
    void ShowLeaderboardPopup();
    void ShowSocialPopup();
    void ShowFacebookAlertPopup(const std::string& accessToken, const std::string& userId,
                                const std::string& password, const std::string& nickname, int trophy);
    void ShowGDPRPopup();
    void ShowNoGoldWarningPopup();
    void ShowLevelFailedPopup();
    void ShowLevelSuccessPopup(int level);
    void ShowNewLevelsComingSoonPopup();
    void ShowPauseGamePopup(Callback onClose);
    void ShowComingSoonPopup();
    void ShowRewardedPopup(Callback onRewardedWatched);
    void ShowRankInfoPage();

    void CloseActivePopup(bool closeDark, Callback onComplete);
    void CloseActivePopupImmediate(Callback onComplete);
    bool IsPopupActive() const { return static_cast<bool>(_activePopup); }
    void TriggerOpenStore();

    Popup* activePopup() const { return _activePopup.Get(); }

private:
    using Setup = std::function<void(Popup*)>;
    void Open(const char* breadcrumb, const PopupTemplate& popupTemplate, const char* templateName, Setup setup,
              bool withBackdrop = true);
    void SetBackdrop(bool shown);

    engine::Ref<Popup> _activePopup;
    // The request waiting for the closing popup to finish (see the class comment).
    struct PendingClose {
        bool closeDark = false;
        Callback onComplete;
    };
    std::shared_ptr<PendingClose> _pendingClose;
};

}  // namespace orbit
