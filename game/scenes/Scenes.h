#pragma once
// Builders of the game's scenes, one per file; the app registers them under their names.
namespace engine {
class Engine;
}

namespace orbit {

void BuildMenuScene(engine::Engine& engine);
void BuildGameplayScene(engine::Engine& engine);
void BuildLevelDesignerScene(engine::Engine& engine);

}  // namespace orbit
