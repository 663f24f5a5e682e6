#pragma once
// The component on every block of the board.
#include "engine/core/Component.h"
#include "protocol/LevelDTO.h"

namespace orbit {

using namespace protocol;

class BlockController : public engine::Component {
public:
    protocol::BlockType BlockType = protocol::BlockType::Brick;
    virtual bool IsBrick() const { return false; }
};

}  // namespace orbit
