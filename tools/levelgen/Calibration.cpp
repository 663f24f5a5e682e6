/*
 * Parses the calibration table line by line into a map keyed by level, stopping at the first
 * malformed line. Entries read before that line stay in the map, and a repeated level keeps its
 * last entry.
 */
#include "tools/levelgen/Calibration.h"

#include <sstream>

namespace levelgen {

bool ReadCalibration(std::istream& in, std::map<int, LevelCalibration>* out, std::string* error) {
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::istringstream fields(line);
        int level = 0;
        LevelCalibration c;
        std::string rest;
        const bool read = static_cast<bool>(fields >> level >> c.healthPerPower);
        if (read && !(fields >> c.rowShare)) {
            // No third field, or one that is not a number: the latter is caught just below.
            fields.clear();
            // The failed read has overwritten the share, so the default is put back: "12 0.8"
            // keeps every row.
            c.rowShare = 1.0;
        }
        // Any leftover word makes the line malformed.
        if (!read || (fields >> rest) || level < 1 || !(c.healthPerPower > 0) || !(c.rowShare > 0) ||
            c.rowShare > 1) {
            *error = "calibration line " + std::to_string(number) +
                     " is not \"level toughness [row share]\" (a level from 1, a toughness above 0, a row "
                     "share above 0 and at most 1)";
            return false;
        }
        (*out)[level] = c;
    }
    return true;
}

}  // namespace levelgen
