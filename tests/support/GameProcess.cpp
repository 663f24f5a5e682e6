/*
 * Drives a child program by text lines: commands go to its standard input, JSON objects come back
 * on its standard output, and its error output goes to a file. Command joins Send and Answer, and
 * Greeting reads a line the game writes unasked. A missing or malformed answer becomes an object
 * with "ok" false, so tests handle it like a refusal by the game. Wait closes the input and
 * collects the exit status.
 */
#include "tests/support/GameProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace testing_support {

std::unique_ptr<GameProcess> GameProcess::Start(const std::string& program,
                                                const std::vector<std::string>& args,
                                                const std::vector<std::string>& extraEnv,
                                                const std::string& stderrPath, std::string& error) {
    if (access(program.c_str(), X_OK) != 0) {
        error = program + " is not an executable (" + std::strerror(errno) + ")";
        return nullptr;
    }
    // A game that ended early must fail the test, not kill it on the next write.
    std::signal(SIGPIPE, SIG_IGN);
    int toChild[2], fromChild[2];
    // Close-on-exec keeps the parent's ends out of the child. A child holding a copy of its own
    // input's write end would never see that input end.
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return nullptr;
    }
    std::vector<std::string> argvStrings{program};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
    for (const std::string& extra : extraEnv) {
        // The name keeps its '=' so that only the exact variable is replaced: "HOME=/tmp" gives
        // "HOME=", which removes "HOME=/root" but leaves "HOMEPAGE=x". When two extras share a
        // name, the later one wins.
        const std::string name = extra.substr(0, extra.find('=') + 1);
        std::erase_if(envStrings, [&](const std::string& s) { return s.rfind(name, 0) == 0; });
        envStrings.push_back(extra);
    }
    // The pointers are taken only after the last change to envStrings, since adding or erasing
    // entries can move the strings.
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    // O_TRUNC drops the text of an earlier run that used the same path. With a file, nobody has to
    // drain a pipe to keep the game from stalling.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    close(fromChild[1]);
    if (rc != 0) {
        close(toChild[1]);
        close(fromChild[0]);
        error = "cannot start " + program + ": " + std::strerror(rc);
        return nullptr;
    }
    return std::unique_ptr<GameProcess>(new GameProcess(pid, toChild[1], fromChild[0], stderrPath));
}

GameProcess::~GameProcess() {
    if (in_ >= 0) close(in_);
    // The game gets five seconds to end by itself. After SIGKILL the blocking waitpid is needed so
    // that no zombie is left.
    if (!reaped_ && Wait(std::chrono::seconds(5)) == -1) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
    }
    close(out_);
}

bool GameProcess::Send(const std::string& line) {
    if (in_ < 0) return false;
    const std::string data = line + "\n";
    std::size_t sent = 0;
    // A pipe may take only part of the data in one write, so the loop goes on from the first
    // unsent byte. With SIGPIPE ignored, a game that has ended shows up here as a failed write.
    while (sent < data.size()) {
        const ssize_t n = write(in_, data.data() + sent, data.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

bool GameProcess::ReadLine(std::chrono::milliseconds timeout, std::string& line) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // One read can bring several lines; the rest wait here for later calls. An incomplete line
        // also survives a timeout and is finished by a later call.
        if (auto newline = buffer_.find('\n'); newline != std::string::npos) {
            line = buffer_.substr(0, newline);
            buffer_.erase(0, newline + 1);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char chunk[8192];
        const ssize_t n = read(out_, chunk, sizeof chunk);
        if (n <= 0) return false;
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

GameProcess::Json GameProcess::Answer(std::chrono::milliseconds timeout, const std::string& what) {
    std::string line;
    if (!ReadLine(timeout, line)) return Json{{"ok", false}, {"error", "no answer to '" + what + "'"}};
    // The false argument makes the parser return a discarded value instead of throwing. Valid JSON
    // that is no object, such as 7, is refused too, so callers can look up "ok" by name.
    Json answer = Json::parse(line, nullptr, false);
    if (answer.is_discarded() || !answer.is_object())
        return Json{{"ok", false}, {"error", "not a JSON object: " + line}};
    return answer;
}

GameProcess::Json GameProcess::Command(const std::string& line, std::chrono::milliseconds timeout) {
    // Answers carry no link to their command: the next line read counts as the answer. A line
    // written at start must therefore be taken with Greeting before the first Command.
    if (!Send(line)) return Json{{"ok", false}, {"error", "the game's input is closed"}};
    return Answer(timeout, line);
}

GameProcess::Json GameProcess::Greeting(std::chrono::milliseconds timeout) {
    return Answer(timeout, "(start)");
}

int GameProcess::Wait(std::chrono::milliseconds timeout) {
    if (reaped_) return status_;
    // End of input is the only request to stop sent here. It holds even when the wait times out,
    // so Send fails from then on.
    if (in_ >= 0) {
        close(in_);
        in_ = -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // WNOHANG returns 0 while the game still runs, so the status is polled every 20 ms. The
        // first check comes before the deadline test, so a zero timeout still notices a game that
        // has ended. The result is the raw wait status, not the exit code, and -1 means it did not
        // end in time.
        const pid_t r = waitpid(pid_, &status_, WNOHANG);
        if (r == pid_) {
            reaped_ = true;
            return status_;
        }
        if (std::chrono::steady_clock::now() > deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string GameProcess::StderrText() const {
    // The file is read afresh on each call, so this also works while the game is running; a file
    // that cannot be opened gives an empty text.
    std::ifstream in(stderrPath_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace testing_support
