// The gameplay controllers of the registry: block templates and friends.
#include "engine/core/Engine.h"
#include "game/core/ControllerManager.h"
#include "game/gameplay/BlockPrefabController.h"
#include "game/gameplay/GameplayTemplates.h"
#include "game/scenes/RegistryParts.h"

namespace orbit {

void AddGameplayControllers(engine::Engine&, engine::GameObject& registryObject, ControllerManager& registry) {
    auto* blocks = registryObject.AddComponent<BlockPrefabController>();
    blocks->BlockPrefabs = templates::BlockPrefabs();
    registry.BlockPrefabController = blocks;
}

}  // namespace orbit
