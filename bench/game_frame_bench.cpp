// The whole game in its window (run under Xvfb: xvfb-run -a build/release/bench/game_frame_bench):
//
//   BM_GameFrame/WxH   one frame (update and drawing submitted) of a level with 99 balls in flight
//                      and 150 beams on the board; counters: median and 99th-percentile frame
//                      time in ms, balls in flight, beams, time scale, resident memory in MB.
//   BM_StartToMenu     wall time from starting the orbit-rush program (window, real time) to the
//                      menu on screen, as the program reports the scene change.
//
// The level is a wall of tough bricks with lasers and randomizers among them, and the floor is
// made a plain wall for the measurement, so all 99 balls stay in flight, bouncing for real.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderer.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/GameApp.h"
#include "game/core/ClientSettings.h"
#include "game/core/ControllerManager.h"
#include "game/core/SceneLoadingController.h"
#include "game/gameplay/BallController.h"
#include "game/gameplay/GamePlaySceneController.h"
#include "game/gameplay/GameplayPoolController.h"
#include "game/gameplay/LevelLookup.h"
#include "game/profile/UserController.h"
#include "protocol/LevelDTO.h"
#include "tests/support/TempDir.h"

using namespace protocol;

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

LevelDTO BusyLevel() {
    LevelDTO l;
    l.level = 99;
    for (int row = 0; row <= 5; ++row)
        for (int col = -4; col <= 4; ++col) {
            const int kind = (row * 9 + col + 40) % 7;
            if (kind == 0)
                l.blocks.push_back({col, row, 7, 0});  // full laser
            else if (kind == 3)
                l.blocks.push_back({col, row, 8, 0});  // randomizer
            else if (kind != 5)
                l.blocks.push_back({col, row, (row + col + 8) % 5, 900});
        }
    return l;
}

double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0;
}

void BM_GameFrame(benchmark::State& state, int w, int h) {
    if (!orbit::GetClientSettings()) {
        state.SkipWithError("no client settings");
        return;
    }
    testing_support::TempDir data("orbit-bench");
    orbit::GameApp app;
    engine::SdlRendererOptions window;
    window.title = "Orbit Rush";
    window.width = w;
    window.height = h;
    window.vsync = false;
    auto renderer = engine::SdlRenderer::Create(window);
    if (!renderer) {
        state.SkipWithError(("no display (run under xvfb-run): " + renderer.error()).c_str());
        return;
    }
    app.engine().Extension<engine::RenderSystem>().UseRenderer(std::move(renderer).value());
    orbit::GameOptions options;
    options.dataDir = data.str();
    options.screenWidth = w;
    options.screenHeight = h;
    if (auto booted = app.Boot(options); !booted) {
        state.SkipWithError(booted.error().c_str());
        return;
    }
    engine::Engine& e = app.engine();
    app.RunUntil([&] { return e.activeScene() == "MenuScene"; }, 2000);
    // The start-up draws big screens at three quarters of their size; measure the size asked for.
    e.screen.width = w;
    e.screen.height = h;
    app.store()->SetString(orbit::LevelStoreKey(99), engine::json::ToJson(BusyLevel()));
    auto* registry = orbit::ControllerManager::Instance();
    registry->UserController->SetUserLevel(99);
    registry->SceneLoadingController->OpenScene("GameplayScene");
    app.RunUntil([&] { return e.activeScene() == "GameplayScene"; }, 2000);
    e.AdvanceSeconds(1);
    // Balls that reach the floor bounce on instead of coming home: the turn never ends.
    if (engine::GameObject* floor = e.Find("Bottom")) floor->tag = "Untagged";
    auto* driver = e.FindObjectOfType<orbit::GamePlaySceneController>();
    driver->StartBallShooting({0.3f, 1.f});
    e.AdvanceSeconds(12);  // every ball launched
    // 150 beams that stay (the lasers' own shots come and go on top of these).
    auto* pools = orbit::GameplayPoolController::Current();
    for (int i = 0; i < 150; ++i)
        pools->Take(orbit::PooledObject::Laser, {-3.f + (i % 12) * 0.5f, -2.f + (i % 7) * 0.8f, 0},
                    i % 2 ? 90.f : 0.f);

    auto& render = e.Extension<engine::RenderSystem>();
    std::vector<double> ms, submit;
    for (auto _ : state) {
        const auto start = Clock::now();
        app.Frame(1.0 / 60.0);
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(took);
        ms.push_back(took * 1000.0);
        submit.push_back(render.lastFrame().backend.submitMilliseconds);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(submit.begin(), submit.end());
    state.counters["submit_median_ms"] = submit[submit.size() / 2];
    state.counters["draw_calls"] = render.lastFrame().backend.drawCalls;
    state.counters["triangles"] = render.lastFrame().backend.triangles;
    int flying = 0;
    for (orbit::BallController* ball : driver->balls()) flying += ball->IsMoving() ? 1 : 0;
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["balls_in_flight"] = flying;
    state.counters["beams"] = pools->CountActive(orbit::PooledObject::Laser);
    state.counters["time_scale"] = e.time.timeScale;
    state.counters["rss_mb"] = ResidentMegabytes();
}
BENCHMARK_CAPTURE(BM_GameFrame, 540x960, 540, 960)
    ->UseManualTime()
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameFrame, 1080x1920, 1080, 1920)
    ->UseManualTime()
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

// The game program next to this one's build folder.
std::string GameProgram() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return (self.parent_path().parent_path() / "game" / "orbit-rush").string();
}

// Starts the game in its window and waits for "scene: MenuScene"; seconds, or -1.
double StartToMenu(const std::string& program, const std::string& dataDir) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return -1;
    std::vector<std::string> args{program, "--size", "540x960", "--frames", "100000", "--data-dir", dataDir};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return -1;
    }
    double seconds = -1;
    std::string text;
    while (seconds < 0) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 30000) <= 0) break;
        char chunk[1024];
        const ssize_t n = read(out[0], chunk, sizeof chunk);
        if (n <= 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
        if (text.find("scene: MenuScene") != std::string::npos)
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    close(out[0]);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return seconds;
}

void BM_StartToMenu(benchmark::State& state) {
    const std::string program = GameProgram();
    if (access(program.c_str(), X_OK) != 0 || !std::getenv("DISPLAY")) {
        state.SkipWithError("needs the orbit-rush program and a display (run under xvfb-run)");
        return;
    }
    for (auto _ : state) {
        testing_support::TempDir data("orbit-bench");
        const double seconds = StartToMenu(program, data.str());
        if (seconds < 0) {
            state.SkipWithError("the game did not reach the menu");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_StartToMenu)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
