// Not enough gold: a line of text, the store button and the close button.
#include "game/look/Palette.h"
#include "game/scenes/PopupWidgets.h"
#include "game/scenes/UiBuilders.h"
#include "game/ui/NoGoldWarningPopup.h"
#include "game/ui/PopupNames.h"

namespace orbit {

// Everything shown is fixed text, so the popup component gets no widgets and is reached only
// through its two click handlers. The engine comes from the parent, which therefore must not be
// null.
Popup* BuildNoGoldWarningPopup(engine::Transform* parent) {
    engine::Engine& e = parent->gameObject()->engine();
    engine::GameObject* root = ui::MakePopupPanel(e, popups::kNoGoldWarningPopup.name, parent, {900, 850});
    auto* popup = root->AddComponent<NoGoldWarningPopup>();
    ui::MakeText(e, "NoGoldTitle", root->transform(), {800, 140}, "NOT ENOUGH GOLD", 64, {0, 280})->bold =
        true;
    ui::MakeText(e, "NoGoldMessage", root->transform(), {780, 160}, "Get more gold in the store.", 46,
                 {0, 120});
    // The store button is the larger one and has the accent colour, marking it as the main choice
    // over the plain close button below.
    ui::MakeTextButton(e, "NoGoldStoreButton", root->transform(), {460, 150}, {0, -90}, "STORE",
                       palette::kAccent, [popup] { popup->OnStoreButtonClicked(); });
    ui::MakeTextButton(e, "NoGoldCloseButton", root->transform(), {460, 120}, {0, -270}, "CLOSE",
                       palette::kBackground, [popup] { popup->OnCloseButtonClicked(); });
    return popup;
}

}  // namespace orbit
