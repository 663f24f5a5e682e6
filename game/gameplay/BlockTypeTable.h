#pragma once
// The block-type table: one row per block type of the level record, holding everything a board
// needs to make that block. The rows are written next to the block templates (game/scenes/
// BlockTypes.cpp) and handed to the board's template registry, BlockPrefabController, which
// only reads them; so gameplay code knows the row's shape without depending on the scenes.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/ShapeRenderer.h"
#include "protocol/LevelDTO.h"

namespace engine {
class Transform;
}

namespace orbit {

class BlockController;
struct BlockTypeRow;

// What the balls meet: the block's collider in its unit cell (before the brick scale).
struct BlockOutline {
    enum class Kind { Box, Circle, Polygon };
    Kind kind = Kind::Box;
    engine::Vec2 size{1, 1};           // Box
    float radius = 0.5f;               // Circle
    std::vector<engine::Vec2> points;  // Polygon
    bool trigger = false;              // passed through (the specials) rather than bounced off
    std::string tag;                   // what a ball touching the block looks for, when it must
};

// What the player sees: the block's sprite, defined in the sprite library under `name`. A brick
// also draws a lighter face inside its coloured rim, defined as `name + "Inset"`.
struct BlockSprite {
    std::string name;
    engine::ShapeSpec body;
    std::optional<engine::ShapeSpec> face;
};

// Makes a fresh block of the row under parent: the object with the row's collider, the behaviour
// component (a brick, a laser firing its beams, a randomizer...) and the look that goes with it.
using BlockFactory = std::function<BlockController*(const BlockTypeRow& row, engine::Transform* parent)>;

struct BlockTypeRow {
    protocol::BlockType type;
    BlockOutline outline;
    BlockSprite sprite;
    BlockFactory controller;
    std::string symbol;  // drawn on a special block; a brick shows its hit points instead
    engine::Color tint;  // a special's disc, glow and symbol; a brick's colour until its band is set
};

using BlockTypeTable = std::span<const BlockTypeRow>;

}  // namespace orbit
