#pragma once
// The block templates for the controller column of the block-type table (BlockTypes.cpp). Each
// makes the block's object with the row's collider, adds its behaviour component and draws the
// look that goes with it from the row's sprite, symbol and tint.
//
// A new special block whose controller only needs its disc (a `SpriteRenderer` it fades) takes
// SpecialBlock<ItsController> in its row; one that needs settings of its own, like the lasers'
// beams, gets a template here.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/gameplay/BlockTypeTable.h"

namespace engine {
class SpriteRenderer;
}

namespace orbit::templates {

// A brick: a soft shadow, the coloured body with a lighter face inside its rim, and its hit
// points on it.
BlockController* BrickBlock(const BlockTypeRow& row, engine::Transform* parent);

// The parts every special block is made of.
// The block's object on the block layer at the brick scale, tagged and with its collider as the
// row's outline says.
engine::GameObject* NewBlock(const BlockTypeRow& row, engine::Transform* parent, const char* name);
// A special block's look: a glowing disc with the row's symbol; the symbol and the glow fade with
// the disc when the block goes. Returns the disc, which the controller fades.
engine::SpriteRenderer* DrawSpecial(const BlockTypeRow& row, engine::GameObject* block);

// A special block with `Controller` as its behaviour.
template <class Controller>
BlockController* SpecialBlock(const BlockTypeRow& row, engine::Transform* parent) {
    engine::GameObject* go = NewBlock(row, parent, "Special");
    auto* block = go->AddComponent<Controller>();
    block->SpriteRenderer = DrawSpecial(row, go);
    return block;
}

// A laser block firing beams across the board when a ball touches it.
enum class Beams { Horizontal, Vertical, Both };
BlockFactory LaserBlock(Beams beams);

// A randomizer block: balls crossing it fly off in a random direction.
BlockController* RandomizerBlock(const BlockTypeRow& row, engine::Transform* parent);

}  // namespace orbit::templates
