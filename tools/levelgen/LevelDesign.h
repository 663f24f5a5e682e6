#pragma once
// The shipped levels' design rules: one deterministic function from a level number (and the
// generator's seed) to a level record. Difficulty rises with the level: more rows, more hit
// points per brick (with the ball power n), more rows waiting above the fold, and the special
// blocks arriving one by one.
//
// The colour bands tell the player which bricks are tough (green up to n hit points, purple up to
// 2n, red above), so the hit points are dealt out by band, in shares that grow with the level:
// from level 10 on some bricks are purple (8% rising to 18% by level 150), from level 20 on some
// are red (3% rising to 12%). The tough ones stay out of the lowest row (the two lowest of a
// tall stack), which would reach the floor before the balls wear them down, and off the side
// walls, where only one side of a brick takes hits. Lasers stand beside the tough
// bricks they help with, randomizers low in the open where the balls pass. Calibration never
// changes the shares: it softens the green bricks and the tough bricks' excess over their band's
// floor, and, where that is not enough, thins out the rows.
#include <algorithm>
#include <cstdint>

#include "protocol/LevelDTO.h"

namespace levelgen {

using namespace protocol;

struct DesignKnobs {
    // Toughness: the top of a green brick's hit points relative to the level's ball power n
    // (clamped to n, so a green brick stays green), and, below 0.5, the share of purple and red
    // bricks shrinks with it (never to none: the bands are always shown).
    double healthPerPower = 1.0;
    // Extra rows for every ten levels.
    double rowsPerTenLevels = 1.0;
    // The share of the designed rows that the level keeps (at least one), and from level 100 on,
    // where the stack must stay tall for the turns, the share of each row's bricks: calibration's
    // last resort for a level that is too hard even with the softest bricks.
    double rowShare = 1.0;
    // The designed shares of purple and red bricks among a level's bricks: none before level 10
    // (purple) and 20 (red), then rising evenly to level 150.
    static double PurpleShare(int level) {
        return level < 10 ? 0.0 : 0.08 + 0.10 * std::min(1.0, (level - 10) / 140.0);
    }
    static double RedShare(int level) {
        return level < 20 ? 0.0 : 0.03 + 0.09 * std::min(1.0, (level - 20) / 130.0);
    }
    // Levels from 100 on have one big ball of 100 power plus n mod 100 small ones. The big ball
    // breaks a green brick in one hit but is still only one ball, so a turn brings only as many
    // hits as level n mod 100 + 1 has: the rows hold only as many bricks as that many balls can
    // reach (BricksPerRow), while the board keeps a tall stack of rows coming down, like that
    // of level LayoutLevel, so that the level takes its turns: level 100 is stacked like level
    // 60, level 150 like level 100, with a brick or two a row on level 100.
    static int LayoutLevel(int level) { return level < 100 ? level : 60 + (level - 100) * 4 / 5; }
    // The most bricks in a row; 9 (the board's width) before level 100.
    static int BricksPerRow(int level) { return level < 100 ? 9 : std::min(9, 1 + (level % 100 + 1) / 6); }
};

LevelDTO DesignLevel(int level, std::uint32_t seed, const DesignKnobs& knobs = {});

}  // namespace levelgen
