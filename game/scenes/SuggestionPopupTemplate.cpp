// The feedback form: the address field, the suggestion field, a line for why a message cannot
// go, and the send and close buttons.
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "game/look/Palette.h"
#include "game/scenes/PopupWidgets.h"
#include "game/scenes/UiBuilders.h"
#include "game/ui/PopupNames.h"
#include "game/ui/SuggestionPopup.h"

namespace orbit {

namespace {

// Puts the input component on the background image's own object and hangs the typed text and the
// hint below it as two labels of equal size, so the hint stands exactly where typing will appear.
engine::InputField* MakeField(engine::Engine& e, const std::string& name, engine::Transform* parent,
                              engine::Vec2 size, engine::Vec2 at, const std::string& hint) {
    engine::Image* back = ui::MakeImage(e, name, parent, size, palette::kBackgroundDeep, at);
    back->cornerRadius = 28;
    auto* field = back->gameObject()->AddComponent<engine::InputField>();
    // Leaves a margin of 30 at each side and 15 above and below: a 760 by 130 field gets a 700 by
    // 100 text area.
    const engine::Vec2 inner{size.x - 60, size.y - 30};
    engine::Text* text = ui::MakeText(e, name + "Text", back->transform(), inner, "", 44);
    text->alignment = engine::TextAnchor::MiddleLeft;
    // Neither label takes pointer hits, so a tap on the words reaches the background, where the
    // input component sits.
    text->raycastTarget = false;
    engine::Text* placeholder = ui::MakeText(e, name + "Placeholder", back->transform(), inner, hint, 44);
    placeholder->alignment = engine::TextAnchor::MiddleLeft;
    placeholder->color = palette::kTextDim;
    placeholder->raycastTarget = false;
    field->textComponent = text;
    field->placeholder = placeholder;
    return field;
}

}  // namespace

// Builds the whole form under parent and returns its popup component with fields, status line and
// send button already wired. The parent must belong to a live object, since the engine is reached
// through it.
Popup* BuildSuggestionPopup(engine::Transform* parent) {
    engine::Engine& e = parent->gameObject()->engine();
    engine::GameObject* root = ui::MakePopupPanel(e, popups::kSuggestionPopup.name, parent, {900, 1300});
    auto* popup = root->AddComponent<SuggestionPopup>();
    engine::Transform* t = root->transform();
    ui::MakeText(e, "SuggestionTitle", t, {800, 140}, "SEND FEEDBACK", 76, {0, 530})->bold = true;
    popup->EmailInputField = MakeField(e, "SuggestionEmailInput", t, {760, 130}, {0, 360}, "Your e-mail");
    popup->SuggestionInputField =
        MakeField(e, "SuggestionTextInput", t, {760, 420}, {0, 40}, "Your idea or problem");
    // Both fields report to the same handler and the changed text is not passed along. The
    // callbacks hold a plain popup pointer, so they rely on the popup living as long as its
    // fields, which are children of its own panel.
    popup->EmailInputField->onValueChanged.Subscribe([popup](const std::string&) { popup->OnTextUpdated(); });
    popup->SuggestionInputField->onValueChanged.Subscribe(
        [popup](const std::string&) { popup->OnTextUpdated(); });
    // Starts empty, so no complaint shows before the player has typed.
    popup->StatusText = ui::MakeText(e, "SuggestionStatusText", t, {780, 100}, "", 36, {0, -230});
    popup->StatusText->color = palette::kDanger;
    popup->StatusText->raycastTarget = false;
    popup->SendButton = ui::MakeTextButton(e, "SuggestionSendButton", t, {460, 140}, {0, -370}, "SEND",
                                           palette::kAccent, [popup] { popup->OnSendButtonClicked(); });
    // The form opens with both fields empty, so sending starts switched off.
    popup->SendButton->interactable = false;
    popup->SendGroup = popup->SendButton->gameObject()->AddComponent<engine::CanvasGroup>();
    // Dims the button through a group, so its background and label fade together; this look
    // belongs with the disabled state above and should change along with it.
    popup->SendGroup->alpha = 0.45f;
    ui::MakeTextButton(e, "SuggestionCloseButton", t, {460, 120}, {0, -540}, "CLOSE", palette::kBackground,
                       [popup] { popup->OnCloseButtonClicked(); });
    return popup;
}

}  // namespace orbit
