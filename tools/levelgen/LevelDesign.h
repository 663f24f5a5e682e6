#pragma once
// The shipped levels' design rules: one deterministic function from a level number (and the
// generator's seed) to a level record. Difficulty rises with the level: more rows, more hit
// points per brick (with the ball power n), more rows waiting above the fold, and the special
// blocks arriving one by one.
#include <algorithm>
#include <cstdint>

#include "protocol/LevelDTO.h"

namespace levelgen {

using namespace protocol;

struct DesignKnobs {
    // Hit points of a typical brick relative to the level's ball power n.
    double healthPerPower = 1.0;
    // Extra rows for every ten levels.
    double rowsPerTenLevels = 1.0;
    // Levels from 100 on have far fewer balls (one big ball counts as 100 power but hits like a
    // few small ones), so their board is laid out like that of a level with about twice as
    // many small balls: level 100 (one ball) like level 3, level 150 (51 balls) like level 102.
    static int LayoutLevel(int level) { return level < 100 ? level : std::max(3, 2 * (level - 100) + 2); }
};

LevelDTO DesignLevel(int level, std::uint32_t seed, const DesignKnobs& knobs = {});

}  // namespace levelgen
