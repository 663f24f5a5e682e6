// orbit-rush-server: the game's backend.
//
//   orbit-rush-server [--config FILE] [--listen ADDRESS] [--port N] [--database URL]
//                     [--identity-sandbox FILE]
//   orbit-rush-server seed --players N --countries K [--config FILE] [--database URL]
//
// Settings come from the file (default config/server.json when it exists), then from
// ORBIT_SERVER_<SETTING> environment variables, then from the options above.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "server/app/Server.h"
#include "server/config/Settings.h"
#include "server/seed/Seed.h"
#include "server/store/Store.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: orbit-rush-server [--config FILE] [--listen ADDRESS] [--port N] [--database URL] "
                 "[--identity-sandbox FILE]\n"
                 "       orbit-rush-server seed --players N --countries K [--config FILE] [--database URL]\n");
    return 2;
}

bool ParseCount(const std::string& text, long long& out) {
    try {
        std::size_t used = 0;
        out = std::stoll(text, &used);
        return used == text.size() && out >= 0;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool seed = !args.empty() && args[0] == "seed";
    if (seed) args.erase(args.begin());

    std::string configPath;
    if (std::filesystem::exists("config/server.json")) configPath = "config/server.json";
    std::string listen, port, database, sandbox;
    long long players = -1, countries = 1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--config" && hasValue) configPath = args[++i];
        else if (a == "--listen" && hasValue) listen = args[++i];
        else if (a == "--port" && hasValue) port = args[++i];
        else if (a == "--database" && hasValue) database = args[++i];
        else if (a == "--identity-sandbox" && hasValue) sandbox = args[++i];
        else if (seed && a == "--players" && hasValue) {
            if (!ParseCount(args[++i], players)) return Usage();
        } else if (seed && a == "--countries" && hasValue) {
            if (!ParseCount(args[++i], countries) || countries < 1 || countries > 676) return Usage();
        } else {
            return Usage();
        }
    }

    auto loaded = server::LoadSettings(configPath);
    if (!loaded) {
        std::fprintf(stderr, "orbit-rush-server: %s\n", loaded.error().c_str());
        return 1;
    }
    server::Settings settings = std::move(loaded.value());
    if (!listen.empty()) settings.listen_address = listen;
    if (!port.empty()) {
        long long value = 0;
        if (!ParseCount(port, value) || value > 65535) return Usage();
        settings.listen_port = static_cast<int>(value);
    }
    if (!database.empty()) settings.database_url = database;
    if (!sandbox.empty()) settings.identity_sandbox_file = sandbox;

    try {
        if (seed) {
            if (players < 0) return Usage();
            auto store = server::OpenStore(settings.database_url, settings);
            server::SeedOptions options;
            options.players = players;
            options.countries = static_cast<int>(countries);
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
        sigemptyset(&signals);
        sigaddset(&signals, SIGTERM);
        sigaddset(&signals, SIGINT);
        pthread_sigmask(SIG_BLOCK, &signals, nullptr);
        std::signal(SIGPIPE, SIG_IGN);

        server::Server app(settings);
        app.Start();
        std::printf("orbit-rush-server listening on %s:%u (%s)\n", settings.listen_address.c_str(),
                    static_cast<unsigned>(app.Port()), app.GetStore().Kind().c_str());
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
