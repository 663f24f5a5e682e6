// The pause popup with its continue, restart and home buttons, and the coming-soon popup the shop
// button opens: the same kind of popup with a message and an OK button that closes it.
#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"
#include "game/gameplay/PauseGamePopup.h"
#include "game/look/Palette.h"
#include "game/scenes/PopupWidgets.h"
#include "game/scenes/UiBuilders.h"
#include "game/ui/PopupNames.h"

namespace orbit {

namespace {

// Builds both popups from one layout: comingSoon picks the registered name, the title and the set
// of buttons. Either way the root carries a PauseGamePopup, so the OK button of the coming-soon
// popup closes through the same handler as CONTINUE. The parent must not be null, as the engine is
// reached through its game object.
Popup* BuildPausePopup(engine::Transform* parent, bool comingSoon) {
    engine::Engine& e = parent->gameObject()->engine();
    engine::GameObject* root = ui::MakePopupPanel(
        e, comingSoon ? popups::kComingSoonPopup.name : popups::kPauseGamePopup.name, parent, {900, 1100});
    auto* popup = root->AddComponent<PauseGamePopup>();
    engine::Transform* t = root->transform();
    ui::MakeText(e, "PauseTitle", t, {800, 160}, comingSoon ? "COMING SOON" : "PAUSED", 92, {0, 360})->bold =
        true;
    if (!comingSoon) {
        // Button positions are centres. CONTINUE spans y 35 to 205 and RESTART -165 to -15, which
        // leaves a gap of 50 between them; a taller button needs its neighbours moved too.
        ui::MakeTextButton(e, "ContinueButton", t, {600, 170}, {0, 120}, "CONTINUE", palette::kAccent,
                           [popup] { popup->OnCloseButtonClicked(); });
        ui::MakeTextButton(e, "ReplayButton", t, {600, 150}, {0, -90}, "RESTART", palette::kPanelDark,
                           [popup] { popup->OnReplayButtonClicked(); });
        ui::MakeTextButton(e, "HomeButton", t, {600, 150}, {0, -280}, "HOME", palette::kPanelDark,
                           [popup] { popup->OnHomeButtonClicked(); });
    } else {
        ui::MakeText(e, "ComingSoonMessage", t, {800, 160}, "The shop opens in a later update", 48, {0, 180});
        ui::MakeTextButton(e, "CloseButton", t, {460, 150}, {0, -200}, "OK", palette::kAccent,
                           [popup] { popup->OnCloseButtonClicked(); });
    }
    return popup;
}

}  // namespace

// The registry calls a builder with the parent alone, so this wrapper and the next one fix the
// flag.
Popup* BuildPauseGamePopup(engine::Transform* parent) {
    return BuildPausePopup(parent, false);
}
// Registered without a setup method, unlike the pause popup, so its texts must be complete when it
// is built.
Popup* BuildComingSoonPopup(engine::Transform* parent) {
    return BuildPausePopup(parent, true);
}

}  // namespace orbit
