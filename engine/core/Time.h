#pragma once
// The engine's clocks. Game time is scaled by timeScale; real time is not. The engine fills
// this once per frame; tests and the bot drive it with a manual clock (frames of a chosen
// length, no sleeping) through Engine::Tick.

namespace engine {

struct Time {
    float deltaTime = 0;          // scaled seconds of the current frame
    float unscaledDeltaTime = 0;  // real seconds of the current frame
    double time = 0;              // game seconds since start-up
    double realtimeSinceStartup = 0;
    double fixedTime = 0;          // game time of the last physics step
    float fixedDeltaTime = 0.01f;  // length of one physics step in game seconds
    float timeScale = 1;
    int frameCount = 0;
    int targetFrameRate = 60;
    bool inFixedStep = false;
};

}  // namespace engine
