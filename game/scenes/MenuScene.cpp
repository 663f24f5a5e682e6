// The menu scene. Its buttons, top bar and ring come with the menu work; for now it is an
// empty scene the start-up can open.
#include "engine/core/Engine.h"
#include "game/scenes/Palette.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/UiBuilders.h"

namespace orbit {

void BuildMenuScene(engine::Engine& e) {
    engine::Canvas* canvas = ui::MakeCanvas(e, "MenuCanvas", 0, palette::kReferenceResolution);
    ui::MakeFullScreenImage(e, "MenuBackground", canvas->transform(), palette::kBackground);
}

}  // namespace orbit
