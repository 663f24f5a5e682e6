#pragma once
// Plays a list of levels, each in a child process of its own, `jobs` at once: the game keeps
// process-wide state (the registry, the runner), so one game per process. Each child sends its
// result back as one line on a pipe. A level whose child cannot be started, or that dies without
// a result, comes back as not won with the reason in its note: no level is ever dropped.
#include <functional>
#include <string>
#include <vector>

#include "tools/bot/BotPlayer.h"

namespace bot {

struct RunnerHooks {
    // Plays one level; runs in the child.
    std::function<LevelResult(int level)> play;
    // Makes the pipe a child's result comes back on (pipe(2) unless a test replaces it).
    std::function<int(int fds[2])> makePipe;
    // Called in the parent with every result as it arrives.
    std::function<void(const LevelResult&, std::size_t done, std::size_t total)> onResult;
};

// The results in level order.
std::vector<LevelResult> RunLevels(const std::vector<int>& levels, int jobs, const RunnerHooks& hooks);

// One line per result on the pipe and back: level won turns balls gameSeconds realMs revived note
std::string EncodeResult(const LevelResult& r);
LevelResult DecodeResult(const std::string& line);

}  // namespace bot
