// The level generator's command line: what each option sets, and the lines it refuses.
#include "tools/levelgen/LevelgenCommandLine.h"

#include <gtest/gtest.h>

namespace {

using Outcome = program::CommandLine::Outcome;

// A refused line fails the test with the parser's message, but the options are still returned and
// the caller's checks go on.
levelgen::RunOptions Parsed(const std::vector<std::string>& args) {
    levelgen::RunOptions options;
    std::string error;
    EXPECT_EQ(levelgen::LevelgenCommandLine(&options)->Parse(args, &error), Outcome::Run) << error;
    return options;
}

TEST(LevelgenCommandLine, DefaultsWriteTheShippedLevels) {
    const auto o = Parsed({});
    EXPECT_EQ(o.out, "resources/Levels");
    EXPECT_EQ(o.seed, 20261222u);
    EXPECT_EQ(o.first, 1);
    EXPECT_EQ(o.last, 150);
    EXPECT_EQ(o.knobs.healthPerPower, 1.0);
    EXPECT_EQ(o.calibration, "");
}

TEST(LevelgenCommandLine, EachOptionSetsItsValue) {
    // No value here equals its default, so an option that was accepted but never stored would fail
    // its check.
    const auto o = Parsed({"--out", "/tmp/levels", "--seed", "7", "--levels", "2-4", "--health-per-power",
                           "1.25", "--calibration", "calibration.txt"});
    EXPECT_EQ(o.out, "/tmp/levels");
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.first, 2);
    EXPECT_EQ(o.last, 4);
    // 1.25 has an exact binary form, so comparing without a tolerance is sound.
    EXPECT_EQ(o.knobs.healthPerPower, 1.25);
    EXPECT_EQ(o.calibration, "calibration.txt");
}

TEST(LevelgenCommandLine, RefusedLinesNameTheFault) {
    // Health per power must be above zero, so 0 and -1 are refused just as a word is. The other
    // cases are a reversed range, a seed that is no number, an option without its value and an
    // unknown option.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--levels", "3-1"}, "--levels"},
        {{"--seed", "abc"}, "--seed"},
        {{"--health-per-power", "0"}, "--health-per-power"},
        {{"--health-per-power", "-1"}, "--health-per-power"},
        {{"--health-per-power", "much"}, "--health-per-power"},
        {{"--out"}, "--out"},
        {{"--all"}, "--all"},
    };
    for (const auto& [args, named] : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        // Options and error start fresh for each case, so a message left by an earlier line cannot
        // satisfy the search below.
        levelgen::RunOptions options;
        std::string error;
        EXPECT_EQ(levelgen::LevelgenCommandLine(&options)->Parse(args, &error), Outcome::Bad);
        EXPECT_NE(error.find(named), std::string::npos) << error;
    }
}

}  // namespace
