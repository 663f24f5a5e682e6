// orbit-rush-bot: plays levels headless with the real game code and prints one row per level.
// Exits non-zero when a level is not won. Its command line is in BotCommandLine.h.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "tools/bot/BotCommandLine.h"
#include "tools/bot/BotPlayer.h"
#include "tools/bot/LevelRunner.h"

// Turns the parsed options into a list of levels, hands it to the runner with two hooks, and sums
// up what comes back. The play hook runs in the child processes, while the result hook prints a
// row in the parent as each level ends, so rows come in finishing order. The summary lists lost
// levels in level order, since the runner sorts its results. Its play time adds up the levels' own
// times, so with several jobs it can exceed the time that passed.
int main(int argc, char** argv) {
    bot::RunOptions args;
    if (auto status = bot::BotCommandLine(&args)->Parse(argc, argv)) return *status;
    engine::Log::SetStderrEnabled(false);
    const bot::BotOptions& options = args.play;

    std::vector<int> levels;
    for (int l = args.first; l <= args.last; ++l) levels.push_back(l);
    std::printf("%-6s %-4s %6s %7s %10s %10s %s\n", "level", "won", "turns", "balls", "game_s", "real_ms",
                "note");
    bot::RunnerHooks hooks;
    hooks.play = [&](int level) { return bot::PlayLevel(level, options); };
    hooks.onResult = [&](const bot::LevelResult& r, std::size_t done, std::size_t total) {
        const std::string warned = r.warnedTurns ? "warned " + std::to_string(r.warnedTurns) + " " : "";
        std::printf("%-6d %-4s %6d %7d %10.1f %10.0f %s%s%s\n", r.level, r.won ? "yes" : "NO", r.turns,
                    r.ballsShot, r.gameSeconds, r.realMs, r.revived ? "revived " : "", warned.c_str(),
                    r.note.c_str());
        // Progress goes to standard error, which keeps standard output to the table and summary.
        if (!args.quiet) std::fprintf(stderr, "progress: %zu/%zu\n", done, total);
        std::fflush(stdout);
    };
    const std::vector<bot::LevelResult> results = bot::RunLevels(levels, args.jobs, hooks);
    int won = 0, revived = 0, turns = 0;
    double realMs = 0, gameS = 0;
    std::string lost;
    for (auto& r : results) {
        won += r.won;
        revived += r.revived;
        turns += r.turns;
        realMs += r.realMs;
        gameS += r.gameSeconds;
        if (!r.won) lost += " " + std::to_string(r.level);
    }
    std::printf(
        "summary: %d/%zu won, %d revived, %d turns, %.0f game s, %.1f s of play (sum over levels)%s%s\n", won,
        levels.size(), revived, turns, gameS, realMs / 1000.0,
        lost.empty() ? "" : "; not won:", lost.c_str());
    // Winning 2 of 3 levels gives 1; an empty range gives 0.
    return won == static_cast<int>(levels.size()) && results.size() == levels.size() ? 0 : 1;
}
