#pragma once
// The game's sounds, made by the engine's synthesiser at start-up (the game ships no audio
// files). Each clip carries the name below, which the logs and the headless mixer report.
#include "engine/audio/AudioClip.h"

namespace orbit {

struct GameSounds {
    static constexpr const char* kBrickHit = "BrickHit";
    static constexpr const char* kBrickExplode = "BrickExplode";
    static constexpr const char* kLaser = "Laser";
    static constexpr const char* kFail = "Fail";
    static constexpr const char* kWin = "Win";
    static constexpr const char* kOpen = "Open";
    static constexpr const char* kMusic = "Music";

    engine::AudioClipPtr brickHit, brickExplode, laser, fail, win, open, music;
};

GameSounds SynthesiseGameSounds();

}  // namespace orbit
