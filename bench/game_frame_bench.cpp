// The whole game in its window (run under Xvfb: xvfb-run -a build/release/bench/game_frame_bench):
//
//   BM_GameFrame/WxH   one frame (update and drawing submitted) of a level with 99 balls in flight
//                      and 150 beams on the board, each size in a process of its own; counters:
//                      median_ms and p99_ms frame time, submit_median_ms (the back end's share),
//                      cpu_ms_per_frame (every thread of the process), draw calls, triangles,
//                      balls in flight, beams, time scale, and resident memory in MB at the end
//                      (rss_mb; rss_peak_mb the most it reached) with where it is: the GL driver's
//                      code and data, the malloc heap, big anonymous blocks, the X server's shared
//                      image and the rest; glyph_atlas_px, the glyph atlas's side.
//                      ORBIT_BENCH_FRAMES=n times n frames instead of 600; ORBIT_BENCH_SHOTS=folder
//                      saves the last frame of each size as a PNG; ORBIT_BENCH_SMAPS=folder its
//                      /proc/self/smaps at the end.
//   BM_EmptyWindow/WxH the floor under that memory: a window of the same size through the same
//                      renderer that draws a clear, one blended quad and one label a frame; the
//                      same counters (the game's draw counts and beams are 0).
//   BM_StartToMenu     wall time from starting the orbit-rush program (window, real time) to the
//                      menu on screen, as the program reports the scene change.
//
// The level is a wall of tough bricks with lasers and randomizers among them, and the floor is
// made a plain wall for the measurement, so all 99 balls stay in flight, bouncing for real.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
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

// Resident memory, as /proc/self/smaps counts it, by what holds it.
struct Memory {
    double total = 0, peak = 0;
    double glDriver = 0;  // the software GL driver's code and data (llvmpipe, LLVM, libGL)
    double heap = 0;      // the malloc heap: the game, SDL, fonts, the driver's small blocks
    double blocks = 0;    // big anonymous blocks: textures, frame buffers, the driver's bins
    double shared = 0;    // shared memory the X server shows the frame from
    double other = 0;     // every other library, the program, stacks
};

Memory MeasureMemory() {
    Memory m;
    std::ifstream smaps("/proc/self/smaps");
    double* bucket = &m.other;
    for (std::string line; std::getline(smaps, line);) {
        const std::size_t space = line.find(' ');
        if (space != std::string::npos && line.find('-') < space && line.find(':') > space) {
            // A mapping's first line: range, perms, offset, device, inode, [name].
            const std::size_t name = line.find_first_of("/[", space);
            const std::string path = name == std::string::npos ? "" : line.substr(name);
            if (path.empty())
                bucket = &m.blocks;
            else if (path == "[heap]")
                bucket = &m.heap;
            else if (path.rfind("/SYSV", 0) == 0)
                bucket = &m.shared;
            else if (path.find("libLLVM") != std::string::npos || path.find("/dri/") != std::string::npos ||
                     path.find("libGL") != std::string::npos || path.find("libglapi") != std::string::npos)
                bucket = &m.glDriver;
            else
                bucket = &m.other;
        } else if (line.rfind("Rss:", 0) == 0) {
            const double mb = std::strtod(line.c_str() + 4, nullptr) / 1024.0;
            *bucket += mb;
            m.total += mb;
        }
    }
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) m.peak = std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return m;
}

double ProcessCpuMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// What one size's run found, sent back from the process that ran it.
struct FrameFigures {
    static constexpr int kMostFrames = 100000;
    char error[256] = {};
    int frames = 0;
    double atlasSize = 0;
    double cpuMsPerFrame = 0;  // every thread's, the driver's drawing threads too
    double drawCalls = 0, triangles = 0, flying = 0, beams = 0, timeScale = 0;
    Memory memory;
    double frameMs[kMostFrames];
    double submitMs[kMostFrames];
};

