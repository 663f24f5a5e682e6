/*
 * Forks one child per level, up to the job limit, and turns whatever comes back on each child's
 * pipe into a result. The child encodes its result as a text line and exits; the parent waits for
 * an exit, reads that child's pipe and decodes it. Failed launches and silent deaths go through
 * the same finishing step, so the hook counts them too.
 */
#include "tools/bot/LevelRunner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace bot {

std::string EncodeResult(const LevelResult& r) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%d %d %d %d %.3f %.1f %d %d %s\n", r.level, r.won ? 1 : 0, r.turns,
                  r.ballsShot, r.gameSeconds, r.realMs, r.revived ? 1 : 0, r.warnedTurns,
                  r.note.empty() ? "-" : r.note.c_str());
    // The note goes last because it may hold spaces, and an empty one is sent as "-" so the field
    // is there to scan. A long note is cut to fit the buffer.
    return buf;
}

LevelResult DecodeResult(const std::string& line) {
    LevelResult r;
    int won = 0, revived = 0;
    char note[400] = {0};
    // "7 1 12 340 95.200 810.5 0 2 -" gives level 7, won, 12 turns, 340 balls, not revived, 2
    // warned turns and an empty note.
    std::sscanf(line.c_str(), "%d %d %d %d %lf %lf %d %d %399[^\n]", &r.level, &won, &r.turns, &r.ballsShot,
                &r.gameSeconds, &r.realMs, &revived, &r.warnedTurns, note);
    r.won = won != 0;
    r.revived = revived != 0;
    r.note = std::strcmp(note, "-") == 0 ? "" : note;
    return r;
}

std::vector<LevelResult> RunLevels(const std::vector<int>& levels, int jobs, const RunnerHooks& hooks) {
    struct Child {
        pid_t pid;
        int fd;
        int level;
    };
    std::vector<Child> running;
    std::vector<LevelResult> results;
    auto finish = [&](LevelResult r) {
        results.push_back(std::move(r));
        if (hooks.onResult) hooks.onResult(results.back(), results.size(), levels.size());
    };
    auto notStarted = [&](int level, const char* what) {
        LevelResult r;
        r.level = level;
        r.note = std::string("not played: ") + what + " failed (" + std::strerror(errno) + ")";
        finish(std::move(r));
    };
    auto launch = [&](int level) {
        int fds[2];
        const int made = hooks.makePipe ? hooks.makePipe(fds) : pipe(fds);
        if (made != 0) return notStarted(level, "making the result pipe");
        const pid_t pid = fork();
        if (pid < 0) {
            const int saved = errno;
            close(fds[0]);
            close(fds[1]);
            // Closing the pipe may change errno, and the note is built from it.
            errno = saved;
            return notStarted(level, "starting the player process");
        }
        if (pid == 0) {
            close(fds[0]);
            const std::string line = EncodeResult(hooks.play(level));
            if (write(fds[1], line.data(), line.size()) < 0) _exit(3);
            // _exit skips the stdio flush, so output the parent had buffered before the fork is
            // not printed twice.
            _exit(0);
        }
        // The parent must drop its write end, or the read below would never see end of file.
        close(fds[1]);
        running.push_back({pid, fds[0], level});
    };
    std::size_t next = 0;
    while (next < levels.size() || !running.empty()) {
        while (static_cast<int>(running.size()) < jobs && next < levels.size()) launch(levels[next++]);
        // Failed launches leave nothing to wait for, yet levels may remain.
        if (running.empty()) continue;
        int status = 0;
        // Reaping before reading works because a line is under 512 bytes, so the pipe holds it
        // after the child has gone.
        const pid_t done = wait(&status);
        if (done < 0 && errno == EINTR) continue;
        auto it = std::find_if(running.begin(), running.end(), [&](const Child& c) { return c.pid == done; });
        if (it == running.end()) continue;
        std::string line;
        char buf[512];
        ssize_t n;
        while ((n = read(it->fd, buf, sizeof buf)) > 0) line.append(buf, static_cast<std::size_t>(n));
        close(it->fd);
        LevelResult r = line.empty() ? LevelResult{} : DecodeResult(line);
        if (line.empty()) {
            r.level = it->level;
            r.note = "the player crashed";
        }
        running.erase(it);
        finish(std::move(r));
    }
    // Children finish in any order.
    std::sort(results.begin(), results.end(), [](auto& a, auto& b) { return a.level < b.level; });
    return results;
}

}  // namespace bot
