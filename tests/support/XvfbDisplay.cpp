/*
 * Starts an Xvfb server, learns its display number through a pipe, and runs other programs against
 * that display. Start returns only after the number has arrived, and the object it returns owns
 * the server process until its destructor ends it. RunOnDisplay passes the display's name to a
 * child through the environment and collects the child's standard output through a second pipe.
 * Programs given without a slash are looked up on PATH.
 */
#include "tests/support/XvfbDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

extern char** environ;

namespace testing_support {

std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    // An empty entry means the current directory: "/a::/b" tries /a, then ".", then /b.
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

std::unique_ptr<XvfbDisplay> XvfbDisplay::Start(int width, int height, std::string& error) {
    const std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty()) {
        error = "Xvfb is not installed (Debian package xvfb)";
        return nullptr;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return nullptr;
    }
    // The write end is handed to Xvfb as descriptor 3, where it writes its display number.
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // With -noreset the server keeps its state when its last client disconnects, as happens
    // between tests that share one display.
    std::vector<std::string> args{xvfb,   "-displayfd", "3",   "-screen", "0",
                                  screen, "-nolisten",  "tcp", "-noreset"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, xvfb.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or the read below would not see end of file if Xvfb died
    // early.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        error = "cannot start Xvfb: " + std::string(std::strerror(rc));
        return nullptr;
    }
    std::string number;
    // Reads byte by byte up to the newline: "12\n" gives "12" and the name ":12". Each byte may
    // take up to 20 seconds before the wait is given up.
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 20000) <= 0) break;
        char c = 0;
        const ssize_t n = read(fds[0], &c, 1);
        if (n <= 0 || c == '\n') break;
        number.push_back(c);
    }
    close(fds[0]);
    if (number.empty()) {
        // Until waitpid collects it, the process id cannot be reused, so the signal is harmless
        // even if Xvfb has already ended.
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        error = "Xvfb did not report a display";
        return nullptr;
    }
    return std::unique_ptr<XvfbDisplay>(new XvfbDisplay(pid, ":" + number));
}

int RunOnDisplay(const XvfbDisplay& display, const std::vector<std::string>& args, std::string* output) {
    if (args.empty()) return -1;
    const std::string program = args[0].find('/') == std::string::npos ? FindProgram(args[0]) : args[0];
    if (program.empty()) return -1;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    std::vector<std::string> argvStrings = args;
    std::vector<char*> argv;
    for (auto& a : argvStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0) envStrings.emplace_back(*e);
    envStrings.push_back("DISPLAY=" + display.name());
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return -1;
    }
    std::string text;
    char chunk[4096];
    // The pipe is drained to end of file before waiting; a child that filled it would otherwise
    // block and never end.
    for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (output) *output = text;
    // A child killed by a signal gives -1, though the output it wrote until then has been handed
    // over.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

XvfbDisplay::~XvfbDisplay() {
    kill(pid_, SIGTERM);
    // Waits for the server to be gone, so no zombie stays behind in the test process.
    waitpid(pid_, nullptr, 0);
}

}  // namespace testing_support