// Boots the game in a window of w x h, opens the busy level and times `frames` frames.
void MeasureFrames(int w, int h, FrameFigures& out) {
    auto fail = [&out](const std::string& why) {
        std::snprintf(out.error, sizeof out.error, "%s", why.c_str());
    };
    if (!orbit::GetClientSettings()) return fail("no client settings");
    testing_support::TempDir data("orbit-bench");
    orbit::GameApp app;
    engine::SdlRendererOptions window;
    window.title = "Orbit Rush";
    window.width = w;
    window.height = h;
    window.vsync = false;
    window.keepLastFrame = false;  // as the game plays: nothing asks for screenshots
    auto renderer = engine::SdlRenderer::Create(window);
    if (!renderer) return fail("no display (run under xvfb-run): " + renderer.error());
    engine::SdlRenderer* sdl = renderer.value().get();
    app.engine().Extension<engine::RenderSystem>().UseRenderer(std::move(renderer).value());
    orbit::GameOptions options;
    options.dataDir = data.str();
    options.screenWidth = w;
    options.screenHeight = h;
    if (auto booted = app.Boot(options); !booted) return fail(booted.error());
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
    const double cpuBefore = ProcessCpuMilliseconds();
    for (int i = 0; i < out.frames; ++i) {
        const auto start = Clock::now();
        app.Frame(1.0 / 60.0);
        out.frameMs[i] = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        out.submitMs[i] = render.lastFrame().backend.submitMilliseconds;
    }
    out.cpuMsPerFrame = (ProcessCpuMilliseconds() - cpuBefore) / out.frames;
    out.drawCalls = render.lastFrame().backend.drawCalls;
    out.triangles = render.lastFrame().backend.triangles;
    for (orbit::BallController* ball : driver->balls()) out.flying += ball->IsMoving() ? 1 : 0;
    out.beams = pools->CountActive(orbit::PooledObject::Laser);
    out.timeScale = e.time.timeScale;
    out.atlasSize = sdl->glyphAtlasSize();
    out.memory = MeasureMemory();
    // ORBIT_BENCH_SMAPS=folder keeps the process's whole memory map of each size, mapping by mapping.
    if (const char* maps = std::getenv("ORBIT_BENCH_SMAPS")) {
        std::ifstream in("/proc/self/smaps");
        std::ofstream copy(std::string(maps) + "/smaps-" + std::to_string(w) + "x" + std::to_string(h) +
                           ".txt");
        copy << in.rdbuf();
    }
    // ORBIT_BENCH_SHOTS=folder keeps the last frame of each size, to check the look.
    if (const char* shots = std::getenv("ORBIT_BENCH_SHOTS")) {
        sdl->KeepLastFrame(true);
        app.Frame(1.0 / 60.0);
        if (auto shot = render.Screenshot(std::string(shots) + "/game-frame-" + std::to_string(w) + "x" +
                                          std::to_string(h) + ".png");
            !shot)
            fail("screenshot: " + shot.error());
    }
}

// The floor under the game's memory: a window of the same size through the same renderer, drawing
// a clear, one blended triangle batch and one label a frame, and nothing else.
void MeasureEmptyWindow(int w, int h, FrameFigures& out) {
    engine::SdlRendererOptions window;
    window.title = "Orbit Rush";
    window.width = w;
    window.height = h;
    window.vsync = false;
    window.keepLastFrame = false;
    auto renderer = engine::SdlRenderer::Create(window);
    if (!renderer) {
        std::snprintf(out.error, sizeof out.error, "no display (run under xvfb-run): %s",
                      renderer.error().c_str());
        return;
    }
    engine::SdlRenderer& r = *renderer.value();
    const engine::Color c{1, 1, 1, 0.5f};
    const std::vector<engine::Vertex> quad{{{10, 10}, c}, {{110, 10}, c}, {{110, 110}, c}, {{10, 110}, c}};
    const std::vector<int> indices{0, 1, 2, 0, 2, 3};
    engine::TextDraw label;
    label.text = "0";
    label.origin = {200, 200};
    label.boxSize = {100, 40};
    label.pixelSize = 24;
    const double cpuBefore = ProcessCpuMilliseconds();
    for (int i = 0; i < out.frames; ++i) {
        const auto start = Clock::now();
        r.BeginFrame(engine::Color::Black());
        r.DrawTriangles(quad, indices);
        r.DrawText(label);
        r.EndFrame();
        out.frameMs[i] = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        out.submitMs[i] = out.frameMs[i];
    }
    out.cpuMsPerFrame = (ProcessCpuMilliseconds() - cpuBefore) / out.frames;
    out.atlasSize = r.glyphAtlasSize();
    out.memory = MeasureMemory();
}

