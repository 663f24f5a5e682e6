#pragma once
// The level generator's command line:
//
//   levelgen [--out DIR] [--seed N] [--levels A-B] [--health-per-power X] [--calibration FILE]
#include <cstdint>
#include <memory>
#include <string>

#include "program/CommandLine.h"
#include "tools/levelgen/LevelDesign.h"

namespace levelgen {

struct RunOptions {
    std::string out = "resources/Levels";
    std::uint32_t seed = 20261222;
    int first = 1, last = 150;
    DesignKnobs knobs;
    // One "level toughness [row share]" line per level: the hit points per unit of ball power and
    // the share of the designed rows that the bot measured for that level (scripts/calibrate-levels
    // writes it; a missing row share keeps every row). Empty: none.
    std::string calibration;
};

// The level generator's command line, filling *out as it parses.
std::unique_ptr<program::CommandLine> LevelgenCommandLine(RunOptions* out);

}  // namespace levelgen
