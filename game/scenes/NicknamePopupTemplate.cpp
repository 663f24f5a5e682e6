// The nickname entry: a title, the name field, the warning line under it, and the done and close
// buttons.
#include "engine/ui/InputField.h"
#include "game/look/Palette.h"
#include "game/scenes/PopupWidgets.h"
#include "game/scenes/UiBuilders.h"
#include "game/social/NicknamePopup.h"
#include "game/ui/PopupNames.h"

namespace orbit {

// Builds the widgets and gives the popup the two it works with later, the input field and the
// warning text. Title and buttons need no field, since the buttons call back into the popup.
Popup* BuildNicknamePopup(engine::Transform* parent) {
    engine::Engine& e = parent->gameObject()->engine();
    engine::GameObject* root = ui::MakePopupPanel(e, popups::kNicknamePopup.name, parent, {900, 820});
    auto* popup = root->AddComponent<NicknamePopup>();
    ui::MakeText(e, "NicknameTitle", root->transform(), {800, 120}, "YOUR NAME", 80, {0, 280})->bold = true;

    engine::Image* box =
        ui::MakeImage(e, "NicknameInputField", root->transform(), {760, 130}, palette::kPanelMid, {0, 90});
    box->cornerRadius = 28;
    // The input field sits on the box, so the whole 760 x 130 area takes the click. Both texts
    // inside ignore raycasts so as not to block it.
    auto* field = box->gameObject()->AddComponent<engine::InputField>();
    // The 700 x 110 text area leaves 30 units at each side of the box and 10 above and below.
    // Wrapping is off to keep the name on a single line.
    engine::Text* text = ui::MakeText(e, "NicknameText", box->transform(), {700, 110}, "", 56);
    text->wrap = false;
    text->raycastTarget = false;
    engine::Text* hint =
        ui::MakeText(e, "NicknamePlaceholder", box->transform(), {700, 110}, "Letters and digits", 48);
    hint->color = palette::kTextDim;
    hint->raycastTarget = false;
    // Text and hint occupy the same place, and the field needs both references to show what is
    // typed or the hint.
    field->textComponent = engine::Ref<engine::Text>(text);
    field->placeholder = engine::Ref<engine::Graphic>(hint);
    popup->NicknameInputField = field;

    // Starts empty, so no warning is visible until the popup writes one here.
    engine::Text* warning =
        ui::MakeText(e, "NicknameWarning", root->transform(), {800, 70}, "", 44, {0, -20});
    warning->color = palette::kButtonPink;
    popup->WarningText = warning;

    ui::MakeTextButton(e, "NicknameDoneButton", root->transform(), {460, 140}, {0, -170}, "DONE",
                       palette::kAccent, [popup] { popup->OnDoneClicked(); });
    ui::MakeTextButton(e, "NicknameCloseButton", root->transform(), {360, 110}, {0, -320}, "CLOSE",
                       palette::kBackground, [popup] { popup->OnCloseButtonClicked(); });
    return popup;
}

}  // namespace orbit
