#pragma once
// Runs a program of this build to its end, standard input empty, with what it writes on standard
// output and standard error kept apart: for tests of the programs' command lines.
#include <chrono>
#include <string>
#include <vector>

namespace testing_support {

struct ProgramRun {
    bool exited = false;  // false: could not start, was killed, or outlived the time limit
    int exitCode = -1;
    std::string out;
    std::string err;
    std::string error;  // why it did not exit, for the failure message
};

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      std::chrono::milliseconds limit = std::chrono::seconds(60));

}  // namespace testing_support
