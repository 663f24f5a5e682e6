// The level editor scene. Its tools come with the editor work.
#include "engine/core/Engine.h"
#include "game/scenes/Scenes.h"

namespace orbit {

void BuildLevelDesignerScene(engine::Engine& e) {
    e.CreateGameObject("LevelDesignerRoot");
}

}  // namespace orbit
