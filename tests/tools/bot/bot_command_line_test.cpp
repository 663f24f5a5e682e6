// The bot's command line: what each option sets, and the lines it refuses.
#include "tools/bot/BotCommandLine.h"

#include <gtest/gtest.h>

namespace {

using Outcome = program::CommandLine::Outcome;

// The line must be accepted; if not, the parser's error is printed. EXPECT is used because ASSERT
// cannot return from a function with a result, so the caller's checks still run after a refusal.
bot::RunOptions Parsed(const std::vector<std::string>& args) {
    bot::RunOptions options;
    std::string error;
    EXPECT_EQ(bot::BotCommandLine(&options)->Parse(args, &error), Outcome::Run) << error;
    return options;
}

TEST(BotCommandLine, DefaultsPlayEveryShippedLevelOnce) {
    const auto o = Parsed({});
    EXPECT_EQ(o.first, 1);
    EXPECT_EQ(o.last, 150);
    EXPECT_EQ(o.jobs, 1);
    EXPECT_FALSE(o.quiet);
    EXPECT_EQ(o.play.seed, 1u);
    EXPECT_EQ(o.play.maxTurns, 400);
    EXPECT_EQ(o.play.levelDir, "");
    EXPECT_FALSE(o.play.noSecondChance);
}

TEST(BotCommandLine, EachOptionSetsItsValue) {
    // Each value differs from its default, so an option parsed but not stored would show.
    // 4294967295 is the highest seed accepted, the largest 32-bit value.
    const auto o = Parsed({"--levels", "3-9", "--seed", "4294967295", "--jobs", "4", "--max-turns", "10",
                           "--level-dir", "/tmp/levels", "--no-second-chance", "--quiet"});
    EXPECT_EQ(o.first, 3);
    EXPECT_EQ(o.last, 9);
    EXPECT_EQ(o.play.seed, 4294967295u);
    EXPECT_EQ(o.jobs, 4);
    EXPECT_EQ(o.play.maxTurns, 10);
    EXPECT_EQ(o.play.levelDir, "/tmp/levels");
    EXPECT_TRUE(o.play.noSecondChance);
    EXPECT_TRUE(o.quiet);
    // A single number is a range of one level, so 42 sets both ends.
    const auto one = Parsed({"--levels", "42"});
    EXPECT_EQ(one.first, 42);
    EXPECT_EQ(one.last, 42);
}

TEST(BotCommandLine, RefusedLinesNameTheFault) {
    // Each line is paired with text its error must contain. The cases include a reversed range, a
    // missing value, an unknown option and numbers one step outside their bounds, such as seed
    // 4294967296.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--levels", "5-2"}, "--levels"},     {{"--levels", "0-3"}, "--levels"},
        {{"--levels", "1-x"}, "--levels"},     {{"--levels"}, "--levels"},
        {{"--jobs", "0"}, "--jobs"},           {{"--jobs", "two"}, "--jobs"},
        {{"--seed", "-1"}, "--seed"},          {{"--seed", "4294967296"}, "--seed"},
        {{"--max-turns", "0"}, "--max-turns"}, {{"--fast"}, "--fast"},
    };
    for (const auto& [args, named] : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        bot::RunOptions options;
        std::string error;
        EXPECT_EQ(bot::BotCommandLine(&options)->Parse(args, &error), Outcome::Bad);
        EXPECT_NE(error.find(named), std::string::npos) << error;
    }
}

}  // namespace
