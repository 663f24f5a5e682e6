#pragma once
// The shipped levels' design rules: one deterministic function from a level number (and the
// generator's seed) to a level record. Difficulty rises with the level: more rows, more hit
// points per brick (with the ball power n), more rows waiting above the fold, and the special
// blocks arriving one by one.
#include <cstdint>

#include "game/gameplay/dto/LevelDTO.h"

namespace levelgen {

struct DesignKnobs {
    // Hit points of a typical brick relative to the level's ball power n.
    double healthPerPower = 1.0;
    // Extra rows for every ten levels.
    double rowsPerTenLevels = 1.0;
};

LevelDTO DesignLevel(int level, std::uint32_t seed, const DesignKnobs& knobs = {});

}  // namespace levelgen
