#pragma once
// The component on every block of the board.
#include "engine/core/Component.h"
#include "game/gameplay/dto/LevelDTO.h"

namespace orbit {

class BlockController : public engine::Component {
public:
    ::BlockType BlockType = ::BlockType::Brick;
    virtual bool IsBrick() const { return false; }
};

}  // namespace orbit
