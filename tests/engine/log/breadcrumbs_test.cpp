/*
 * Checks the bounded list of recent lines that a process keeps, first in this process and then
 * across a crash. The in-process tests share one static list, so they clear it before and after
 * use. The crash tests start a helper program with a file path, a crumb count and a way to end,
 * wait for it, and compare the file it left with the expected crumbs. Running it as a child lets a
 * fatal signal strike without ending the test run.
 */
#include "engine/log/Breadcrumbs.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

using engine::Breadcrumbs;

namespace {

// Both ends are included: 0 and 4 give five lines.
std::vector<std::string> ExpectedCrumbs(int first, int last) {
    std::vector<std::string> lines;
    for (int i = first; i <= last; ++i) lines.push_back("crumb " + std::to_string(i));
    return lines;
}

TEST(Breadcrumbs, KeepsTheNewestLinesInOrderUpToTheBound) {
    Breadcrumbs::Clear();
    EXPECT_TRUE(Breadcrumbs::Recent().empty());
    for (int i = 0; i < 5; ++i) Breadcrumbs::Leave("crumb " + std::to_string(i));
    EXPECT_EQ(Breadcrumbs::Recent(), ExpectedCrumbs(0, 4));

    const int capacity = static_cast<int>(Breadcrumbs::kCapacity);
    // Passes the bound more than twice and stops 17 past a multiple of it, so old lines are
    // dropped repeatedly. With a capacity of 64, for example, the total would be 145 and crumbs 81
    // to 144 would remain.
    const int total = capacity * 2 + 17;
    for (int i = 5; i < total; ++i) Breadcrumbs::Leave("crumb " + std::to_string(i));
    EXPECT_EQ(Breadcrumbs::Recent(), ExpectedCrumbs(total - capacity, total - 1));
    Breadcrumbs::Clear();
    EXPECT_TRUE(Breadcrumbs::Recent().empty());
}

TEST(Breadcrumbs, OneCrumbIsOneBoundedLine) {
    Breadcrumbs::Clear();
    Breadcrumbs::Leave("Popup\nSettings\r\tOpen");
    Breadcrumbs::Leave(std::string(Breadcrumbs::kMaxLineBytes * 3, 'x'));
    // A cut through a two-byte character drops the whole character.
    Breadcrumbs::Leave(std::string(Breadcrumbs::kMaxLineBytes - 1, 'a') + "\xC3\xA9 tail");
    auto lines = Breadcrumbs::Recent();
    ASSERT_EQ(lines.size(), 3u);
    // Each control character turns into one space of its own, so \r\t leaves two.
    EXPECT_EQ(lines[0], "Popup Settings  Open");
    EXPECT_EQ(lines[1], std::string(Breadcrumbs::kMaxLineBytes, 'x'));
    EXPECT_EQ(lines[2], std::string(Breadcrumbs::kMaxLineBytes - 1, 'a'));
    Breadcrumbs::Clear();
}

// A file that can't be opened reads as empty text, so the crash test asserts that it exists first.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The crumbs of a crash file without their time stamps; a line without a stamp is kept marked.
std::vector<std::string> CrumbsInFile(const std::string& text) {
    std::vector<std::string> crumbs;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);  // the heading
    while (std::getline(lines, line)) {
        // "[+0.5s] crumb 7" becomes "crumb 7": the end mark is three characters long. The marker
        // put on an unstamped line makes the comparison with ExpectedCrumbs fail visibly.
        auto stampEnd = line.find("s] ");
        bool stamped = line.rfind("[+", 0) == 0 && stampEnd != std::string::npos;
        crumbs.push_back(stamped ? line.substr(stampEnd + 3) : "<no stamp> " + line);
    }
    return crumbs;
}

std::string CrashChild() {
    return std::string(ORBIT_BINARY_DIR) + "/tests/breadcrumb_crash_child";
}

TEST(Breadcrumbs, AFatalSignalWritesTheCrumbsAndStillKillsTheProcess) {
    struct Case {
        const char* how;
        int signal;
        const char* name;
    };
    const Case cases[] = {
        {"segv", SIGSEGV, "SIGSEGV"}, {"abort", SIGABRT, "SIGABRT"}, {"bus", SIGBUS, "SIGBUS"},
        {"fpe", SIGFPE, "SIGFPE"},    {"ill", SIGILL, "SIGILL"},
    };
    const int capacity = static_cast<int>(Breadcrumbs::kCapacity);
    // 40 more than fit, so the file must begin at crumb 40 and end at capacity + 39.
    const int count = capacity + 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        testing_support::TempDir dir("orbit-crumbs");
        // Nothing here creates the reports folder; the child has to.
        std::filesystem::path crashFile = dir.path() / "reports" / "crash.txt";
        std::string error;
        auto process = testing_support::ChildProcess::Start(
            CrashChild(), {crashFile.string(), std::to_string(count), c.how}, error);
        ASSERT_NE(process, nullptr) << error;
        int status = process->Wait();
        // The process must die of the signal itself. A handler that wrote the file and then
        // exited, even with an error code, would fail here.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal)
            << "ended with " << testing_support::DescribeWaitStatus(status);

        ASSERT_TRUE(std::filesystem::exists(crashFile));
        std::string text = ReadFile(crashFile);
        // The child names itself "Orbit Rush": the report opens with the name it was given.
        EXPECT_EQ(
            text.rfind("Orbit Rush stopped on " + std::string(c.name) + " (" + std::to_string(c.signal) + ")",
                       0),
            0u)
            << text.substr(0, 200);
        EXPECT_EQ(CrumbsInFile(text), ExpectedCrumbs(count - capacity, count - 1));
    }
}

TEST(Breadcrumbs, ANormalExitWritesNoCrashFile) {
    testing_support::TempDir dir("orbit-crumbs");
    std::filesystem::path crashFile = dir.path() / "crash.txt";
    std::string error;
    auto process =
        testing_support::ChildProcess::Start(CrashChild(), {crashFile.string(), "3", "exit"}, error);
    ASSERT_NE(process, nullptr) << error;
    int status = process->Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << testing_support::DescribeWaitStatus(status);
    // The child was asked for three crumbs, but leaving crumbs alone must not create the file.
    EXPECT_FALSE(std::filesystem::exists(crashFile));
}

}  // namespace
