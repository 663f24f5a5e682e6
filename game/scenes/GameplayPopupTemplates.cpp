// Templates of the gameplay scene's popups: level success, level failed, new levels coming
// soon, pause, and the coming-soon popup (a pause popup without a close action).
#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"
#include "game/gameplay/LevelEndPopup.h"
#include "game/gameplay/PauseGamePopup.h"
#include "game/look/Palette.h"
#include "game/scenes/PopupWidgets.h"
#include "game/scenes/RegistryParts.h"
#include "game/scenes/UiBuilders.h"
#include "game/ui/PopupController.h"

namespace orbit {

namespace {

// Supplies the popup controller with five callables that build a panel on demand. Two factories
// cover all five: one takes an end kind, the other a flag, and each returns a lambda that
// remembers its choice. When a lambda runs, it creates the panel under the parent it is given,
// adds the popup component, and wires the buttons to that component's handlers.
enum class EndKind { Success, Failed, ComingSoon };

// The kind is captured by value because the lambda outlives this call. The parent must sit on a
// game object, since the engine is taken from there.
PopupTemplate LevelEndTemplate(EndKind kind) {
    return [kind](engine::Transform* parent) -> Popup* {
        engine::Engine& e = parent->gameObject()->engine();
        const char* name = kind == EndKind::Success  ? "LevelSuccessPopup"
                           : kind == EndKind::Failed ? "LevelFailedPopup"
                                                      : "NewLevelsComingSoonPopup";
        engine::GameObject* root = ui::MakePopupPanel(e, name, parent, {900, 1100});
        auto* popup = root->AddComponent<LevelEndPopup>();
        engine::Transform* t = root->transform();
        // Only the success panel fills LevelClearText; the other two kinds leave the field as the
        // component initialises it.
        if (kind == EndKind::Success) {
            popup->LevelClearText = ui::MakeText(e, "LevelClearText", t, {800, 260}, "LEVEL\nCLEAR", 96, {0, 330});
            popup->LevelClearText->bold = true;
            popup->LevelClearText->color = palette::kAccent;
        } else if (kind == EndKind::Failed) {
            ui::MakeText(e, "LevelFailedTitle", t, {800, 160}, "OUT OF ROOM", 88, {0, 350})->bold = true;
            ui::MakeText(e, "LevelFailedMessage", t, {800, 120}, "The bricks reached the floor", 48, {0, 220});
        } else {
            ui::MakeText(e, "ComingSoonTitle", t, {800, 160}, "YOU MADE IT!", 88, {0, 350})->bold = true;
            ui::MakeText(e, "ComingSoonMessage", t, {800, 160}, "New levels are coming soon", 48, {0, 210});
        }
        const char* mainLabel = kind == EndKind::Success ? "NEXT" : kind == EndKind::Failed ? "RETRY" : "PLAY AGAIN";
        // Success moves on through the next handler, while the other two kinds share the replay
        // handler. The last-level panel therefore shows PLAY AGAIN on an object named
        // ReplayButton, and only its label differs from RETRY.
        if (kind == EndKind::Success)
            ui::MakeTextButton(e, "NextButton", t, {600, 170}, {0, -20}, mainLabel, palette::kAccent,
                               [popup] { popup->OnNextButtonClicked(); });
        else
            ui::MakeTextButton(e, "ReplayButton", t, {600, 170}, {0, -20}, mainLabel, palette::kAccent,
                               [popup] { popup->OnReplayButtonClicked(); });
        ui::MakeTextButton(e, "HomeButton", t, {460, 130}, {0, -300}, "HOME", palette::kPanelDark,
                           [popup] { popup->OnHomeButtonClicked(); });
        return popup;
    };
}

// One component type serves both forms; the flag changes the panel's name, its title and which
// buttons are made.
PopupTemplate PauseTemplate(bool comingSoon) {
    return [comingSoon](engine::Transform* parent) -> Popup* {
        engine::Engine& e = parent->gameObject()->engine();
        engine::GameObject* root =
            ui::MakePopupPanel(e, comingSoon ? "ComingSoonPopup" : "PauseGamePopup", parent, {900, 1100});
        auto* popup = root->AddComponent<PauseGamePopup>();
        engine::Transform* t = root->transform();
        ui::MakeText(e, "PauseTitle", t, {800, 160}, comingSoon ? "COMING SOON" : "PAUSED", 92, {0, 360})->bold = true;
        // The three buttons are spaced by their own heights: CONTINUE spans 35 to 205, RESTART
        // -165 to -15 and HOME -355 to -205, so the gaps are 50 and 40.
        if (!comingSoon) {
            ui::MakeTextButton(e, "ContinueButton", t, {600, 170}, {0, 120}, "CONTINUE", palette::kAccent,
                               [popup] { popup->OnCloseButtonClicked(); });
            ui::MakeTextButton(e, "ReplayButton", t, {600, 150}, {0, -90}, "RESTART", palette::kPanelDark,
                               [popup] { popup->OnReplayButtonClicked(); });
            ui::MakeTextButton(e, "HomeButton", t, {600, 150}, {0, -280}, "HOME", palette::kPanelDark,
                               [popup] { popup->OnHomeButtonClicked(); });
        } else {
            ui::MakeText(e, "ComingSoonMessage", t, {800, 160}, "The shop opens in a later update", 48, {0, 180});
            // OK calls the same handler as CONTINUE in the pause form, so a change to that handler
            // affects both panels.
            ui::MakeTextButton(e, "CloseButton", t, {460, 150}, {0, -200}, "OK", palette::kAccent,
                               [popup] { popup->OnCloseButtonClicked(); });
        }
        return popup;
    };
}

}  // namespace

// No panel is created here. Each field gets its own callable, and every call of one builds a fresh
// panel, so pointers from an earlier panel must not be reused for a later one.
void InstallGameplayPopupTemplates(engine::Engine&, PopupController& popups) {
    popups.LevelSuccessPopup = LevelEndTemplate(EndKind::Success);
    popups.LevelFailedPopup = LevelEndTemplate(EndKind::Failed);
    popups.NewLevelsComingSoonPopup = LevelEndTemplate(EndKind::ComingSoon);
    popups.PauseGamePopup = PauseTemplate(false);
    popups.ComingSoonPopup = PauseTemplate(true);
}

}  // namespace orbit
