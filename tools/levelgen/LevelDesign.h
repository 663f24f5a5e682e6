#pragma once
// The shipped levels' design rules: one deterministic function from a level number (and the
// generator's seed) to a level record. Difficulty rises with the level: more rows, more hit
// points per brick (with the ball power n), more rows waiting above the fold, and the special
// blocks arriving one by one.
//
// The colour bands tell the player which bricks are tough (green up to n hit points, purple up to
// 2n, red above), so the hit points are dealt out by band: from level 10 on some bricks are
// purple, from level 20 on a few are red, and the tough ones stand in the upper rows, which have
// the most turns before they reach the floor. Lasers stand beside the tough bricks they help
// with, randomizers low in the open where the balls pass.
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
