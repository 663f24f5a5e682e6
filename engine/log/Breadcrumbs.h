#pragma once
// Crash-reporter breadcrumbs: short lines naming what the game was doing (screens, popups, requests).
// The last kCapacity lines are kept in memory; once InstallFatalSignalWriter has run, a fatal signal
// writes them to a file before the process dies, so the next start (or a developer) can read them.
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class Breadcrumbs {
public:
    static constexpr size_t kCapacity = 128;      // lines kept; older ones fall off
    static constexpr size_t kMaxLineBytes = 200;  // longer lines are cut

    // Control characters (line breaks among them) become spaces so that one crumb stays one line.
    static void Leave(const std::string& text);
    // Oldest first, at most kCapacity lines.
    static std::vector<std::string> Recent();
    static void Clear();

    // On SIGSEGV, SIGABRT, SIGBUS, SIGFPE or SIGILL: write the crumbs to `path` (replacing it) using
    // async-signal-safe calls only, then let the signal kill the process as it would have without us.
    // The report opens with "<productName> stopped on SIGSEGV (11)". False, with a logged error,
    // when the path is unusable or a handler cannot be installed.
    static bool InstallFatalSignalWriter(const std::string& path, const std::string& productName);
};

}  // namespace engine
