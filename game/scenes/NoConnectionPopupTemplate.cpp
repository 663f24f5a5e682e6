// The connection error: its header and the close button.
#include "game/look/Palette.h"
#include "game/scenes/PopupWidgets.h"
#include "game/scenes/UiBuilders.h"
#include "game/ui/NoConnectionPopup.h"
#include "game/ui/PopupNames.h"

namespace orbit {

Popup* BuildNoConnectionPopup(engine::Transform* parent) {
    engine::Engine& e = parent->gameObject()->engine();
    engine::GameObject* root = ui::MakePopupPanel(e, popups::kNoConnectionPopup.name, parent, {900, 800});
    auto* popup = root->AddComponent<NoConnectionPopup>();
    popup->HeaderText = ui::MakeText(e, "NoConnectionHeaderText", root->transform(), {800, 140},
                                     NoConnectionPopup::kNoInternetText, 64, {0, 230});
    popup->HeaderText->bold = true;
    ui::MakeText(e, "NoConnectionMessage", root->transform(), {780, 160}, "Please try again in a moment.", 46,
                 {0, 60});
    ui::MakeTextButton(e, "NoConnectionCloseButton", root->transform(), {460, 140}, {0, -220}, "OK",
                       palette::kAccent, [popup] { popup->OnCloseButtonClicked(); });
    return popup;
}

}  // namespace orbit
