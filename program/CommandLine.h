#pragma once
// The command line of every Orbit Rush program: CLI11 underneath, one way to report a line that
// cannot be used, `-h`/`--help` that lists every option, and the kinds of value more than one
// program takes (whole numbers, WIDTHxHEIGHT, level ranges).
//
// A program builds its line in a function of its own that binds the options to a struct, so a
// test can parse lists of arguments with exactly the program's rules:
//
//     std::unique_ptr<program::CommandLine> ToolCommandLine(ToolOptions* out) {
//         auto cli = std::make_unique<program::CommandLine>("tool", "What the tool does.");
//         program::AddWholeNumber(cli->app(), "--count", &out->count, 1, 100, "how many (default 1)");
//         return cli;
//     }
//     int main(int argc, char** argv) {
//         ToolOptions options;
//         if (auto status = ToolCommandLine(&options)->Parse(argc, argv)) return *status;
//         ...
//     }
#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace program {

// The exit status after a command line that cannot be used (the shell's usual one for misuse).
inline constexpr int kBadCommandLine = 2;

class CommandLine {
public:
    CommandLine(const std::string& name, const std::string& description);
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    CLI::App& app() { return app_; }
    std::string name() const { return app_.get_name(); }

    // For main: nullopt when the program should run; otherwise the status to exit with, once
    // --help has printed the options on standard output (0) or the fault has been printed on
    // standard error as "NAME: what is wrong" (kBadCommandLine).
    std::optional<int> Parse(int argc, const char* const* argv);

    enum class Outcome { Run, Help, Bad };
    // The same rules on a list of arguments (without the program's name), printing nothing;
    // *error holds the fault after Bad.
    Outcome Parse(const std::vector<std::string>& args, std::string* error);

    // Every option, of the subcommands too.
    std::string Help() const;

private:
    CLI::App app_;
};

// A whole number in decimal digits only ("010" is ten, "0x10", "+3" and "-3" are refused), from
// min to max; the parsed value lands in *into.
CLI::Option* AddWholeNumber(CLI::App& app, const std::string& name, std::int64_t* into, std::int64_t min,
                            std::int64_t max, const std::string& description);
CLI::Option* AddWholeNumber(CLI::App& app, const std::string& name, int* into, int min, int max,
                            const std::string& description);
CLI::Option* AddWholeNumber(CLI::App& app, const std::string& name, std::uint32_t* into, std::uint32_t min,
                            std::uint32_t max, const std::string& description);
// Optional numbers stay empty unless the option is given.
CLI::Option* AddWholeNumber(CLI::App& app, const std::string& name, std::optional<int>* into, int min,
                            int max, const std::string& description);

// WIDTHxHEIGHT in pixels, each side from minSide to maxSide.
CLI::Option* AddSize(CLI::App& app, const std::string& name, int* width, int* height, int minSide,
                     int maxSide, const std::string& description);

// A-B (first to last level, 1 <= A <= B) or A alone for one level.
CLI::Option* AddLevelRange(CLI::App& app, const std::string& name, int* first, int* last,
                           const std::string& description);

// The text checks behind the options above, for values that arrive some other way.
bool ParseWholeNumber(const std::string& text, std::int64_t min, std::int64_t max, std::int64_t* out);

}  // namespace program
