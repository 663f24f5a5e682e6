/*
 * Describes the server's options to the parser and carries the results into the settings. Parsing
 * writes into a CommandLineOptions; SettingsPath then picks the file to load, and ApplyCommandLine
 * lays the options over what was loaded. It has to come after LoadSettings, which returns a fresh
 * Settings, and before the Server constructor, which validates them.
 */
#include "server/config/CommandLine.h"

#include <filesystem>

namespace server {

namespace {

// Relative, so it is looked for under the directory the server is started from.
constexpr const char* kDefaultSettingsFile = "config/server.json";
// Two-letter country codes AA to ZZ.
constexpr int kMostCountries = 26 * 26;

}  // namespace

// The parser keeps pointers into *out, so *out must outlive it and hold its values only once
// parsing has run.
std::unique_ptr<program::CommandLine> ServerCommandLine(CommandLineOptions* out) {
    auto cli = std::make_unique<program::CommandLine>(
        "orbit-rush-server",
        "The game's backend. Settings come from the file, then from ORBIT_SERVER_<SETTING> environment "
        "variables, then from these options.");
    CLI::App& app = cli->app();
    app.add_option_function<std::string>(
           "--config", [out](const std::string& path) { out->configPath = path; },
           "settings file (default: config/server.json when it exists)")
        ->type_name("FILE");
    app.add_option("--listen", out->listen, "address to listen on (default from the settings)")
        ->type_name("ADDRESS");
    // Bound to an optional, so that a given 0 differs from no option at all.
    program::AddWholeNumber(app, "--port", &out->port, 0, 65535, "port to listen on; 0 picks a free one");
    app.add_option("--database", out->database, "sqlite:FILE or a PostgreSQL connection text")
        ->type_name("URL");
    app.add_option("--identity-sandbox", out->identitySandbox, "the identity sandbox's file of test users")
        ->type_name("FILE");
    app.add_flag("--dev", out->development,
                 "a developer's machine: allow the committed development secrets, with a warning");

    CLI::App* seed = app.add_subcommand("seed", "fill the store with made-up players, then end");
    // The options above are also taken after `seed`.
    seed->fallthrough();
    // Tells the caller which command was chosen; the seeding itself is not done here.
    seed->callback([out] { out->seed = true; });
    // Required only together with `seed`; a plain start leaves players at -1.
    program::AddWholeNumber(*seed, "--players", &out->players, 0, INT64_MAX, "how many players to add")
        ->required();
    program::AddWholeNumber(*seed, "--countries", &out->countries, 1, kMostCountries,
                            "spread over this many countries (default 1)")
        ->type_name("K");
    return cli;
}

std::string SettingsPath(const CommandLineOptions& options) {
    // A path that was given is returned even if no such file exists, so LoadSettings fails on it
    // instead of quietly using defaults. Only the default file may be missing.
    if (options.configPath) return *options.configPath;
    return std::filesystem::exists(kDefaultSettingsFile) ? kDefaultSettingsFile : "";
}

// An empty text counts as not given, so these options can replace a setting but not clear one.
// Likewise --dev can only switch development on.
void ApplyCommandLine(const CommandLineOptions& options, Settings& settings) {
    if (!options.listen.empty()) settings.listen_address = options.listen;
    if (options.port) settings.listen_port = *options.port;
    if (!options.database.empty()) settings.database_url = options.database;
    if (!options.identitySandbox.empty()) settings.identity_sandbox_file = options.identitySandbox;
    if (options.development) settings.development = true;
}

}  // namespace server
