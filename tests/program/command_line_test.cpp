// The shared command line: the value kinds several programs take, and how a line is judged.
#include "program/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

using Outcome = program::CommandLine::Outcome;

// Checks a command line parser built from typed options: whole numbers, a size, a level range and
// a flag. Line binds each option to a field of a Values object, Parse fills those fields, and the
// tests compare them or look at the outcome and the error text. Tables of good and bad lines cover
// the ranges at their edges. Each case gets a new Values and a new parser, so nothing carries
// over. The last test uses the argc and argv form, which returns an exit status instead of an
// outcome.
struct Values {
    // Outside the accepted 0 to 1000, so an untouched count cannot be mistaken for one that was
    // given.
    int count = -1;
    // Optional, so that port 0 given on the line differs from no port at all.
    std::optional<int> port{};
    std::uint32_t seed = 1;
    int width = 0, height = 0;
    int first = 0, last = 0;
    bool quiet = false;
};

// The parser keeps pointers into v, so v must outlive it.
std::unique_ptr<program::CommandLine> Line(Values* v) {
    auto cli = std::make_unique<program::CommandLine>("tool", "A tool for tests.");
    program::AddWholeNumber(cli->app(), "--count", &v->count, 0, 1000, "how many");
    program::AddWholeNumber(cli->app(), "--port", &v->port, 0, 65535, "port");
    // The upper bound is the largest 32-bit unsigned value; it would not fit in an int.
    program::AddWholeNumber(cli->app(), "--seed", &v->seed, 0, 4294967295u, "seed");
    // Both sides share the bounds, so 16x8192 is accepted while 15x960 and 540x8193 are not.
    program::AddSize(cli->app(), "--size", &v->width, &v->height, 16, 8192, "size");
    program::AddLevelRange(cli->app(), "--levels", &v->first, &v->last, "levels");
    cli->app().add_flag("--quiet", v->quiet, "quiet");
    return cli;
}

struct Good {
    std::vector<std::string> args;
    // The table names only the members a line should change; the rest keep their defaults and are
    // compared as well, so an option that wrote to the wrong field would show.
    Values expected;
};

TEST(CommandLine, ReadsEveryValueKind) {
    const Good cases[] = {
        {{}, {}},
        {{"--count", "0"}, {.count = 0}},
        {{"--count", "1000"}, {.count = 1000}},
        {{"--count", "010"}, {.count = 10}},  // decimal even with a leading zero
        {{"--count=7"}, {.count = 7}},
        {{"--count", "5", "--count", "7"}, {.count = 7}},  // the later one wins
        {{"--port", "0"}, {.port = 0}},
        {{"--seed", "4294967295"}, {.seed = 4294967295u}},
        {{"--size", "16x8192"}, {.width = 16, .height = 8192}},
        {{"--levels", "3-9"}, {.first = 3, .last = 9}},
        {{"--levels", "7"}, {.first = 7, .last = 7}},
        {{"--levels", "4-4"}, {.first = 4, .last = 4}},
        {{"--quiet"}, {.quiet = true}},
    };
    for (const Good& c : cases) {
        // Adds the arguments to any failure message, since all cases share the same assertions.
        SCOPED_TRACE(testing::PrintToString(c.args));
        Values v;
        std::string error;
        ASSERT_EQ(Line(&v)->Parse(c.args, &error), Outcome::Run) << error;
        EXPECT_EQ(v.count, c.expected.count);
        EXPECT_EQ(v.port, c.expected.port);
        EXPECT_EQ(v.seed, c.expected.seed);
        EXPECT_EQ(v.width, c.expected.width);
        EXPECT_EQ(v.height, c.expected.height);
        EXPECT_EQ(v.first, c.expected.first);
        EXPECT_EQ(v.last, c.expected.last);
        EXPECT_EQ(v.quiet, c.expected.quiet);
    }
}

struct Bad {
    std::vector<std::string> args;
    // Usually the option; for a stray word it is the word itself.
    std::string named;  // the error names this
};

