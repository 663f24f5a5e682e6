// The bot's process pool: every level asked for comes back, and one that cannot be played is
// reported as not won with the reason, never dropped.
#include "tools/bot/LevelRunner.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>

namespace {

// The fields follow from the level, so a result mixed up with another level's would show: level 7
// gives 7 turns and 7 % 3 = 1 warned turn. The spaces in the note check that it comes back whole.
bot::LevelResult Won(int level) {
    bot::LevelResult r;
    r.level = level;
    r.won = true;
    r.turns = level;
    r.warnedTurns = level % 3;
    r.note = "note with spaces";
    return r;
}

TEST(LevelRunner, EveryLevelComesBackInOrderFromItsOwnProcess) {
    bot::RunnerHooks hooks;
    hooks.play = Won;
    // The levels are asked for out of order and two run at once, yet the results must come back
    // sorted by level.
    const auto results = bot::RunLevels({4, 2, 9, 7}, 2, hooks);
    ASSERT_EQ(results.size(), 4u);
    const int order[] = {2, 4, 7, 9};
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].level, order[i]);
        EXPECT_TRUE(results[i].won);
        EXPECT_EQ(results[i].turns, order[i]);
        EXPECT_EQ(results[i].warnedTurns, order[i] % 3);
        EXPECT_EQ(results[i].note, "note with spaces");
    }
}

TEST(LevelRunner, ALevelWhosePipeCannotBeMadeIsReportedAsNotWon) {
    bot::RunnerHooks hooks;
    hooks.play = Won;
    int calls = 0;
    hooks.makePipe = [&](int fds[2]) {
        // Only the second pipe fails. With one job at a time that is level 2's, so levels 1 and 3
        // show that the run carries on around a failure.
        if (++calls == 2) {
            errno = EMFILE;
            return -1;
        }
        return pipe(fds);
    };
    std::vector<int> reported;
    hooks.onResult = [&](const bot::LevelResult& r, std::size_t, std::size_t) {
        reported.push_back(r.level);
    };
    const auto results = bot::RunLevels({1, 2, 3}, 1, hooks);
    ASSERT_EQ(results.size(), 3u) << "no level is dropped";
    // The failed level must reach onResult too, not just the returned list.
    EXPECT_EQ(reported.size(), 3u);
    EXPECT_TRUE(results[0].won);
    EXPECT_EQ(results[1].level, 2);
    EXPECT_FALSE(results[1].won);
    EXPECT_NE(results[1].note.find("pipe"), std::string::npos) << results[1].note;
    EXPECT_TRUE(results[2].won);
}

TEST(LevelRunner, APlayerThatDiesWithoutAResultIsReportedAsCrashed) {
    bot::RunnerHooks hooks;
    hooks.play = [](int level) -> bot::LevelResult {
        // _exit ends the process at once, before a result is returned. The test survives this only
        // because the play runs in a process of its own.
        if (level == 5) _exit(9);
        return Won(level);
    };
    const auto results = bot::RunLevels({5, 6}, 2, hooks);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[0].won);
    EXPECT_EQ(results[0].note, "the player crashed");
    EXPECT_TRUE(results[1].won);
}

}  // namespace
