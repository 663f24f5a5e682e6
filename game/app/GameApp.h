#pragma once
// The game as a program: opens the device store in the data directory, registers the scenes,
// loads the starter scene and runs frames. The headless harness of the tests and the bot use
// the same class, driven by a manual clock.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Result.h"

namespace engine {
class KeyValueStore;
}

namespace orbit {

struct GameOptions {
    std::optional<std::string> dataDir;
    int screenWidth = 540;
    int screenHeight = 960;
    bool headless = true;
    bool installCrashWriter = false;
};

class GameApp {
public:
    GameApp();
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    // The game's names as the engine hands them on: crash reports, the data folder, requests.
    static engine::EngineSettings ProductSettings();

    // Opens the store and loads the starter scene, or says why the data directory or the store
    // cannot be used.
    engine::Result<void> Boot(const GameOptions& options);

    engine::Engine& engine() { return *engine_; }
    engine::KeyValueStore* store() { return store_.get(); }
    const std::filesystem::path& dataDir() const { return dataDir_; }

    // Every scene the game has gone through, in order (the first is "StarterScene").
    const std::vector<std::string>& sceneHistory() const { return sceneHistory_; }
    std::function<void(const std::string&)> onSceneChanged;

    void Frame(double dt = 1.0 / 60.0) { engine_->Tick(dt); }
    // Runs frames until the predicate holds or the frame budget is spent; true if it held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames, double dt = 1.0 / 60.0);
    // The orderly end of the program: the store is flushed, as the device does on exit.
    void Shutdown();

private:
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::KeyValueStore> store_;
    std::filesystem::path dataDir_;
    std::vector<std::string> sceneHistory_;
    bool shutDown_ = false;
};

}  // namespace orbit
