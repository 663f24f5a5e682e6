#include "tools/levelgen/LevelDesign.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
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
    const int designedRows =
        layoutLevel < 10
            ? 1 + layoutLevel / 3
            : std::min(12, 3 + static_cast<int>(std::floor(layoutLevel * knobs.rowsPerTenLevels / 10.0)));
    // Calibration's thinning: below level 100 the level keeps fewer rows; from 100 on it keeps
    // its tall stack, and so its turns, with fewer bricks in each row.
    const double thinning = std::clamp(knobs.rowShare, 0.0, 1.0);
    const int rows =
        level < 100 ? std::max(1, static_cast<int>(std::lround(designedRows * thinning))) : designedRows;
    const auto shapes = BrickShapesFor(level);
    const auto specials = SpecialsFor(level);
    // The colour bands: green up to n, purple up to 2n, red above (n is the level's power).
    const int n = level;
    const double toughness = std::max(0.01, knobs.healthPerPower);
    const double greenTop = std::min(1.0, toughness);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto greenHealth = [&](int r) {
        // Higher rows are tougher: they had more turns to be reached.
        const double rowFactor = 1.0 + 0.08 * r;
        const double hp = n * greenTop * (0.45 + 0.55 * unit(rng)) * rowFactor;
        return std::clamp(static_cast<int>(std::lround(hp)), 1, n);
    };
    // Just over their band's floor, more so the tougher the level is calibrated.
    const double toughSpread = 0.25 * n * std::min(1.0, toughness / 0.5);
    auto purpleHealth = [&] { return n + 1 + static_cast<int>(std::floor(toughSpread * unit(rng))); };
    auto redHealth = [&] { return 2 * n + 1 + static_cast<int>(std::floor(toughSpread * unit(rng))); };

    // The lowest row starts a few rows up so the first turns have room; the rest stack above it
    // and the ones past row 5 wait above the fold.
    // With only a few balls the first row starts higher up: more turns before it reaches the floor.
    const int balls = level % 100 + level / 100;
    const int firstRow = balls < 10 ? 3 : (layoutLevel < 20 ? 2 : 1);
    std::set<std::pair<int, int>> used;
    std::vector<std::size_t> bricks;  // indexes into out.blocks
    std::vector<int> brickRow;        // the row index of each of them
    std::vector<double> toughKey;     // their draw for the tough bands: the highest turn red, then purple
    for (int r = 0; r < rows; ++r) {
        const int y = firstRow + r;
        std::vector<int> columns = RowColumns(rng, level);
        // A row of a big-ball level holds only what its few balls reach: columns kept evenly
        // across the pattern, so the row stays spread over the board.
        const int most =
            level < 100
                ? DesignKnobs::BricksPerRow(level)
                : std::max(1, static_cast<int>(std::lround(DesignKnobs::BricksPerRow(level) * thinning)));
        if (static_cast<int>(columns.size()) > most) {
            std::vector<int> kept;
            const std::size_t offset = rng() % columns.size();
            for (int k = 0; k < most; ++k)
                kept.push_back(columns[(offset + k * columns.size() / most) % columns.size()]);
            columns = kept;
        }
        for (int x : columns) {
            if (used.count({x, y})) continue;
            used.insert({x, y});
            bricks.push_back(out.blocks.size());
            brickRow.push_back(r);
            // Drawn evenly over the board, but above the lowest row of any stack (the two lowest
            // of a tall one) and off the side walls. A tough brick needs more volleys than one
            // turn brings, and the bot's traces of lost levels show where it dies: low in a short
            // stack it reaches the warning row with more hit points than a volley has balls,
            // and against a wall only one side of it takes hits.
            const bool highEnough = rows >= 4 ? r >= 2 : (rows < 2 || r >= 1);
            toughKey.push_back(unit(rng) + (highEnough ? 2.0 : 0.0) + (std::abs(x) < 4 ? 1.0 : 0.0));
            out.blocks.push_back({x, y, static_cast<int>(shapes[rng() % shapes.size()]), 0});
        }
    }
    // Every level needs at least one brick to win.
    if (bricks.empty()) {
        bricks.push_back(out.blocks.size());
        brickRow.push_back(0);
        toughKey.push_back(0.0);
        out.blocks.push_back({0, firstRow, static_cast<int>(BlockType::Brick), 0});
    }
    // The tough bands by count, not by luck of the draw: each band the level shows holds its
    // designed share (at least one brick), and one green brick always stays.
    const int total = static_cast<int>(bricks.size());
    const int reds =
        level < 20 ? 0 : std::max(1, static_cast<int>(std::lround(DesignKnobs::RedShare(level) * total)));
    const int purples =
        level < 10 ? 0 : std::max(1, static_cast<int>(std::lround(DesignKnobs::PurpleShare(level) * total)));
    const int redsShown = std::min(reds, total - 1);
    const int purplesShown = std::min(purples, total - 1 - redsShown);
    std::vector<std::size_t> order(bricks.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return toughKey[a] > toughKey[b]; });
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t i = order[k];
        BlockDTO& b = out.blocks[bricks[i]];
        if (static_cast<int>(k) < redsShown)
            b.health = redHealth();
        else if (static_cast<int>(k) < redsShown + purplesShown)
            b.health = purpleHealth();
        else
            b.health = greenHealth(brickRow[i]);
    }
    auto band = [&](const BlockDTO& b) { return b.health > 2 * n ? 2 : (b.health > n ? 1 : 0); };

    // Special blocks where they matter: a horizontal laser in a tough brick's row, a vertical one
    // in its column below it, a full laser beside it, a randomizer low in the open in front of
    // the board.
    if (!specials.empty()) {
        std::vector<std::size_t> tough;
        for (std::size_t i : bricks)
            if (band(out.blocks[i]) > 0) tough.push_back(i);
        if (tough.empty()) tough = bricks;
        const int count =
            std::max(1, static_cast<int>(std::lround(0.07 * static_cast<double>(bricks.size()))));
        auto freeCell = [&](int x, int y) {
            return x >= -4 && x <= 4 && y >= firstRow - 1 && !used.count({x, y});
        };
        for (int k = 0; k < count; ++k) {
            const BlockType type = specials[rng() % specials.size()];
            const BlockDTO target = out.blocks[tough[rng() % tough.size()]];
            std::vector<std::pair<int, int>> cells;
            switch (type) {
                case BlockType::HorizontalLaser:
                    for (int d = 1; d <= 8; ++d)
                        for (int x : {target.x - d, target.x + d})
                            if (freeCell(x, target.y)) cells.push_back({x, target.y});
                    break;
                case BlockType::VerticalLaser:
                    for (int y = target.y - 1; y >= firstRow - 1; --y)
                        if (freeCell(target.x, y)) cells.push_back({target.x, y});
                    break;
                case BlockType::FullLaser:
                    for (int dy : {-1, 1, 0})
                        for (int dx : {-1, 1, 0})
                            if (freeCell(target.x + dx, target.y + dy))
                                cells.push_back({target.x + dx, target.y + dy});
                    break;
                default:  // randomizer
                    for (int y = firstRow - 1; y <= firstRow + 1; ++y)
                        for (int x = -3; x <= 3; ++x)
                            if (freeCell(x, y)) cells.push_back({x, y});
                    if (!cells.empty()) cells = {cells[rng() % cells.size()]};
                    break;
            }
            if (cells.empty()) continue;
            // The nearest free cell: the laser reaches the brick at once.
            const auto [x, y] = cells.front();
            used.insert({x, y});
            out.blocks.push_back({x, y, static_cast<int>(type), 0});
        }
    }
    return out;
}

}  // namespace levelgen
