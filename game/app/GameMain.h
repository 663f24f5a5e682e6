#pragma once
// The program orbit-rush: its command line and its main loop.
//
//   orbit-rush [--headless] [--automation] [--frames N] [--screenshot FILE] [--size WxH]
//              [--data-dir DIR]
//
// With a display the game opens a resizable window (portrait 540×960 unless --size says
// otherwise) with mouse and first-touch input and sound through SDL2_mixer, and runs in real
// time. --headless, or no display, keeps the windowless, silent back ends on a manual clock of
// 1/60 s frames. --automation reads commands from standard input (see Automation.h): the clock
// then only moves when a command moves it, in the window too. --screenshot FILE writes a PNG of
// frame N (--frames, default 60) and ends the program.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "game/app/GameApp.h"
#include "program/CommandLine.h"

namespace orbit {

struct LaunchOptions {
    GameOptions game;
    bool headless = false;
    bool automation = false;
    int frames = -1;  // -1: the mode's default
    std::string screenshot;
    bool help = false;
};

// The game's command line, filling *out as it parses.
std::unique_ptr<program::CommandLine> LaunchCommandLine(LaunchOptions* out);
// A failure with a message for the player when the command line cannot be used; --help sets
// `help` and leaves the rest at the defaults.
engine::Result<LaunchOptions> ParseLaunchOptions(const std::vector<std::string>& args);
// Every option, as --help prints it.
std::string LaunchUsage();

int RunGame(int argc, char** argv);

}  // namespace orbit
