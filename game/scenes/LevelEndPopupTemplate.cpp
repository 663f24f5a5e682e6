// The three level-end popups: level success, level failed, and new levels coming soon after the
// last level. One kind of popup with a title, a message and the replay (or next) and home buttons.
#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"
#include "game/gameplay/LevelEndPopup.h"
#include "game/look/Palette.h"
#include "game/scenes/PopupWidgets.h"
#include "game/scenes/UiBuilders.h"
#include "game/ui/PopupNames.h"

namespace orbit {

namespace {

// Selects one of three variants of a single popup layout. The exported builders at the end of the
// file each pass one fixed value, and a new value would fall into the last branch of every choice
// in BuildLevelEndPopup, looking like ComingSoon until it gets its own case.
enum class EndKind { Success, Failed, ComingSoon };

// Builds the shared panel, then branches on kind for the name, texts and main button. The returned
// popup is a component of the panel object, so it lives as long as that object does.
Popup* BuildLevelEndPopup(engine::Transform* parent, EndKind kind) {
    engine::Engine& e = parent->gameObject()->engine();
    const char* name = kind == EndKind::Success  ? popups::kLevelSuccessPopup.name
                       : kind == EndKind::Failed ? popups::kLevelFailedPopup.name
                                                 : popups::kNewLevelsComingSoonPopup.name;
    engine::GameObject* root = ui::MakePopupPanel(e, name, parent, {900, 1100});
    auto* popup = root->AddComponent<LevelEndPopup>();
    engine::Transform* t = root->transform();
    if (kind == EndKind::Success) {
        // LevelClearText is set for Success alone. The other two kinds leave the field as
        // LevelEndPopup initialises it, so code using it must allow for that.
        popup->LevelClearText =
            ui::MakeText(e, "LevelClearText", t, {800, 260}, "LEVEL\nCLEAR", 96, {0, 330});
        popup->LevelClearText->bold = true;
        popup->LevelClearText->color = palette::kAccent;
    } else if (kind == EndKind::Failed) {
        ui::MakeText(e, "LevelFailedTitle", t, {800, 160}, "OUT OF ROOM", 88, {0, 350})->bold = true;
        ui::MakeText(e, "LevelFailedMessage", t, {800, 120}, "The bricks reached the floor", 48, {0, 220});
    } else {
        ui::MakeText(e, "ComingSoonTitle", t, {800, 160}, "YOU MADE IT!", 88, {0, 350})->bold = true;
        ui::MakeText(e, "ComingSoonMessage", t, {800, 160}, "New levels are coming soon", 48, {0, 210});
    }
    const char* mainLabel = kind == EndKind::Success  ? "NEXT"
                            : kind == EndKind::Failed ? "RETRY"
                                                      : "PLAY AGAIN";
    // Failed and ComingSoon share the replay button and differ only in its label, so "PLAY AGAIN"
    // runs OnReplayButtonClicked just as "RETRY" does. The lambdas copy the popup pointer, because
    // they run long after this function has returned.
    if (kind == EndKind::Success)
        ui::MakeTextButton(e, "NextButton", t, {600, 170}, {0, -20}, mainLabel, palette::kAccent,
                           [popup] { popup->OnNextButtonClicked(); });
    else
        ui::MakeTextButton(e, "ReplayButton", t, {600, 170}, {0, -20}, mainLabel, palette::kAccent,
                           [popup] { popup->OnReplayButtonClicked(); });
    ui::MakeTextButton(e, "HomeButton", t, {460, 130}, {0, -300}, "HOME", palette::kPanelDark,
                       [popup] { popup->OnHomeButtonClicked(); });
    return popup;
}

}  // namespace

// The shared builder and EndKind are private to this file, so other code reaches each variant
// through these functions.
Popup* BuildLevelSuccessPopup(engine::Transform* parent) {
    return BuildLevelEndPopup(parent, EndKind::Success);
}
Popup* BuildLevelFailedPopup(engine::Transform* parent) {
    return BuildLevelEndPopup(parent, EndKind::Failed);
}
Popup* BuildNewLevelsComingSoonPopup(engine::Transform* parent) {
    return BuildLevelEndPopup(parent, EndKind::ComingSoon);
}

}  // namespace orbit
