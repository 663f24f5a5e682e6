#pragma once
// Asks the player to rate the game after a few chosen levels. Like and dislike both count as an
// answer ("IsGameRated", so the popup is not offered again); later leaves the question open.
// Every button goes on to the gameplay scene, which plays the player's next level.
#include <functional>
#include <string>

#include "game/ui/Popup.h"

namespace orbit {

class RateUsPopup : public Popup {
public:
    static constexpr const char* kIsGameRatedKey = "IsGameRated";
    // The store page of the game (StorePageUrl and StorePackageId of the client settings).
    static std::string StorePageUrl();

    std::function<void()> _onComplete;  // kept, not invoked

    // Its set-up when it opens, named in the popup list (game/scenes/PopupTemplates.cpp).
    void ArrangePopup(std::function<void()> onComplete) { _onComplete = std::move(onComplete); }

    // Bound to the three buttons by the popup's template.
    void OnLikeButtonClicked();
    void OnDislikeButtonClicked();
    void OnLaterButtonClicked();

private:
    void MarkGameRated();
    void OpenGameplay();
};

}  // namespace orbit
