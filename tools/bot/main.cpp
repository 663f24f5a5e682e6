// orbit-rush-bot: plays levels headless with the real game code and prints one row per level.
// Exits non-zero when a level is not won. Its command line is in BotCommandLine.h.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "tools/bot/BotCommandLine.h"
#include "tools/bot/BotPlayer.h"

namespace {

// One line per result on the pipe: level won turns balls gameSeconds realMs revived note
std::string Encode(const bot::LevelResult& r) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%d %d %d %d %.3f %.1f %d %s\n", r.level, r.won ? 1 : 0, r.turns,
                  r.ballsShot, r.gameSeconds, r.realMs, r.revived ? 1 : 0,
                  r.note.empty() ? "-" : r.note.c_str());
    return buf;
}

bot::LevelResult Decode(const std::string& line) {
    bot::LevelResult r;
    int won = 0, revived = 0;
    char note[400] = {0};
    std::sscanf(line.c_str(), "%d %d %d %d %lf %lf %d %399[^\n]", &r.level, &won, &r.turns, &r.ballsShot,
                &r.gameSeconds, &r.realMs, &revived, note);
    r.won = won != 0;
    r.revived = revived != 0;
    r.note = std::strcmp(note, "-") == 0 ? "" : note;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    bot::RunOptions args;
    if (auto status = bot::BotCommandLine(&args)->Parse(argc, argv)) return *status;
    engine::Log::SetStderrEnabled(false);
    const bot::BotOptions& options = args.play;

    // Every level runs in a child process of its own: the game keeps process-wide state
    // (the registry, the runner), so one game per process, `--jobs` of them at once.
    std::vector<int> levels;
    for (int l = args.first; l <= args.last; ++l) levels.push_back(l);
    std::vector<bot::LevelResult> results;
    std::printf("%-6s %-4s %6s %7s %10s %10s %s\n", "level", "won", "turns", "balls", "game_s", "real_ms",
                "note");
    std::size_t nextLevel = 0;
    struct Child {
        pid_t pid;
        int fd;
        int level;
    };
    std::vector<Child> running;
    auto launch = [&](int level) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const std::string line = Encode(bot::PlayLevel(level, options));
            if (write(fds[1], line.data(), line.size()) < 0) _exit(3);
            _exit(0);
        }
        close(fds[1]);
        running.push_back({pid, fds[0], level});
        return pid > 0;
    };
    while (nextLevel < levels.size() || !running.empty()) {
        while (static_cast<int>(running.size()) < args.jobs && nextLevel < levels.size())
            launch(levels[nextLevel++]);
        int status = 0;
        const pid_t done = wait(&status);
        auto it = std::find_if(running.begin(), running.end(), [&](const Child& c) { return c.pid == done; });
        if (it == running.end()) continue;
        std::string line;
        char buf[512];
        ssize_t n;
        while ((n = read(it->fd, buf, sizeof buf)) > 0) line.append(buf, static_cast<std::size_t>(n));
        close(it->fd);
        bot::LevelResult r = line.empty() ? bot::LevelResult{} : Decode(line);
        if (line.empty()) {
            r.level = it->level;
            r.note = "the player crashed";
        }
        running.erase(it);
        results.push_back(r);
        std::printf("%-6d %-4s %6d %7d %10.1f %10.0f %s%s\n", r.level, r.won ? "yes" : "NO", r.turns,
                    r.ballsShot, r.gameSeconds, r.realMs, r.revived ? "revived " : "", r.note.c_str());
        if (!args.quiet) std::fprintf(stderr, "progress: %zu/%zu\n", results.size(), levels.size());
        std::fflush(stdout);
    }
    std::sort(results.begin(), results.end(), [](auto& a, auto& b) { return a.level < b.level; });
    int won = 0, turns = 0;
    double realMs = 0, gameS = 0;
    std::string lost;
    for (auto& r : results) {
        won += r.won;
        turns += r.turns;
        realMs += r.realMs;
        gameS += r.gameSeconds;
        if (!r.won) lost += " " + std::to_string(r.level);
    }
    std::printf("summary: %d/%zu won, %d turns, %.0f game s, %.1f s of play (sum over levels)%s%s\n", won,
                results.size(), turns, gameS, realMs / 1000.0,
                lost.empty() ? "" : "; not won:", lost.c_str());
    return won == static_cast<int>(results.size()) ? 0 : 1;
}
