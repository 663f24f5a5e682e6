#pragma once
// The bot's command line:
//
//   orbit-rush-bot [--levels A-B] [--seed N] [--jobs N] [--max-turns N] [--level-dir DIR]
//                  [--no-second-chance] [--quiet] [--trace]
#include <memory>

#include "program/CommandLine.h"
#include "tools/bot/BotPlayer.h"

namespace bot {

struct RunOptions {
    int first = 1, last = 150;
    int jobs = 1;  // levels played at once, each in a process of its own
    bool quiet = false;
    BotOptions play;
};

// The bot's command line, filling *out as it parses.
std::unique_ptr<program::CommandLine> BotCommandLine(RunOptions* out);

}  // namespace bot
