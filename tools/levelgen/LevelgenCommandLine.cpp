/*
 * Binds each option to a field of the caller's RunOptions and hands back the parser unrun. Parsing
 * writes through those pointers, so the RunOptions must outlive the parser, and a field whose
 * option is not given keeps its initial value.
 */
#include "tools/levelgen/LevelgenCommandLine.h"

#include <limits>

namespace levelgen {

std::unique_ptr<program::CommandLine> LevelgenCommandLine(RunOptions* out) {
    auto cli = std::make_unique<program::CommandLine>(
        "levelgen", "Writes the shipped level records, Level-1.json to Level-150.json, deterministically.");
    CLI::App& app = cli->app();
    app.add_option("--out", out->out, "folder to write the records to (default resources/Levels)")
        ->type_name("DIR");
    program::AddWholeNumber(app, "--seed", &out->seed, 0, std::numeric_limits<std::uint32_t>::max(),
                            "the design's seed (default 20261222)");
    program::AddLevelRange(app, "--levels", &out->first, &out->last, "the levels to write (default 1-150)");
    app.add_option("--health-per-power", out->knobs.healthPerPower,
                   "hit points of a typical brick per unit of ball power (default 1)")
        ->type_name("X")
        ->check([](const std::string& text) {
            // The value is converted after the check, so read it here the same way.
            double value = 0;
            // An empty string is CLI11's sign that the value passed. For example 0.5 is accepted,
            // while 0, -1 and text that does not convert all get the message.
            return CLI::detail::lexical_cast(text, value) && value > 0 ? "" : "takes a number above 0";
        });
    app.add_option("--calibration", out->calibration,
                   "per-level hit points per unit of ball power and share of the rows, one \"level toughness "
                   "[row share]\" a line")
        ->type_name("FILE");
    return cli;
}

}  // namespace levelgen
