// Each program of the build, started for real: --help lists its options and exits 0; an option it
// does not know, or a value it cannot use, ends it with a non-zero status and a message that names
// the option.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/RunProgram.h"

namespace {

struct Program {
    const char* path;  // under the build folder
    std::vector<std::string> options;
    std::vector<std::string> badValue;  // a known option with a value it refuses
};

const Program kPrograms[] = {
    {"game/orbit-rush",
     {"--headless", "--automation", "--frames", "--screenshot", "--size", "--data-dir"},
     {"--size", "12"}},
    {"server/orbit-rush-server",
     {"--config", "--listen", "--port", "--database", "--identity-sandbox", "seed", "--players",
      "--countries"},
     {"--port", "70000"}},
    {"tools/bot/orbit-rush-bot",
     {"--levels", "--seed", "--jobs", "--max-turns", "--level-dir", "--quiet", "--trace"},
     {"--jobs", "0"}},
    {"tools/levelgen/levelgen",
     {"--out", "--seed", "--levels", "--health-per-power", "--calibration"},
     {"--levels", "5-2"}},
    {"tools/render_demo/render_demo",
     {"--frames", "--screenshot", "--size", "--headless"},
     {"--frames", "-3"}},
};

void PrintTo(const Program& program, std::ostream* out) {
    *out << program.path;
}

class Programs : public testing::TestWithParam<Program> {
protected:
    testing_support::ProgramRun Run(const std::vector<std::string>& args) {
        auto run = testing_support::RunProgram(std::string(ORBIT_BINARY_DIR) + "/" + GetParam().path, args);
        EXPECT_TRUE(run.exited) << run.error << "\n" << run.err;
        return run;
    }
};

TEST_P(Programs, HelpListsEveryOption) {
    const auto run = Run({"--help"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const std::string& option : GetParam().options)
        EXPECT_NE(run.out.find(option), std::string::npos) << option << " missing from\n" << run.out;
}

TEST_P(Programs, UnknownOptionIsNamedAndFails) {
    const auto run = Run({"--no-such-option"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("--no-such-option"), std::string::npos) << run.err;
}

TEST_P(Programs, RefusedValueIsNamedAndFails) {
    const auto run = Run(GetParam().badValue);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find(GetParam().badValue[0]), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(GetParam().badValue[1]), std::string::npos) << run.err;
}

std::string ProgramName(const testing::TestParamInfo<Program>& info) {
    std::string name = info.param.path;
    name = name.substr(name.rfind('/') + 1);
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, Programs, testing::ValuesIn(kPrograms), ProgramName);

}  // namespace
