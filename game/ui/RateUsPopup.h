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
    // The store page of the game (a build setting).
    static std::string StorePageUrl();

    std::function<void()> _onComplete;  // set by the popup manager before it opens; kept, not invoked

    // Bound to the three buttons by the popup's template.
    void OnLikeButtonClicked();
    void OnDislikeButtonClicked();
    void OnLaterButtonClicked();

private:
    void MarkGameRated();
    void OpenGameplay();
};

}  // namespace orbit
