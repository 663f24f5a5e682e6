// The game's command line: what each option sets, and the lines it refuses.
#include <gtest/gtest.h>

#include <optional>

#include "game/app/GameMain.h"

namespace {

using orbit::LaunchOptions;
using orbit::ParseLaunchOptions;

// Runs the command line parser over tables of argument lists, one for accepted lines and one for
// refused lines, and checks the usage text. A Good entry pairs the arguments with the options they
// should give; its members' defaults are the parser's expected defaults, so an entry names values
// just up to the last one that differs. The fields are filled by position, so a new member belongs
// at the end or the entries shift.
struct Good {
    std::vector<std::string> args;
    bool headless = false;
    bool automation = false;
    int frames = -1;
    std::string screenshot{};
    int width = 540, height = 960;
    std::optional<std::string> dataDir{};  // unset: the default place
};

TEST(LaunchOptions, EachOptionSetsItsValue) {
    // The numbers sit on the edges of the accepted ranges: 16 and 8192 for a side, 0 and 100000000
    // for frames. A repeated option keeps its last value, so 600 followed by 12 gives 12.
    const Good cases[] = {
        {{}},
        {{"--headless"}, true},
        {{"--automation"}, false, true},
        {{"--headless", "--automation", "--frames", "0"}, true, true, 0},
        {{"--frames", "100000000"}, false, false, 100000000},
        {{"--frames", "600", "--frames", "12"}, false, false, 12},
        {{"--screenshot", "shot.png", "--frames", "2"}, false, false, 2, "shot.png"},
        {{"--size", "16x16"}, false, false, -1, "", 16, 16},
        {{"--size", "8192x1080"}, false, false, -1, "", 8192, 1080},
        {{"--data-dir", "/tmp/device"}, false, false, -1, "", 540, 960, "/tmp/device"},
        {{"--data-dir", ""}, false, false, -1, "", 540, 960, ""},
    };
    for (const Good& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto parsed = ParseLaunchOptions(c.args);
        ASSERT_TRUE(parsed) << parsed.error();
        const LaunchOptions& o = parsed.value();
        EXPECT_EQ(o.headless, c.headless);
        EXPECT_EQ(o.automation, c.automation);
        EXPECT_EQ(o.frames, c.frames);
        EXPECT_EQ(o.screenshot, c.screenshot);
        EXPECT_EQ(o.game.screenWidth, c.width);
        EXPECT_EQ(o.game.screenHeight, c.height);
        // Compares optionals, so a directory given as an empty string differs from one that was
        // not given.
        EXPECT_EQ(o.game.dataDir, c.dataDir);
        EXPECT_FALSE(o.help);
    }
}

TEST(LaunchOptions, RefusedLinesNameTheFault) {
    // Each line is paired with the word its error has to contain. 15, 8193 and 100000001 lie one
    // step outside the accepted ranges. Automation and a screenshot are each accepted in the table
    // above but refused together.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--size", "12"}, "--size"},
        {{"--size", "15x960"}, "--size"},
        {{"--size", "540x8193"}, "--size"},
        {{"--size", "540"}, "--size"},
        {{"--frames", "-3"}, "--frames"},
        {{"--frames", "100000001"}, "--frames"},
        {{"--frames", "ten"}, "--frames"},
        {{"--frames"}, "--frames"},
        {{"--screenshot", ""}, "--screenshot"},
        {{"--data-dir"}, "--data-dir"},
        {{"--automation", "--screenshot", "shot.png"}, "--screenshot"},
        {{"--fullscreen"}, "--fullscreen"},
        {{"level-3"}, "level-3"},
    };
    for (const auto& [args, named] : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        const auto parsed = ParseLaunchOptions(args);
        EXPECT_FALSE(parsed);
        EXPECT_NE(parsed.error().find(named), std::string::npos) << parsed.error();
    }
}

TEST(LaunchOptions, HelpAsksForTheUsageAndListsEveryOption) {
    // Another option stands before the flag, so help has to be noticed anywhere in the line and
    // not just in first place.
    for (const char* flag : {"--help", "-h"}) {
        const auto parsed = ParseLaunchOptions({"--headless", flag});
        ASSERT_TRUE(parsed) << parsed.error();
        EXPECT_TRUE(parsed->help) << flag;
    }
    const std::string usage = orbit::LaunchUsage();
    // This list is kept by hand: a new option is checked against the usage text once it is added
    // here.
    for (const char* option :
         {"--headless", "--automation", "--frames", "--screenshot", "--size", "--data-dir"})
        EXPECT_NE(usage.find(option), std::string::npos) << option << " missing from\n" << usage;
}

}  // namespace
