#include "game/gameplay/BlockPrefabController.h"

namespace orbit {

void BlockPrefabController::Awake() {
    for (const auto& prefab : BlockPrefabs) _blockDictionary[prefab.type] = prefab.make;
}

BlockTemplate BlockPrefabController::GetBlockPrefab(protocol::BlockType type) const {
    auto it = _blockDictionary.find(type);
    return it == _blockDictionary.end() ? BlockTemplate{} : it->second;
}

}  // namespace orbit
