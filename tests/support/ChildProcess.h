#pragma once
// A helper program started by a test, with its standard output read through a pipe. Tests use it to
// crash or kill children on purpose and then look at what they left behind.
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

class ChildProcess {
public:
    // Starts `program` with `args` (argv[0] is added). Null with `error` set when it cannot start.
    static std::unique_ptr<ChildProcess> Start(const std::string& program,
                                               const std::vector<std::string>& args, std::string& error);
    ~ChildProcess();  // kills and reaps a child that is still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits up to `timeout` for the next complete output line (without its newline).
    bool ReadLine(std::chrono::milliseconds timeout, std::string& line);
    void Signal(int signal);
    // Reaps the child and returns its wait status; the lines it wrote but nobody read stay readable.
    int Wait();
    // After Wait: every complete line not read yet.
    std::vector<std::string> RemainingLines();

    pid_t pid() const { return pid_; }

private:
    ChildProcess(pid_t pid, int fd) : pid_(pid), fd_(fd) {}
    bool FillBuffer(int timeoutMs);

    pid_t pid_;
    int fd_;
    bool reaped_ = false;
    int status_ = 0;
    std::string buffer_;
};

// "exit 3", "signal 9 (Killed)": a wait status for failure messages.
std::string DescribeWaitStatus(int status);

}  // namespace testing_support
