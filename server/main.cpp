// orbit-rush-server: the game's backend. Its command line is in server/config/CommandLine.h.
#include <csignal>
#include <cstdio>

#include "server/app/Server.h"
#include "server/config/CommandLine.h"
#include "server/config/Settings.h"
#include "server/seed/Seed.h"
#include "server/store/Store.h"

// Runs either the one-off seeding or the server until a signal arrives. The command line is
// applied after the settings are loaded, so it can change what they said. The exit code is 1 when
// the settings cannot be loaded or a std::exception reaches the catch block.
int main(int argc, char** argv) {
    server::CommandLineOptions line;
    if (auto status = server::ServerCommandLine(&line)->Parse(argc, argv)) return *status;

    auto loaded = server::LoadSettings(server::SettingsPath(line));
    if (!loaded) {
        std::fprintf(stderr, "orbit-rush-server: %s\n", loaded.error().c_str());
        return 1;
    }
    server::Settings settings = std::move(loaded.value());
    server::ApplyCommandLine(line, settings);

    try {
        // Seeding returns before the signal setup below, so it never waits in sigwait.
        if (line.seed) {
            auto store = server::OpenStore(settings.database_url, settings);
            server::SeedOptions options;
            options.players = line.players;
            options.countries = line.countries;
            server::SeedPlayers(*store, options, [](std::int64_t done, std::int64_t total) {
                std::fprintf(stderr, "\rseeded %lld of %lld players", static_cast<long long>(done),
                             static_cast<long long>(total));
            });
            std::fprintf(stderr, "\nseed finished: %lld accounts in the store\n",
                         static_cast<long long>(store->CountAccounts()));
            return 0;
        }

        // Signals are taken synchronously by this thread only; every other thread blocks them.
        sigset_t signals;
        // The mask must be in place before Server is built: new threads inherit it, and sigwait
        // needs the signals blocked. A thread without it could take SIGTERM with its default
        // action and end the process at once.
        sigemptyset(&signals);
        sigaddset(&signals, SIGTERM);
        sigaddset(&signals, SIGINT);
        pthread_sigmask(SIG_BLOCK, &signals, nullptr);
        // A write to a connection the peer has closed then fails with EPIPE instead of killing the
        // process.
        std::signal(SIGPIPE, SIG_IGN);

        server::Server app(settings);
        app.Start();
        std::printf("orbit-rush-server listening on %s:%u (%s)\n", settings.listen_address.c_str(),
                    static_cast<unsigned>(app.Port()), app.GetStore().Kind().c_str());
        // stdout is usually fully buffered when piped, so without this a parent process waiting
        // for the line might not see it while the server runs.
        std::fflush(stdout);
        int received = 0;
        sigwait(&signals, &received);
        std::fprintf(stderr, "orbit-rush-server: signal %d, finishing requests in progress\n", received);
        app.Stop();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orbit-rush-server: %s\n", e.what());
        return 1;
    }
}
