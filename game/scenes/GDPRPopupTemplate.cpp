// The consent notice: a short text, the two pages and the button that accepts.
#include "game/look/Palette.h"
#include "game/scenes/PopupWidgets.h"
#include "game/scenes/UiBuilders.h"
#include "game/ui/GDPRPopup.h"
#include "game/ui/PopupNames.h"

namespace orbit {

// Assembles the panel, adds the popup component to it, and lays out a title, a message and three
// buttons whose handlers forward to that component. The text pointers are not kept, so the wording
// is set here. The component must exist before the buttons, because their handlers capture its
// pointer.
Popup* BuildGDPRPopup(engine::Transform* parent) {
    engine::Engine& e = parent->gameObject()->engine();
    engine::GameObject* root = ui::MakePopupPanel(e, popups::kGDPRPopup.name, parent, {900, 1100});
    auto* popup = root->AddComponent<GDPRPopup>();
    engine::Transform* t = root->transform();
    ui::MakeText(e, "GDPRTitle", t, {800, 140}, "YOUR PRIVACY", 76, {0, 430})->bold = true;
    ui::MakeText(e, "GDPRMessage", t, {780, 260},
                 "We keep your progress and send game events to improve Orbit Rush. Read how below.", 44,
                 {0, 230});
    ui::MakeTextButton(e, "GDPRTermsButton", t, {640, 140}, {0, 20}, "TERMS OF SERVICE", palette::kBackground,
                       [popup] { popup->OnTermsOfServiceclicked(); });
    // Centred 170 below the terms button and 140 high like it, which leaves a gap of 30.
    ui::MakeTextButton(e, "GDPRPrivacyButton", t, {640, 140}, {0, -150}, "PRIVACY POLICY",
                       palette::kBackground, [popup] { popup->OnPrivacyPolicyClicked(); });
    // Accepting goes through the popup's close handler.
    ui::MakeTextButton(e, "GDPRCloseButton", t, {460, 140}, {0, -380}, "ACCEPT", palette::kAccent,
                       [popup] { popup->OnCloseButtonClicked(); });
    return popup;
}

}  // namespace orbit