TEST(CommandLine, RefusesMalformedValuesNamingTheOption) {
    // Numbers are tried one past their limits (1001, 65536, 4294967296), with a sign, in hex,
    // empty, and with more digits than 64 bits can hold. Ranges fail when reversed, open-ended or
    // starting at 0.
    const Bad cases[] = {
        {{"--count", "-3"}, "--count"},
        {{"--count", "+3"}, "--count"},
        {{"--count", "0x10"}, "--count"},
        {{"--count", "1001"}, "--count"},
        {{"--count", ""}, "--count"},
        {{"--count", "99999999999999999999999"}, "--count"},
        {{"--count"}, "--count"},
        {{"--port", "65536"}, "--port"},
        {{"--seed", "4294967296"}, "--seed"},
        {{"--size", "12"}, "--size"},
        {{"--size", "15x960"}, "--size"},
        {{"--size", "540x8193"}, "--size"},
        {{"--size", "540x"}, "--size"},
        {{"--size", "x960"}, "--size"},
        {{"--size", "540x960x2"}, "--size"},
        {{"--levels", "5-2"}, "--levels"},
        {{"--levels", "0-3"}, "--levels"},
        {{"--levels", "3-"}, "--levels"},
        {{"--levels", "a-b"}, "--levels"},
        {{"--bogus"}, "--bogus"},
        {{"stray"}, "stray"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Values v;
        std::string error;
        ASSERT_EQ(Line(&v)->Parse(c.args, &error), Outcome::Bad);
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
}

TEST(CommandLine, HelpListsEveryOptionAndWinsOverFaultyValues) {
    for (const char* flag : {"--help", "-h"}) {
        Values v;
        std::string error;
        EXPECT_EQ(Line(&v)->Parse({"--quiet", flag}, &error), Outcome::Help) << flag;
        // The faulty size comes before the flag, so Parse cannot stop at the first error; it must
        // still find the request for help.
        EXPECT_EQ(Line(&v)->Parse({"--size", "12", flag}, &error), Outcome::Help) << flag;
        EXPECT_EQ(Line(&v)->Parse({flag, "--bogus"}, &error), Outcome::Help) << flag;
    }
    // Taken as the value of --levels, --help is only a faulty range.
    Values taken;
    std::string error;
    // An option that expects a value takes the next word even if it looks like a flag, so this is
    // an error and not a request for help.
    EXPECT_EQ(Line(&taken)->Parse({"--levels", "--help"}, &error), Outcome::Bad);
    Values v;
    const std::string help = Line(&v)->Help();
    for (const char* option : {"--help", "--count", "--port", "--seed", "--size", "--levels", "--quiet"})
        EXPECT_NE(help.find(option), std::string::npos) << option << " missing from\n" << help;
    EXPECT_NE(help.find("A tool for tests."), std::string::npos) << help;
}

TEST(CommandLine, MainGetsAnExitStatusOnlyWhenItShouldNotRun) {
    Values v;
    const char* good[] = {"tool", "--count", "3"};
    // An empty result tells main to go on. The count of 3 includes the program's name, which is
    // not parsed as an argument.
    EXPECT_EQ(Line(&v)->Parse(3, good), std::nullopt);
    EXPECT_EQ(v.count, 3);

    const char* help[] = {"tool", "--help"};
    testing::internal::CaptureStdout();
    // Requested help is a success: status 0, with the text on standard output.
    EXPECT_EQ(Line(&v)->Parse(2, help), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("--count"), std::string::npos);

    const char* bad[] = {"tool", "--count", "-3"};
    testing::internal::CaptureStderr();
    // A faulty line prints to standard error instead and returns the status kept for it.
    EXPECT_EQ(Line(&v)->Parse(3, bad), program::kBadCommandLine);
    const std::string printed = testing::internal::GetCapturedStderr();
    // Searching backwards from position 0 matches only at the very start, so the message must open
    // with the program's name and the option.
    EXPECT_EQ(printed.rfind("tool: --count", 0), 0u) << printed;
    EXPECT_NE(printed.find("--help"), std::string::npos) << printed;
}

}  // namespace
