// The account-switch question: the nickname and trophies of the game account behind the
// Facebook login, with OK (switch to it) and close (stay, logged out of Facebook).
#include "game/look/Palette.h"
#include "game/scenes/PopupWidgets.h"
#include "game/scenes/UiBuilders.h"
#include "game/social/FacebookAlertPopup.h"
#include "game/ui/PopupNames.h"

namespace orbit {

// Builds the popup panel under the given parent and puts one component on it, which both buttons
// call and which keeps pointers to the two texts that can change. The engine is reached through
// the parent, so the parent must be a live transform on a game object. The component has to be
// added before the texts and buttons, since they are stored in it or capture it.
Popup* BuildFacebookAlertPopup(engine::Transform* parent) {
    engine::Engine& e = parent->gameObject()->engine();
    engine::GameObject* root = ui::MakePopupPanel(e, popups::kFacebookAlertPopup.name, parent, {900, 1000});
    auto* popup = root->AddComponent<FacebookAlertPopup>();
    ui::MakeText(e, "FacebookAlertTitle", root->transform(), {800, 120}, "ACCOUNT FOUND", 70, {0, 380})
        ->bold = true;
    ui::MakeText(e, "FacebookAlertMessage", root->transform(), {800, 200},
                 "This Facebook account already plays as:", 44, {0, 220});
    // Starts blank; the pointer is kept so the name can be written once the panel exists.
    popup->NicknameText =
        ui::MakeText(e, "FacebookAlertNickname", root->transform(), {800, 100}, "", 60, {0, 80});
    popup->NicknameText->bold = true;
    popup->TrophyText =
        ui::MakeText(e, "FacebookAlertTrophy", root->transform(), {800, 100}, "0", 56, {0, -30});
    popup->TrophyText->color = palette::kTrophy;
    ui::MakeText(e, "FacebookAlertQuestion", root->transform(), {800, 100}, "Switch to that account?", 44,
                 {0, -140});
    ui::MakeTextButton(e, "FacebookAlertOkButton", root->transform(), {360, 150}, {0, -330}, "OK",
                       palette::kAccent, [popup] { popup->OnOkClicked(); });
    ui::MakeTextButton(e, "FacebookAlertCloseButton", root->transform(), {110, 110}, {380, 430}, "X",
                       palette::kDanger, [popup] { popup->OnCloseButtonClicked(); });
    return popup;
}

}  // namespace orbit
