#pragma once
// Where a level's record comes from: a stored override under "Level-n" wins over the shipped
// resource "Levels/Level-n". Also the numbers of the game that follow from the level number.
#include <optional>
#include <string>

#include "protocol/LevelDTO.h"

namespace orbit {

using namespace protocol;

struct LevelLookupResult {
    std::string text;               // may be empty: no record at all
    std::optional<LevelDTO> level;  // set when the text parsed
    std::string error;              // why there is no level, for the log
    bool fromStore = false;
};

LevelLookupResult LookUpLevel(int levelNumber);
// Stores a record as the override of its level number (the editor's save).
void StoreLevelOverride(int levelNumber, const LevelDTO& level);
std::string LevelStoreKey(int levelNumber);

// n mod 100 small balls of power 1 and n / 100 big balls of power 100.
inline int SmallBallCount(int levelNumber) { return levelNumber % 100; }
inline int BigBallCount(int levelNumber) { return levelNumber / 100; }

}  // namespace orbit
