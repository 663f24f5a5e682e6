/*
 * Builds the list of arena badge names and the full-screen update notice with its single button.
 * The two functions share no state: the list takes its length from the default arena table, while
 * the notice gets a canvas of its own under the registry object.
 */
#include "game/scenes/ProfileScenery.h"

#include "engine/core/Engine.h"
#include "game/look/Palette.h"
#include "game/scenes/PopupWidgets.h"
#include "game/scenes/UiBuilders.h"
#include "game/ui/UpdateBlockerUI.h"
#include "protocol/ConfigDTO.h"

namespace orbit {

using namespace protocol;

std::vector<std::string> RankBadgeSprites() {
    std::vector<std::string> sprites;
    const std::size_t arenas = DefaultArenaConfigs().size();
    // Numbering starts at 1 while the list starts at 0, so the name at index 2 is rank-badge-3. An
    // empty arena table gives an empty list.
    for (std::size_t k = 1; k <= arenas; ++k) sprites.push_back("rank-badge-" + std::to_string(k));
    return sprites;
}

engine::GameObject* BuildUpdateBlocker(engine::Engine& e, engine::Transform* registryTransform) {
    // Above the popups, below the scene-change overlay.
    engine::Canvas* canvas =
        ui::MakeCanvas(e, "UpdateBlockerCanvas", 90, palette::kReferenceResolution, registryTransform);
    engine::Image* panel =
        ui::MakeFullScreenImage(e, "UpdateBlocker", canvas->transform(), palette::kBackground);
    auto* message = ui::MakeText(
        e, "UpdateBlockerText", panel->transform(), {900, 400},
        "A new version of Orbit Rush is out.\nPlease update the game to keep playing.", 52, {0, 120});
    message->bold = true;
    auto* blocker = panel->gameObject()->AddComponent<UpdateBlockerUI>();
    ui::MakeTextButton(e, "UpdateBlockerButton", panel->transform(), {560, 170}, {0, -200}, "UPDATE",
                       palette::kAccent, [blocker] { blocker->OnUpdateButtonClicked(); });
    // Only the panel is switched off, not its canvas. The caller gets this same panel, and
    // activating it is enough to show the text and the button.
    panel->gameObject()->SetActive(false);
    return panel->gameObject();
}

}  // namespace orbit
