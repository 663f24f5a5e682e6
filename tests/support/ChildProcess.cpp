/*
 * Runs a helper program as a child and reads its standard output through a pipe. Start spawns the
 * child and hands the read end to the object; FillBuffer appends raw bytes to buffer_, from which
 * ReadLine and RemainingLines cut complete lines. Once Wait has stored the exit status, reaped_
 * keeps later calls from using the process id again.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

extern char** environ;

namespace testing_support {

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::string& program,
                                                  const std::vector<std::string>& args, std::string& error) {
    if (access(program.c_str(), X_OK) != 0) {
        error = program + " is not an executable (" + std::strerror(errno) + "); build the test helpers";
        return nullptr;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return nullptr;
    }
    std::vector<std::string> argvStrings{program};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    // These pointers lead into argvStrings, which must stay unchanged until the spawn is done.
    std::vector<char*> argv;
    for (auto& a : argvStrings) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);  // dup2 clears close-on-exec
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this write end, the pipe would never report end of file after the
    // child exits.
    close(fds[1]);
    // posix_spawn returns its error number, so the message uses rc and not errno.
    if (rc != 0) {
        close(fds[0]);
        error = "cannot start " + program + ": " + std::strerror(rc);
        return nullptr;
    }
    return std::unique_ptr<ChildProcess>(new ChildProcess(pid, fds[0]));
}

ChildProcess::~ChildProcess() {
    if (!reaped_) {
        kill(pid_, SIGKILL);
        Wait();
    }
    close(fd_);
}

bool ChildProcess::FillBuffer(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    int ready = poll(&p, 1, timeoutMs);
    // Timeout, end of output and errors all give false; callers cannot tell them apart.
    if (ready <= 0) return false;
    char chunk[4096];
    ssize_t n = read(fd_, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<size_t>(n));
    return true;
}

bool ChildProcess::ReadLine(std::chrono::milliseconds timeout, std::string& line) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Looking in the buffer before the clock lets a zero timeout still return lines already
        // read, as RemainingLines needs.
        if (auto newline = buffer_.find('\n'); newline != std::string::npos) {
            line = buffer_.substr(0, newline);
            buffer_.erase(0, newline + 1);
            return true;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0 || !FillBuffer(static_cast<int>(left.count()))) return false;
    }
}

void ChildProcess::Signal(int signal) {
    // The system may give a reaped process id to another process, which must not get the signal.
    if (!reaped_) kill(pid_, signal);
}

int ChildProcess::Wait() {
    if (reaped_) return status_;
    while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    return status_;
}

std::vector<std::string> ChildProcess::RemainingLines() {
    // After Wait, each read may take up to a second, until end of file; for a running child, only
    // output already in the pipe is taken. A last line without its newline stays in buffer_.
    while (FillBuffer(reaped_ ? 1000 : 0)) {
    }
    std::vector<std::string> lines;
    std::string line;
    while (ReadLine(std::chrono::milliseconds(0), line)) lines.push_back(line);
    return lines;
}

std::string DescribeWaitStatus(int status) {
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    return "status " + std::to_string(status);
}

}  // namespace testing_support
