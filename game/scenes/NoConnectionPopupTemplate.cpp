// The connection error: its header and the close button.
#include "game/look/Palette.h"
#include "game/scenes/PopupWidgets.h"
#include "game/scenes/UiBuilders.h"
#include "game/ui/NoConnectionPopup.h"
#include "game/ui/PopupNames.h"

namespace orbit {

Popup* BuildNoConnectionPopup(engine::Transform* parent) {
    engine::Engine& e = parent->gameObject()->engine();
    // Both headers fit on one line, so the panel keeps one height whichever it shows.
    engine::GameObject* root = ui::MakePopupPanel(e, popups::kNoConnectionPopup.name, parent, {900, 700});
    auto* popup = root->AddComponent<NoConnectionPopup>();
    popup->HeaderText = ui::MakeText(e, "NoConnectionHeaderText", root->transform(), {820, 140},
                                     NoConnectionPopup::kNoInternetText, 58, {0, 200});
    popup->HeaderText->bold = true;
    ui::MakeText(e, "NoConnectionMessage", root->transform(), {780, 160}, "Please try again in a moment.", 46,
                 {0, 50});
    ui::MakeTextButton(e, "NoConnectionCloseButton", root->transform(), {460, 140}, {0, -190}, "OK",
                       palette::kAccent, [popup] { popup->OnCloseButtonClicked(); });
    return popup;
}

}  // namespace orbit
