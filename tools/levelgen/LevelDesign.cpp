#include "tools/levelgen/LevelDesign.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace levelgen {

namespace {

// Which block types a level may use: the shapes come first, the special blocks later.
std::vector<BlockType> BrickShapesFor(int level) {
    std::vector<BlockType> shapes{BlockType::Brick};
    if (level >= 4) shapes.insert(shapes.end(), {BlockType::TriBrick1, BlockType::TriBrick2});
    if (level >= 6) shapes.insert(shapes.end(), {BlockType::TriBrick3, BlockType::TriBrick4});
    if (level >= 9) shapes.push_back(BlockType::FullCircleBrick);
    if (level >= 12)
        shapes.insert(shapes.end(), {BlockType::CircleBrick1, BlockType::CircleBrick2,
                                     BlockType::CircleBrick3, BlockType::CircleBrick4});
    return shapes;
}

std::vector<BlockType> SpecialsFor(int level) {
    std::vector<BlockType> specials;
    if (level >= 15) specials.push_back(BlockType::HorizontalLaser);
    if (level >= 20) specials.push_back(BlockType::VerticalLaser);
    if (level >= 25) specials.push_back(BlockType::Randomizer);
    if (level >= 35) specials.push_back(BlockType::FullLaser);
    return specials;
}

// Symmetric patterns read best on a phone: a row is one of a few shapes, mirrored about x = 0.
std::vector<int> RowColumns(std::mt19937& rng, int level) {
    std::vector<int> cols;
    // A handful of balls cannot clear full rows: sparse patterns only.
    const int balls = level % 100 + level / 100;
    const int pattern = balls < 6 && level > 1 ? 1 + static_cast<int>(rng() % 2)
                                               : static_cast<int>(rng() % (level < 10 ? 3 : 6));
    switch (pattern) {
        case 0:
            for (int x = -4; x <= 4; ++x) cols.push_back(x);
            break;  // full row
        case 1:
            for (int x = -4; x <= 4; x += 2) cols.push_back(x);
            break;  // every other
        case 2:
            for (int x = -2; x <= 2; ++x) cols.push_back(x);
            break;  // centre block
        case 3:
            cols = {-4, -3, 3, 4};
            break;  // two wings
        case 4:
            for (int x = -4; x <= 4; ++x)
                if (x != 0) cols.push_back(x);
            break;  // open centre
        default:
            for (int x = -3; x <= 3; x += 2) cols.push_back(x);
            break;  // odd columns
    }
    return cols;
}

}  // namespace

LevelDTO DesignLevel(int level, std::uint32_t seed, const DesignKnobs& knobs) {
    std::mt19937 rng(seed * 2654435761u + static_cast<std::uint32_t>(level) * 40503u);
    LevelDTO out;
    out.level = level;
    out.version = 0;

    // Level 1 is a lesson: one ball, a handful of soft bricks close enough to reach at once.
    if (level == 1) {
        for (int x : {-2, 0, 2}) out.blocks.push_back({x, 2, static_cast<int>(BlockType::Brick), 1});
        for (int x : {-1, 1}) out.blocks.push_back({x, 3, static_cast<int>(BlockType::Brick), 2});
        return out;
    }

    const int layoutLevel = DesignKnobs::LayoutLevel(level);
    // A few short rows while the player has only a handful of balls, then a row more every ten levels.
    const int rows =
        layoutLevel < 10
            ? 1 + layoutLevel / 3
            : std::min(12, 3 + static_cast<int>(std::floor(layoutLevel * knobs.rowsPerTenLevels / 10.0)));
    const auto shapes = BrickShapesFor(level);
    const auto specials = SpecialsFor(level);
    const double typical = std::max(1.0, level * knobs.healthPerPower);
    std::uniform_real_distribution<double> spread(0.5, 1.5);

    std::set<std::pair<int, int>> used;
    // The lowest row starts a few rows up so the first turns have room; the rest stack above it
    // and the ones past row 5 wait above the fold.
    // With only a few balls the first row starts higher up: more turns before it reaches the floor.
    const int balls = level % 100 + level / 100;
    const int firstRow = balls < 10 ? 3 : (level < 20 ? 2 : 1);
    for (int r = 0; r < rows; ++r) {
        const int y = firstRow + r;
        for (int x : RowColumns(rng, level)) {
            if (used.count({x, y})) continue;
            used.insert({x, y});
            BlockDTO b{x, y, static_cast<int>(BlockType::Brick), 0};
            const bool special = !specials.empty() && rng() % 100 < 7;
            if (special) {
                b.type = static_cast<int>(specials[rng() % specials.size()]);
            } else {
                b.type = static_cast<int>(shapes[rng() % shapes.size()]);
                // Higher rows are tougher: they had more turns to be reached.
                const double rowFactor = 1.0 + 0.08 * r;
                b.health = std::max(1, static_cast<int>(std::lround(typical * spread(rng) * rowFactor)));
            }
            out.blocks.push_back(b);
        }
    }
    // Every level needs at least one brick to win.
    bool anyBrick =
        std::any_of(out.blocks.begin(), out.blocks.end(), [](const BlockDTO& b) { return b.health > 0; });
    if (!anyBrick)
        out.blocks.push_back({0, firstRow, static_cast<int>(BlockType::Brick), std::max(1, level)});
    return out;
}

}  // namespace levelgen
