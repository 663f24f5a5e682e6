// The gameplay controllers of the registry: the block templates, one per row of the block-type
// table, and friends.
#include "engine/core/Engine.h"
#include "game/core/ControllerManager.h"
#include "game/gameplay/BlockPrefabController.h"
#include "game/scenes/GameplayTemplates.h"
#include "game/scenes/RegistryParts.h"

namespace orbit {

void AddGameplayControllers(engine::Engine&, engine::GameObject& registryObject,
                            ControllerManager& registry) {
    auto* blocks = registryObject.AddComponent<BlockPrefabController>();
    blocks->BlockTypes = templates::BlockTypes();
    registry.BlockPrefabController = blocks;
}

}  // namespace orbit
