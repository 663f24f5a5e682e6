/*
 * Builds the parser that turns the bot's arguments into run options. Each option is bound to a
 * field of the caller's struct, so parsing writes straight into it and an option not given leaves
 * the initial value. The struct must therefore stay alive until parsing is done. Whole numbers are
 * bound together with their lowest and highest accepted values.
 */
#include "tools/bot/BotCommandLine.h"

#include <cstdint>
#include <limits>

namespace bot {

namespace {

// One process per job: more than this only makes the machine thrash.
constexpr int kMostJobs = 1024;
constexpr int kMostTurns = 100000000;

}  // namespace

std::unique_ptr<program::CommandLine> BotCommandLine(RunOptions* out) {
    auto cli = std::make_unique<program::CommandLine>(
        "orbit-rush-bot",
        "Plays levels headless with the real game code and prints one row per level; exits non-zero when a "
        "level is not won.");
    CLI::App& app = cli->app();
    program::AddLevelRange(app, "--levels", &out->first, &out->last, "the levels to play (default 1-150)");
    // The upper bound keeps a seed from wrapping: 4294967296 is refused and does not become 0.
    program::AddWholeNumber(app, "--seed", &out->play.seed, 0, std::numeric_limits<std::uint32_t>::max(),
                            "seed of the aim's jitter (default 1)");
    program::AddWholeNumber(app, "--jobs", &out->jobs, 1, kMostJobs, "levels played at once (default 1)");
    program::AddWholeNumber(app, "--max-turns", &out->play.maxTurns, 1, kMostTurns,
                            "turns before a level counts as lost (default 400)");
    app.add_option("--level-dir", out->play.levelDir,
                   "play the level records (Level-N.json) of this folder instead of the shipped ones")
        ->type_name("DIR");
    app.add_flag("--no-second-chance", out->play.noSecondChance,
                 "decline the second chance: a level that needs it counts as not won");
    app.add_flag("--quiet", out->quiet, "no progress lines on standard error");
    app.add_flag("--trace", out->play.trace,
                 "a line per turn on standard error: the aim and every brick standing (cell:hit points)");
    return cli;
}

}  // namespace bot
