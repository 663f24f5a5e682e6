#pragma once
// The block templates, one per block type, looked up by type when a board or the editor is
// built. A template makes a fresh block object under the given parent.
#include <functional>
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "protocol/LevelDTO.h"

namespace orbit {

using namespace protocol;

class BlockController;

using BlockTemplate = std::function<BlockController*(engine::Transform* parent)>;

struct BlockPrefab {
    protocol::BlockType type;
    BlockTemplate make;
};

class BlockPrefabController : public engine::Component {
public:
    std::vector<BlockPrefab> BlockPrefabs;  // scene configuration of the registry

    void Awake() override;
    // Empty when the type has no template.
    BlockTemplate GetBlockPrefab(protocol::BlockType type) const;

private:
    std::map<protocol::BlockType, BlockTemplate> _blockDictionary;
};

}  // namespace orbit
