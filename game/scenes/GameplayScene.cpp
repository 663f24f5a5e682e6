// The gameplay scene. The board, balls and HUD come with the gameplay work.
#include "engine/core/Engine.h"
#include "game/scenes/Scenes.h"

namespace orbit {

void BuildGameplayScene(engine::Engine& e) { e.CreateGameObject("GameplayRoot"); }

}  // namespace orbit
