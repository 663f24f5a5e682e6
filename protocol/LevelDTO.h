#pragma once
// The level record: a board of blocks on the grid, as shipped, edited and uploaded.
// Header-only so that the backend can check uploaded levels with the very same record.
#include <cstdint>
#include <vector>

namespace protocol {

enum class BlockType : std::int32_t {
    Empty = -1,  // the editor's eraser; never stored
    Brick = 0,
    TriBrick1 = 1,
    TriBrick2 = 2,
    TriBrick3 = 3,
    TriBrick4 = 4,
    HorizontalLaser = 5,
    VerticalLaser = 6,
    FullLaser = 7,
    Randomizer = 8,
    CircleBrick1 = 9,
    CircleBrick2 = 10,
    CircleBrick3 = 11,
    CircleBrick4 = 12,
    FullCircleBrick = 13,
};

struct BlockDTO {
    std::int32_t x = 0;       // column, 0 is the centre, negative to the left
    std::int32_t y = 0;       // row, growing upward
    std::int32_t type = 0;    // a BlockType value
    std::int32_t health = 0;  // hit points for bricks, 0 for other blocks

    BlockType GetBlockType() const { return static_cast<BlockType>(type); }

    template <class V>
    void Visit(V& v) {
        v("x", x);
        v("y", y);
        v("type", type);
        v("health", health);
    }
};

struct LevelDTO {
    std::int32_t level = 0;
    std::int32_t version = 0;
    std::vector<BlockDTO> blocks;

    template <class V>
    void Visit(V& v) {
        v("level", level);
        v("version", version);
        v("blocks", blocks);
    }
};

}  // namespace protocol
