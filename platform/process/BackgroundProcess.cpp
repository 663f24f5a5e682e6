/*
 * Spawns a child process with its output sent to a file and tracks it until it has been reaped.
 * Start builds the argument list and returns an object that owns the pid; Poll reaps the child
 * without waiting and records how it ended. Once finished_ is set, neither Poll nor the destructor
 * uses the pid again, since the system may give that number to another process.
 */
#include "platform/process/BackgroundProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

extern char** environ;

namespace platform {

engine::Result<std::unique_ptr<BackgroundProcess>> BackgroundProcess::Start(
    const std::filesystem::path& program, const std::vector<std::string>& args,
    const std::filesystem::path& outputFile) {
    std::vector<std::string> words;
    words.push_back(program.string());
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must not change or go away before the spawn.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = outputFile.string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // Duplicating the descriptor, rather than opening the file twice, gives both streams one
    // offset, so neither overwrites the other.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, words[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number instead of setting errno.
    if (rc != 0) return engine::Fail("cannot start " + words[0] + ": " + std::strerror(rc));
    return std::unique_ptr<BackgroundProcess>(new BackgroundProcess(pid));
}

bool BackgroundProcess::Poll() {
    if (finished_) return true;
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == 0) return false;
    finished_ = true;
    exitCode_ = (done == pid_ && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
    return true;
}

BackgroundProcess::~BackgroundProcess() {
    if (finished_ || pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
}

}  // namespace platform
