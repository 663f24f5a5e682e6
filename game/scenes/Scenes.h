#pragma once
// Registers the builders of every scene of the game with the engine.
namespace engine {
class Engine;
}

namespace orbit {

void RegisterScenes(engine::Engine& engine);

// Builders, one per scene (each in its own file).
void BuildStarterScene(engine::Engine& engine);
void BuildMenuScene(engine::Engine& engine);
void BuildGameplayScene(engine::Engine& engine);
void BuildLevelDesignerScene(engine::Engine& engine);

}  // namespace orbit
