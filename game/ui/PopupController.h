#pragma once
// Shows modal popups over every scene, one at a time. Opening a popup first closes the open
// one with its animation, then makes the new one from its registered template, sets it up with
// its opener's values and plays its opening. The manager knows popups only by their names: what
// each one is and how it is made is in the registry (see PopupRegistry.h).
//
// A request that arrives while the open popup is still closing does not close it again: it
// replaces the request that was waiting for that close (the last request wins), so nothing is
// animated or destroyed twice and only the newest popup opens.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupNames.h"
#include "game/ui/PopupRegistry.h"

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

    // Every popup this manager can open; the starter scene fills it (InstallPopupTemplates).
    PopupRegistry& registry() { return _registry; }
    const PopupRegistry& registry() const { return _registry; }

    // Opens a registered popup, handing its set-up the values its name says it takes. A popup
    // added later is opened this way: Open(popups::kSomePopup, values...).
    template <class... Values>
    void Open(const PopupName<Values...>& popup, std::type_identity_t<Values>... values) {
        OpenRegistered(popup.name, std::any(std::tuple<Values...>(std::move(values)...)));
    }

    // Opens, by its name alone, a registered popup that takes nothing on opening, the way its own
    // Show method does (the automation's `popup` command). An empty answer when it is opening,
    // else why it cannot be: no such popup, one that needs values, or one without a template.
    std::string OpenByName(std::string_view name);

    // The ways in that menus and gameplay have always used; each opens one popup by its name.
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
    void OpenRegistered(std::string_view name, std::any values);
    void SetBackdrop(bool shown);

    PopupRegistry _registry;
    engine::Ref<Popup> _activePopup;
    // The request waiting for the closing popup to finish (see the class comment).
    struct PendingClose {
        bool closeDark = false;
        Callback onComplete;
    };
    std::shared_ptr<PendingClose> _pendingClose;
};

}  // namespace orbit
