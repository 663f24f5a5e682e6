// One full turn of level 99 (99 balls) headless, through the real game: how many seconds of
// game time the engine simulates per second of real time. Booting the game, opening the level
// and tearing the game down again are outside the timed part.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "game/app/GameApp.h"
#include "game/core/ControllerManager.h"
#include "game/core/SceneLoadingController.h"
#include "game/gameplay/GamePlaySceneController.h"
#include "game/profile/UserController.h"
#include "tests/support/TempDir.h"

namespace {

void FullTurnOfLevel99(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    const testing_support::TempDir dir("orbit-bench");
    double gameSeconds = 0, realSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Held by pointer so that its teardown happens while the clock is stopped.
        auto game = std::make_unique<orbit::GameApp>();
        orbit::GameApp& app = *game;
        orbit::GameOptions options;
        options.dataDir = dir.str();
        (void)app.Boot(options);
        engine::Engine& e = app.engine();
        app.RunUntil([&] { return e.activeScene() == "MenuScene"; }, 2000);
        e.random.InitState(99);
        auto* registry = orbit::ControllerManager::Instance();
        registry->UserController->SetUserLevel(99);
        registry->SceneLoadingController->OpenScene("GameplayScene");
        app.RunUntil([&] { return e.activeScene() == "GameplayScene"; }, 2000);
        app.RunUntil([] { return false; }, 40);
        auto* driver = e.FindObjectOfType<orbit::GamePlaySceneController>();
        const double start = e.time.time;
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        driver->StartBallShooting({0.35f, 1});
        app.RunUntil([&] { return !driver->IsShooting || driver->IsGameEnd; }, 1000000, 1.0 / 30.0);
        const auto t1 = std::chrono::steady_clock::now();
        state.PauseTiming();
        gameSeconds += e.time.time - start;
        realSeconds += std::chrono::duration<double>(t1 - t0).count();
        game.reset();  // the game's teardown is no part of a turn
        state.ResumeTiming();
    }
    state.counters["game_s_per_turn"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["game_s_per_real_s"] = gameSeconds / realSeconds;
}

BENCHMARK(FullTurnOfLevel99)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
