#pragma once
// The whole game booted headless on a temporary data directory with a manual clock, for
// tests that go through the real start-up and scene changes.
#include <memory>
#include <string>

#include "game/app/GameApp.h"
#include "tests/support/TempDir.h"

namespace testing_support {

class HeadlessGame {
public:
    explicit HeadlessGame(int screenWidth = 540, int screenHeight = 960);
    // Boots on an existing data directory (a second start of the same device).
    HeadlessGame(const std::string& dataDir, int screenWidth = 540, int screenHeight = 960);

    orbit::GameApp& app() { return *app_; }
    engine::Engine& engine() { return app_->engine(); }
    const std::string& dataDir() const { return dataDir_; }

    // Frames of 1/60 s until the scene is active (and its fade-out done); false after maxFrames.
    bool RunUntilScene(const std::string& scene, int maxFrames = 2000);
    void Seconds(double s) { engine().AdvanceSeconds(s, 1.0 / 60.0); }
    // Ends this run the way the program ends (store flushed) and frees the engine.
    void Stop();

private:
    void Boot(int w, int h);
    std::unique_ptr<TempDir> ownDir_;
    std::string dataDir_;
    std::unique_ptr<orbit::GameApp> app_;
};

}  // namespace testing_support