// ORBIT_BENCH_FRAMES=n measures n frames instead of 600 (a few, under valgrind).
int FramesToMeasure() {
    const char* frames = std::getenv("ORBIT_BENCH_FRAMES");
    const int n = frames ? std::atoi(frames) : 0;
    return n > 0 ? std::min(n, FrameFigures::kMostFrames) : 600;
}

double Percentile(std::vector<double> v, int percent) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * static_cast<std::size_t>(percent) / 100)];
}

// Each size runs in a process of its own, so the memory it reports is its own and not what an
// earlier size left behind (the heap does not shrink, and the driver keeps what it loaded).
void MeasureInChild(benchmark::State& state, void (*measure)(int, int, FrameFigures&), int w, int h) {
    auto* shared = static_cast<FrameFigures*>(
        mmap(nullptr, sizeof(FrameFigures), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (shared == MAP_FAILED) {
        state.SkipWithError("no memory for the figures");
        return;
    }
    new (shared) FrameFigures();
    shared->frames = static_cast<int>(state.max_iterations);
    const pid_t child = fork();
    if (child == 0) {
        measure(w, h, *shared);
        std::fflush(nullptr);
        _exit(0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::snprintf(shared->error, sizeof shared->error, "the measuring process failed (status %d)",
                      status);
    if (shared->error[0]) {
        state.SkipWithError(shared->error);
        munmap(shared, sizeof(FrameFigures));
        return;
    }
    const FrameFigures& f = *shared;
    int i = 0;
    for (auto _ : state) state.SetIterationTime(f.frameMs[i++] / 1000.0);
    const std::vector<double> ms(f.frameMs, f.frameMs + f.frames), submit(f.submitMs, f.submitMs + f.frames);
    state.counters["median_ms"] = Percentile(ms, 50);
    state.counters["p99_ms"] = Percentile(ms, 99);
    state.counters["cpu_ms_per_frame"] = f.cpuMsPerFrame;
    state.counters["submit_median_ms"] = Percentile(submit, 50);
    state.counters["draw_calls"] = f.drawCalls;
    state.counters["triangles"] = f.triangles;
    state.counters["balls_in_flight"] = f.flying;
    state.counters["beams"] = f.beams;
    state.counters["time_scale"] = f.timeScale;
    state.counters["glyph_atlas_px"] = f.atlasSize;
    state.counters["rss_mb"] = f.memory.total;
    state.counters["rss_peak_mb"] = f.memory.peak;
    state.counters["rss_gl_driver_mb"] = f.memory.glDriver;
    state.counters["rss_heap_mb"] = f.memory.heap;
    state.counters["rss_blocks_mb"] = f.memory.blocks;
    state.counters["rss_shm_mb"] = f.memory.shared;
    state.counters["rss_other_mb"] = f.memory.other;
    munmap(shared, sizeof(FrameFigures));
}
void BM_GameFrame(benchmark::State& state, int w, int h) {
    MeasureInChild(state, MeasureFrames, w, h);
}
void BM_EmptyWindow(benchmark::State& state, int w, int h) {
    MeasureInChild(state, MeasureEmptyWindow, w, h);
}
BENCHMARK_CAPTURE(BM_GameFrame, 540x960, 540, 960)
    ->UseManualTime()
    ->Iterations(FramesToMeasure())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameFrame, 1080x1920, 1080, 1920)
    ->UseManualTime()
    ->Iterations(FramesToMeasure())
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_EmptyWindow, 540x960, 540, 960)
    ->UseManualTime()
    ->Iterations(FramesToMeasure())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EmptyWindow, 1080x1920, 1080, 1920)
    ->UseManualTime()
    ->Iterations(FramesToMeasure())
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
