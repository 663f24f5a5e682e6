#pragma once
// The block templates, one per kind of behaviour, for the controller column of the block-type
// table (BlockTypes.cpp). Each makes the block's object with the row's collider, adds its
// behaviour component and draws the look that goes with it from the row's sprite, symbol and
// tint. A new block type with a behaviour of its own adds its template here.
#include "engine/core/Transform.h"
#include "game/gameplay/BlockTypeTable.h"

namespace orbit::templates {

// A brick: a soft shadow, the coloured body with a lighter face inside its rim, and its hit
// points on it.
BlockController* BrickBlock(const BlockTypeRow& row, engine::Transform* parent);

// A laser block firing beams across the board when a ball touches it.
enum class Beams { Horizontal, Vertical, Both };
BlockFactory LaserBlock(Beams beams);

// A randomizer block: balls crossing it fly off in a random direction.
BlockController* RandomizerBlock(const BlockTypeRow& row, engine::Transform* parent);

}  // namespace orbit::templates
