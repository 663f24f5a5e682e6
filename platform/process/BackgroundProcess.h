#pragma once
// A program run in the background: started directly (no shell, so its arguments are never
// interpreted), its standard output and error written to a file, and asked each frame whether it
// has finished, so the caller's loop never blocks on it. Destroying a running one kills it.
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace platform {

class BackgroundProcess {
public:
    static engine::Result<std::unique_ptr<BackgroundProcess>> Start(const std::filesystem::path& program,
                                                                    const std::vector<std::string>& args,
                                                                    const std::filesystem::path& outputFile);
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    // True once the program has ended (never blocks).
    bool Poll();
    bool finished() const { return finished_; }
    // The exit status of a program that ended normally; -1 when it was killed by a signal.
    int exitCode() const { return exitCode_; }

private:
    explicit BackgroundProcess(pid_t pid) : pid_(pid) {}
    pid_t pid_ = -1;
    bool finished_ = false;
    int exitCode_ = -1;
};

}  // namespace platform
