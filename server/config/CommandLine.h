#pragma once
// The server's command line:
//
//   orbit-rush-server [--config FILE] [--listen ADDRESS] [--port N] [--database URL]
//                     [--identity-sandbox FILE] [--dev]
//   orbit-rush-server seed --players N [--countries K] [the options above]
//
// Settings come from the file (default config/server.json when it exists), then from
// ORBIT_SERVER_<SETTING> environment variables, then from these options.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "program/CommandLine.h"
#include "server/config/Settings.h"

namespace server {

struct CommandLineOptions {
    std::optional<std::string> configPath;  // empty: config/server.json when it exists
    // Empty texts leave the settings' own values.
    std::string listen;
    std::optional<int> port;
    std::string database;
    std::string identitySandbox;
    bool development = false;  // --dev: a developer's machine, committed secrets allowed

    bool seed = false;  // the `seed` command: fill the store with made-up players, then end
    std::int64_t players = -1;
    int countries = 1;
};

// The server's command line, filling *out as it parses.
std::unique_ptr<program::CommandLine> ServerCommandLine(CommandLineOptions* out);

// The settings file to read: the one given, else config/server.json when it exists, else none.
std::string SettingsPath(const CommandLineOptions& options);
// Puts the options that were given over the settings from the file and the environment.
void ApplyCommandLine(const CommandLineOptions& options, Settings& settings);

}  // namespace server
