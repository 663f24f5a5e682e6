#pragma once
// Plays one level headless with the real game: boots the game on a fresh data directory, sets
// the player's level, opens the gameplay scene and plays turns through the scene's own entry
// points (aim at a point, release), taking the second chance when the ad sandbox offers it
// (unless told not to, when a level that needs it counts as lost).
//
// Aiming, as a decent player would: each turn the bot aims at the most urgent brick, the one with
// the least slack (the volleys it can still take before it reaches the fail band, less the
// volleys its hit points need if every ball of the turn hit it), so a tough brick is worn down
// before it is the lowest. Ties go to the lowest, then the toughest, then the one nearest a side
// wall (a volley into the end of a row rebounds off the wall and runs back along the row). It
// aims at that brick's centre shifted sideways by a random amount of up to a third of a cell
// from the bot's seeded generator. A shot at a point too close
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
    // Turns that began with a brick in the warning band, one turn from losing: how close a won
    // level came to being lost (calibration wants levels won with room to spare).
    int warnedTurns = 0;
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
    // One line per turn on standard error: where the bot aims, and the bricks still standing
    // with their cell and hit points, for finding what a lost level died of.
    bool trace = false;
};

LevelResult PlayLevel(int level, const BotOptions& options);

}  // namespace bot
