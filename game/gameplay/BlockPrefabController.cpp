/*
 * Turns the block-type rows into a map of templates in Awake; until then GetBlockPrefab answers
 * with an empty template for any type.
 */
#include "game/gameplay/BlockPrefabController.h"

#include "game/gameplay/BlockController.h"

namespace orbit {

void BlockPrefabController::Awake() {
    // If two rows share a type, the later one wins.
    for (const BlockTypeRow& row : BlockTypes)
        _blockDictionary[row.type] = [&row](engine::Transform* parent) -> BlockController* {
            BlockController* block = row.controller(row, parent);
            if (block) block->BlockType = row.type;  // a block always knows the row it was made from
            return block;
        };
}

BlockTemplate BlockPrefabController::GetBlockPrefab(protocol::BlockType type) const {
    auto it = _blockDictionary.find(type);
    return it == _blockDictionary.end() ? BlockTemplate{} : it->second;
}

}  // namespace orbit
