#pragma once
// The block templates, one per block type, looked up by type when a board or the editor is
// built. They come from the rows of the block-type table; a template makes a fresh block object
// under the given parent.
#include <functional>
#include <map>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "game/gameplay/BlockTypeTable.h"
#include "protocol/LevelDTO.h"

namespace orbit {

using namespace protocol;

class BlockController;

using BlockTemplate = std::function<BlockController*(engine::Transform* parent)>;

class BlockPrefabController : public engine::Component {
public:
    // Scene configuration of the registry; the rows must outlive it (the table is made once).
    BlockTypeTable BlockTypes;

    void Awake() override;
    // Empty when the type has no template.
    BlockTemplate GetBlockPrefab(protocol::BlockType type) const;

private:
    std::map<protocol::BlockType, BlockTemplate> _blockDictionary;
};

}  // namespace orbit
