// The rate-us question with its like, dislike and later buttons.
#include "game/look/Palette.h"
#include "game/scenes/PopupWidgets.h"
#include "game/scenes/UiBuilders.h"
#include "game/ui/PopupNames.h"
#include "game/ui/RateUsPopup.h"

namespace orbit {

// Builds the fixed texts and gives each of the three answers its own handler on the RateUsPopup.
// ArrangePopup is registered as its setup method, so it must find this component on the popup.
Popup* BuildRateUsPopup(engine::Transform* parent) {
    engine::Engine& e = parent->gameObject()->engine();
    engine::GameObject* root = ui::MakePopupPanel(e, popups::kRateUsPopup.name, parent, {900, 1000});
    auto* popup = root->AddComponent<RateUsPopup>();
    ui::MakeText(e, "RateUsTitle", root->transform(), {800, 140}, "ENJOYING THE GAME?", 76, {0, 360})->bold =
        true;
    ui::MakeText(e, "RateUsMessage", root->transform(), {800, 160}, "Tell us with a rating", 48, {0, 200});
    // YES! spans x -380 to -20 and its neighbour 20 to 380, so the pair is centred with a gap of
    // 40.
    ui::MakeTextButton(e, "RateUsLikeButton", root->transform(), {360, 160}, {-200, -20}, "YES!",
                       palette::kAccent, [popup] { popup->OnLikeButtonClicked(); });
    // The colour is a request: MakeTextButton swaps one with a luminance of 0.38 or less for
    // kPanelLight.
    ui::MakeTextButton(e, "RateUsDislikeButton", root->transform(), {360, 160}, {200, -20}, "NOT REALLY",
                       palette::kBackground, [popup] { popup->OnDislikeButtonClicked(); });
    ui::MakeTextButton(e, "RateUsLaterButton", root->transform(), {460, 120}, {0, -300}, "LATER",
                       palette::kBackground, [popup] { popup->OnLaterButtonClicked(); });
    return popup;
}

}  // namespace orbit
