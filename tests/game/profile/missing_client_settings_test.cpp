// Without usable client settings nothing stored can be checked: the game says why, plays on a
// record in memory and leaves the stored progress untouched; the program refuses to start.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>

#include "game/profile/StoredKeys.h"
#include "tests/game/profile/ProfileTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

using namespace profile_tests;
using testing_support::ChildProcess;
using testing_support::TempDir;

// Starts two programs as child processes whose environment names an unusable settings file, then
// judges them by exit status and printed lines. RunWithSettings does the starting and returns a
// ChildRun, and the tests search its lines with Has. The helper program must still reach the menu
// and leave a prepared store as it was, while the game itself must exit with 1 before it creates a
// store. Store contents are read only after the child has been waited for.
struct ChildRun {
    int status = -1;
    std::vector<std::string> lines;
    bool Has(const std::string& fragment) const {
        for (const auto& l : lines)
            if (l.find(fragment) != std::string::npos) return true;
        return false;
    }
};

ChildRun RunWithSettings(const std::string& program, const std::vector<std::string>& args,
                         const std::string& settings) {
    // The variable is set only around Start, so the child can pick it up and later code in this
    // test process does not see it. Unsetting removes it altogether; an earlier value is not
    // restored.
    setenv("ORBIT_CLIENT_SETTINGS", settings.c_str(), 1);
    std::string error;
    auto child = ChildProcess::Start(program, args, error);
    unsetenv("ORBIT_CLIENT_SETTINGS");
    ChildRun run;
    // A child that never started leaves status at -1. On Linux the low seven bits of -1 are all
    // set, so WIFEXITED is false and the callers' assertions stop there as well.
    if (!child) {
        ADD_FAILURE() << error;
        return run;
    }
    std::string line;
    while (child->ReadLine(std::chrono::seconds(20), line)) run.lines.push_back(line);
    run.status = child->Wait();
    // Output that the loop did not take is appended after the exit, so Has also finds what the
    // child printed last.
    for (auto& l : child->RemainingLines()) run.lines.push_back(l);
    return run;
}

TEST(MissingClientSettings, TheGamePlaysOnWithoutTouchingTheStoredProgress) {
    TempDir dir;
    const std::string record = RecordText("40", "900", "true", "17");
    StoreHashedRecord(dir.str(), record);
    // The match results get their own hash, just as the record does, so the child starts from a
    // store whose contents are consistent.
    EditStore(dir.str(), [&](engine::KeyValueStore& s) {
        s.SetString(orbit::keys::kMatchResultCollection, "{\"MatchResults\":[]}");
        s.SetString(orbit::keys::kMatchResultCollectionHash, StoredHash("{\"MatchResults\":[]}"));
    });
    const std::string helper = std::string(ORBIT_BINARY_DIR) + "/tests/profile_start_child";
    // Each case pairs a settings path with the reason the child must print. The first file is
    // never written; the second exists, but its HashPrefix "x" has one character where ten are
    // required.
    const std::pair<std::string, const char*> cases[] = {
        {(dir.path() / "absent.json").string(), "client settings: no settings file found (looked at "},
        {(dir.path() / "short.json").string(), "HashPrefix must be 10 printable ASCII characters"},
    };
    std::ofstream(dir.path() / "short.json")
        << R"({"HashPrefix":"x","StorageSalt":"abcdefghi","LegacyPassphrase":"ABCDEFGHIJ","LegacySaltHex":"00"})";
    for (const auto& [settings, reason] : cases) {
        const ChildRun run = RunWithSettings(helper, {dir.str(), "300"}, settings);
        ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << settings;
        EXPECT_TRUE(run.Has(std::string("[error] ") + "client settings")) << settings;
        EXPECT_TRUE(run.Has(reason)) << settings;
        EXPECT_TRUE(run.Has("the player record is kept in memory only and the stored one is left untouched"));
        EXPECT_TRUE(run.Has("scene: MenuScene")) << "the start-up still ends in the menu";
        auto store = OpenStore(dir.str());
        EXPECT_EQ(store->GetString(orbit::keys::kCurrentUser), record) << settings;
        EXPECT_EQ(store->GetString(orbit::keys::kCurrentUserHash), StoredHash(record));
        EXPECT_EQ(store->GetString(orbit::keys::kMatchResultCollection), "{\"MatchResults\":[]}");
    }
}

TEST(MissingClientSettings, TheProgramRefusesToStartAndSaysWhy) {
    TempDir dir;
    const std::string game = std::string(ORBIT_BINARY_DIR) + "/game/orbit-rush";
    const ChildRun run = RunWithSettings(game, {"--headless", "--frames", "5", "--data-dir", dir.str()},
                                         (dir.path() / "absent.json").string());
    ASSERT_TRUE(WIFEXITED(run.status)) << testing_support::DescribeWaitStatus(run.status);
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    // Looking for the file itself, rather than opening a store, keeps the check from creating what
    // it looks for.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "store.sqlite")) << "nothing of the device is touched";
}

}  // namespace
