#pragma once
// The block templates, one per block type, looked up by type when a board or the editor is
// built. A template makes a fresh block object under the given parent.
#include <functional>
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "game/gameplay/dto/LevelDTO.h"

namespace orbit {

class BlockController;

using BlockTemplate = std::function<BlockController*(engine::Transform* parent)>;

struct BlockPrefab {
    ::BlockType type;
    BlockTemplate make;
};

class BlockPrefabController : public engine::Component {
public:
    std::vector<BlockPrefab> BlockPrefabs;  // scene configuration of the registry

    void Awake() override;
    // Empty when the type has no template.
    BlockTemplate GetBlockPrefab(::BlockType type) const;

private:
    std::map<::BlockType, BlockTemplate> _blockDictionary;
};

}  // namespace orbit
