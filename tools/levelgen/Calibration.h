#pragma once
// The calibration table that scripts/calibrate-levels writes and levelgen reads
// (tools/levelgen/calibration.txt): one "level toughness [row share]" line per level, the hit
// points per unit of ball power and the share of the designed rows that the bot measured for it.
// A missing row share keeps every row.
#include <istream>
#include <map>
#include <string>

namespace levelgen {

struct LevelCalibration {
    double healthPerPower = 1.0;
    double rowShare = 1.0;
};

// Reads the table; on a malformed line returns false and names the line in *error.
bool ReadCalibration(std::istream& in, std::map<int, LevelCalibration>* out, std::string* error);

}  // namespace levelgen
