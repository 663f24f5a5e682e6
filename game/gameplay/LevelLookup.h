#pragma once
// Where a level's record comes from: a stored override under "Level-n" wins over the shipped
// resource "Levels/Level-n". Also the numbers of the game that follow from the level number.
#include <string>

#include "engine/core/Result.h"
#include "protocol/LevelDTO.h"

namespace orbit {

using namespace protocol;

// The level's record, or why there is none (no record at all, or one that does not parse), for the log.
engine::Result<LevelDTO> LookUpLevel(int levelNumber);
// Stores a record as the override of its level number (the editor's save).
void StoreLevelOverride(int levelNumber, const LevelDTO& level);
std::string LevelStoreKey(int levelNumber);

// n mod 100 small balls of power 1 and n / 100 big balls of power 100.
inline int SmallBallCount(int levelNumber) {
    return levelNumber % 100;
}
inline int BigBallCount(int levelNumber) {
    return levelNumber / 100;
}

}  // namespace orbit
