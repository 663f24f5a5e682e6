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
#include <string>
#include <vector>

#include "game/app/GameApp.h"

namespace orbit {

struct LaunchOptions {
    GameOptions game;
    bool headless = false;
    bool automation = false;
    int frames = -1;  // -1: the mode's default
    std::string screenshot;
    bool help = false;
};

// False, with a message for the player, when the command line cannot be used.
bool ParseLaunchOptions(const std::vector<std::string>& args, LaunchOptions* out, std::string* error);
std::string LaunchUsage();

int RunGame(int argc, char** argv);

}  // namespace orbit
