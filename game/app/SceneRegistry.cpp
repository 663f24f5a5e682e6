/*
 * Ties each scene name to the function that builds that scene, so a scene can be opened by name,
 * as the start-up does with the menu.
 */
#include "game/app/SceneRegistry.h"

#include "engine/core/Engine.h"
#include "game/app/StarterScene.h"
#include "game/core/SceneNames.h"
#include "game/scenes/Scenes.h"

namespace orbit {

void RegisterScenes(engine::Engine& engine) {
    engine.RegisterScene(scenes::kStarterScene, BuildStarterScene);
    engine.RegisterScene(scenes::kMenuScene, BuildMenuScene);
    engine.RegisterScene(scenes::kGameplayScene, BuildGameplayScene);
    engine.RegisterScene(scenes::kLevelDesigner, BuildLevelDesignerScene);
}

}  // namespace orbit
