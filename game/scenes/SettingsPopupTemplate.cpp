// The settings: sound, support, feedback, privacy, reset, the designer's two tools and close.
#include "engine/ui/CanvasGroup.h"
#include "game/core/ControllerManager.h"
#include "game/editor/LevelDesignerSceneController.h"
#include "game/look/Palette.h"
#include "game/scenes/Icons.h"
#include "game/scenes/PopupWidgets.h"
#include "game/scenes/UiBuilders.h"
#include "game/ui/PopupController.h"
#include "game/ui/PopupNames.h"
#include "game/ui/SettingsPopup.h"

namespace orbit {

// Builds the settings as one column of buttons on a panel, and hands the popup the few parts it
// has to reach later: the canvas group, the mute picture and its glyph, and the editor button.
Popup* BuildSettingsPopup(engine::Transform* parent) {
    engine::Engine& e = parent->gameObject()->engine();
    engine::GameObject* root = ui::MakePopupPanel(e, popups::kSettingsPopup.name, parent, {900, 1500});
    auto* popup = root->AddComponent<SettingsPopup>();
    // EditorLevel is static, so this callback works even when no level designer scene is loaded.
    popup->ResetDesignerLevel = [] { LevelDesignerSceneController::EditorLevel = 0; };
    // Relies on MakePopupPanel having put a CanvasGroup on the root.
    popup->CanvasGroup = root->GetComponent<engine::CanvasGroup>();
    engine::Transform* t = root->transform();
    ui::MakeText(e, "SettingsTitle", t, {800, 140}, "SETTINGS", 84, {0, 620})->bold = true;

    // The leading spaces shift the centred label to the right, away from the mute disc, which
    // covers x -285 to -175 of the button.
    engine::Button* audio = ui::MakeTextButton(e, "SettingsAudioButton", t, {640, 150}, {0, 440}, "   SOUND",
                                               palette::kButtonBlue, [popup] { popup->OnAudioClicked(); });
    popup->MuteImage =
        ui::MakeDisc(e, "SettingsMuteImage", audio->transform(), 110, palette::kPanelDark, {-230, 0});
    // The disc and its glyph lie on top of the button, so both are kept out of hit testing and a
    // tap on them still counts for the button.
    popup->MuteImage->raycastTarget = false;
    popup->MuteGlyph =
        ui::MakeGlyph(e, "SettingsMuteGlyph", popup->MuteImage->transform(), "", 64, palette::kText);
    popup->MuteGlyph->raycastTarget = false;

    // Buttons 140 tall at steps of 160 leave 20 between them, and the darker rim under each takes
    // 10 of that.
    ui::MakeTextButton(e, "SettingsSupportButton", t, {640, 140}, {0, 270}, "SUPPORT", palette::kBackground,
                       [popup] { popup->OnSupportClicked(); });
    ui::MakeTextButton(e, "SettingsFeedbackButton", t, {640, 140}, {0, 110}, "SEND FEEDBACK",
                       palette::kBackground, [popup] { popup->OnFeedbackButtonClicked(); });
    ui::MakeTextButton(e, "SettingsPrivacyButton", t, {640, 140}, {0, -50}, "PRIVACY", palette::kBackground,
                       [popup] {
                           // This handler is written out here instead of calling a click method of
                           // the popup, so it has to play the click sound itself.
                           popup->PlayClickButtonAudio();
                           // Either the registry or its popup controller may be absent; the click
                           // then sounds and nothing opens.
                           if (ControllerManager* registry = ControllerManager::Instance();
                               registry && registry->PopupController)
                               registry->PopupController->ShowGDPRPopup();
                       });
    ui::MakeTextButton(e, "SettingsResetButton", t, {640, 140}, {0, -210}, "RESET PROGRESS", palette::kDanger,
                       [popup] { popup->OnResetButtonClicked(); });

    engine::Button* editor =
        ui::MakeTextButton(e, "SettingsLevelEditorButton", t, {330, 120}, {-175, -380}, "EDITOR",
                           palette::kPanelMid, [popup] { popup->OnLevelEditorButtonClicked(); });
    // Keeps the button's whole object, so switching it off hides the label and shine with it. The
    // rim is a sibling and is not included.
    popup->LevelEditorButton = editor->gameObject();
    ui::MakeTextButton(e, "SettingsDevPageButton", t, {330, 120}, {175, -380}, "DEV PAGE", palette::kPanelMid,
                       [popup] { popup->OnDevPanelButtonClicked(); });

    ui::MakeTextButton(e, "SettingsCloseButton", t, {460, 130}, {0, -580}, "CLOSE", palette::kAccent,
                       [popup] { popup->OnCloseButtonClicked(); });
    return popup;
}

}  // namespace orbit
