#pragma once
// The game started as a child process under `--automation`: commands go to its standard input,
// one JSON answer a line comes back on its standard output, and what it logs on standard error
// lands in a file that a failing test can show.
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_support {

class GameProcess {
public:
    using Json = nlohmann::json;

    // Starts `program args...` with `extraEnv` ("NAME=value") added to this process's
    // environment. Null with `error` set when it cannot start.
    static std::unique_ptr<GameProcess> Start(const std::string& program,
                                              const std::vector<std::string>& args,
                                              const std::vector<std::string>& extraEnv,
                                              const std::string& stderrPath, std::string& error);
    ~GameProcess();  // closes its input, then kills it if it has not ended within a few seconds
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool Send(const std::string& line);
    bool ReadLine(std::chrono::milliseconds timeout, std::string& line);
    // Sends a command and parses its answer; a missing or malformed answer reads as
    // {"ok": false, "error": "..."} so the test's own checks fail with the reason.
    Json Command(const std::string& line, std::chrono::milliseconds timeout = std::chrono::seconds(120));
    // The first line the game writes once it is ready.
    Json Greeting(std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // Waits for the child to end (up to `timeout`); its wait status, or -1 if it still runs.
    int Wait(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    std::string StderrText() const;
    pid_t pid() const { return pid_; }

private:
    GameProcess(pid_t pid, int in, int out, std::string stderrPath)
        : pid_(pid), in_(in), out_(out), stderrPath_(std::move(stderrPath)) {}
    Json Answer(std::chrono::milliseconds timeout, const std::string& what);

    pid_t pid_;
    int in_, out_;
    std::string stderrPath_;
    std::string buffer_;
    bool reaped_ = false;
    int status_ = 0;
};

}  // namespace testing_support
