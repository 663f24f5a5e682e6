#pragma once
// Plays one level headless with the real game: boots the game on a fresh data directory, sets
// the player's level, opens the gameplay scene and plays turns through the scene's own entry
// points (aim at a point, release), taking the second chance when the ad sandbox offers it
// (unless told not to, when a level that needs it counts as lost).
//
// Aiming: each turn the bot aims at the brick that stands lowest (the one closest to the fail
// line; ties go to the one with the most points), at its centre shifted sideways by a random
// amount of up to a third of a cell from the bot's seeded generator. A shot at a point too close
// to the horizontal (under 12°) is raised to 12° so the balls climb into the board.
#include <cstdint>
#include <string>

namespace bot {

struct LevelResult {
    int level = 0;
    bool won = false;
    int turns = 0;
    int ballsShot = 0;
    double gameSeconds = 0;
    double realMs = 0;
    bool revived = false;
    std::string note;  // why it ended when not won
};

struct BotOptions {
    std::uint32_t seed = 1;
    int maxTurns = 400;
    double frameSeconds = 1.0 / 30.0;
    // A folder of level records (Level-n.json) to play instead of the shipped ones; the bot
    // stores the record as the device's override of that level, as the editor would.
    std::string levelDir;
    // Decline the second chance: a level that would need it counts as not won.
    bool noSecondChance = false;
};

LevelResult PlayLevel(int level, const BotOptions& options);

}  // namespace bot
