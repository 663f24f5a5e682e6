#include "game/core/ControllerManager.h"

#include <charconv>
#include <chrono>
#include <ctime>

#include "engine/log/Log.h"
#include "game/core/SceneNames.h"
#include "game/core/tesk/TeskLogController.h"

namespace orbit {

namespace {

// Shortest text that reads back as the same double ("1080", "1024.5").
std::string FormatDouble(double v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

int LocalMillisecond() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    return static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
}

}  // namespace

void LogMissingController(const char* operation) {
    engine::Log::Warning(std::string(operation) + " skipped: no such controller on the registry");
}

void ControllerManager::Awake() {
    engine::Engine& e = gameObject()->engine();
    // 1. Process-wide settings.
    e.screen.runInBackground = false;
    e.time.targetFrameRate = 60;
    e.screen.neverSleep = true;
    // 2. Seed from the millisecond of the clock.
    e.random.InitState(static_cast<std::uint32_t>(LocalMillisecond()));
    // 3–4. Big screens render at three quarters of their size.
    engine::Log::Info("Original Resolution width: " + std::to_string(e.screen.width) + ", height " +
                      std::to_string(e.screen.height));
    if (e.screen.width >= 1000) {
        const double w = e.screen.width * 0.75;
        const double h = e.screen.height * 0.75;
        engine::Log::Info("New Resolution width: " + FormatDouble(w) + ", height " + FormatDouble(h));
        e.screen.SetResolution(static_cast<int>(w), static_cast<int>(h), true);
    }
    // 5. Register unless a live registry already exists.
    if (!_instance) {
        _instance = this;
        e.DontDestroyOnLoad(gameObject());
    } else {
        engine::Log::Error("ControllerManager already exist!");
    }
    // 6. Configuration.
    if (InitConfiguration)
        InitConfiguration();
    else
        LogMissingController("ConfigController.Init");
    // 7. Leveled logging off for the whole run.
    TeskLogController::IsLoggingEnabled = false;
}

void ControllerManager::RestartGame() {
    engine::Engine& e = gameObject()->engine();
    e.LoadScene(scenes::kStarterScene);
    e.Destroy(gameObject());
}

}  // namespace orbit
