// Backend requests in flight while the gameplay scene runs: the game headless on a paced 60 Hz
// loop sends a burst of signed leaderboard-window requests to orbit-rush-server on loopback and
// keeps drawing frames until every answer is in. Reported: the longest frame (the work of one
// Tick: input step with the HTTP poll and answer handling, physics, updates), the mean frame, the
// time to build, sign and hand over the whole burst (send_burst_ms, itself part of some frame of
// the game), and the real time until the last answer. Arg 0 is the same scene with no requests.
// The server comes from this build (../server next to this program, or ORBIT_SERVER_BIN).
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/HttpClient.h"
#include "game/app/GameApp.h"
#include "game/backend/NetworkController.h"
#include "game/core/ClientSettings.h"
#include "game/core/ControllerManager.h"
#include "game/core/SceneLoadingController.h"
#include "tests/support/TempDir.h"

using namespace protocol;

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::filesystem::path ServerProgram() {
    if (const char* env = std::getenv("ORBIT_SERVER_BIN"); env && *env) return env;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "server" /
           "orbit-rush-server";
}

// The backend as a child process on an ephemeral loopback port, without the per-address rate
// limit (every request here comes from one address) and with seeded players.
class ServerProcess {
public:
    explicit ServerProcess(const std::filesystem::path& dir) {
        const std::string config = (dir / "server.json").string();
        std::ofstream(config) << R"({"listen_address":"127.0.0.1","listen_port":0,"hash_prefix":")"
                              << orbit::GetClientSettings()->HashPrefix
                              << R"(","token_secret":"benchmark-token-secret","rate_limit_per_second":0,)"
                              << R"("access_log":false})";
        const std::string program = ServerProgram().string();
        const std::string database = "sqlite:" + (dir / "server.sqlite").string();
        Run({program, "seed", "--players", "2000", "--countries", "5", "--config", config, "--database",
             database},
            nullptr);
        int out = -1;
        // setpriv: a benchmark that dies takes its server along.
        pid_ = Run(
            {"/usr/bin/setpriv", "--pdeathsig", "KILL", program, "--config", config, "--database", database},
            &out);
        // "orbit-rush-server listening on 127.0.0.1:PORT (sqlite)"
        std::string line;
        char c;
        pollfd p{out, POLLIN, 0};
        while (line.find(')') == std::string::npos && poll(&p, 1, 20000) > 0 && read(out, &c, 1) == 1)
            line += c;
        close(out);
        if (const auto colon = line.rfind(':'); colon != std::string::npos)
            port_ = std::atoi(line.c_str() + colon + 1);
    }
    ~ServerProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    int port() const { return port_; }

private:
    // Starts argv; with `out` the child's standard output comes back through a pipe, without it
    // the call waits for the child to finish.
    static pid_t Run(std::vector<std::string> argv, int* out) {
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        int fds[2] = {-1, -1};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (out) {
            if (pipe(fds) != 0) return -1;
            posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
            posix_spawn_file_actions_addclose(&actions, fds[0]);
        }
        pid_t pid = -1;
        if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (out) {
            close(fds[1]);
            *out = fds[0];
            return pid;
        }
        if (pid > 0) waitpid(pid, nullptr, 0);
        return -1;
    }

    pid_t pid_ = -1;
    int port_ = 0;
};

void RequestsInFlightDuringGameplay(benchmark::State& state) {
    const int burst = static_cast<int>(state.range(0));
    const testing_support::TempDir scratch("orbit-network-bench");
    const std::filesystem::path& dir = scratch.path();
    std::filesystem::create_directories(dir / "game");
    {
        ServerProcess server(dir);
        if (server.port() == 0) {
            state.SkipWithError("orbit-rush-server did not start (build it first)");
            return;
        }
        orbit::GameApp app;
        orbit::GameOptions options;
        options.dataDir = (dir / "game").string();
        if (auto booted = app.Boot(options); !booted) {
            state.SkipWithError(booted.error().c_str());
            return;
        }
        engine::Engine& engine = app.engine();
        app.RunUntil([&] { return engine.activeScene() == "MenuScene"; }, 2000);
        orbit::ControllerManager::Instance()->SceneLoadingController->OpenScene("GameplayScene");
        app.RunUntil([&] { return engine.activeScene() == "GameplayScene"; }, 2000);
        app.RunUntil([] { return false; }, 60);  // the scene settles
        orbit::NetworkController* network = orbit::ControllerManager::Instance()->NetworkController;
        network->ServerUrl = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
        auto& http = engine.Extension<engine::HttpClient>();

        double worstFrameMs = 0, frameMsSum = 0, lastAnswerMs = 0, sendMsWorst = 0;
        std::int64_t frames = 0, answers = 0, failures = 0;
        for (auto _ : state) {
            int delivered = 0;
            const auto start = Clock::now();
            for (int i = 0; i < burst; ++i) {
                const int first = 1 + (i % 20) * 100;
                // Every answer goes to the newest callback: the one slot of the endpoint.
                network->GetLeaderboardRequest(true, first, first + 99,
                                               [&](const GetLeaderboardResponseDTO& a) {
                                                   ++delivered;
                                                   if (!a.success) ++failures;
                                               });
            }
            // Building, signing and handing over the burst happens inside one frame of the game.
            sendMsWorst = std::max(sendMsWorst,
                                   std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            auto nextFrame = Clock::now();
            int idle = burst == 0 ? 60 : 0;  // no requests: a second of frames as the baseline
            while ((delivered < burst || idle-- > 0) && Clock::now() - start < std::chrono::seconds(30)) {
                const auto frameStart = Clock::now();
                engine.Tick(1.0 / 60.0);
                const double ms =
                    std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count();
                worstFrameMs = std::max(worstFrameMs, ms);
                frameMsSum += ms;
                ++frames;
                nextFrame += std::chrono::microseconds(16667);
                std::this_thread::sleep_until(nextFrame);  // the display's vertical blank
            }
            lastAnswerMs = std::max(lastAnswerMs,
                                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            answers += delivered;
            if (http.InFlight() != 0) state.SkipWithError("requests still in flight after 30 s");
        }
        state.SetLabel(engine.activeScene() + ", " + std::to_string(engine.ObjectCount()) + " objects");
        state.counters["burst"] = burst;
        state.counters["worst_frame_ms"] = worstFrameMs;
        state.counters["mean_frame_ms"] = frames ? frameMsSum / static_cast<double>(frames) : 0;
        state.counters["all_answered_ms"] = lastAnswerMs;
        state.counters["send_burst_ms"] = sendMsWorst;
        state.counters["answers"] = static_cast<double>(answers);
        state.counters["failed"] = static_cast<double>(failures);
        app.Shutdown();
    }
}

BENCHMARK(RequestsInFlightDuringGameplay)->Arg(0)->Arg(200)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
