/*
 * Builds the server's parts in order of dependence, hands out references to them and stops them in
 * a fixed order. The constructor checks the settings, opens the store, fills or connects the
 * boards, then makes the roll-over, the endpoints and last the HTTP server that calls on them.
 * Nothing is served until Start(). All parts live in one heap block, so the references between
 * them stay good for the life of the Server.
 */
#include "server/app/Server.h"

#include <cstdio>

#include "server/api/Api.h"
#include "server/http/HttpServer.h"
#include "server/http/Metrics.h"
#include "server/rank/Leaderboards.h"
#include "server/rank/RedisBoards.h"
#include "server/rank/WeeklyRollOver.h"
#include "server/sandbox/IdentitySandbox.h"
#include "server/store/Store.h"

namespace server {

// Members are destroyed from the last to the first, so http goes before the api it was given, and
// the store and settings outlast their users. Put a new member below everything it refers to.
struct Server::Parts {
    Settings settings;
    std::unique_ptr<Store> store;
    std::unique_ptr<Boards> boards;
    Metrics metrics;
    std::unique_ptr<IdentitySandbox> sandbox;
    std::unique_ptr<WeeklyRollOver> rollOver;
    std::unique_ptr<Api> api;
    std::unique_ptr<HttpServer> http;
    bool stopped = false;
};

Server::Server(Settings settings) : parts_(std::make_unique<Parts>()) {
    auto& p = *parts_;
    p.settings = std::move(settings);
    std::string error;
    // Runs before anything is opened, so bad settings leave no database touched.
    if (!ValidateSettings(p.settings, error)) throw std::runtime_error("settings: " + error);
    if (const std::string warning = DevelopmentWarning(p.settings); !warning.empty())
        std::fputs(warning.c_str(), stderr);
    p.store = OpenStore(p.settings.database_url, p.settings);
    if (p.settings.rank_index == "redis") {
        // Shared with the other nodes; built from the store only when Redis does not hold it.
        try {
            p.boards = std::make_unique<RedisBoards>(p.settings, *p.store);
        } catch (const RankIndexUnavailable& e) {
            // Rethrown with the setting's name, so that the start-up error shows which choice led
            // to it.
            throw std::runtime_error(std::string("rank_index \"redis\": ") + e.what());
        }
    } else {
        auto boards = std::make_unique<Leaderboards>();
        // The memory index starts empty at each start, so every stored account is put in before
        // the boards are handed to the other parts.
        p.store->ForEachAccount([&](const Account& a) {
            boards->Put(a.seq, {a.id, a.nickname, a.country, a.trophy, true});
        });
        p.boards = std::move(boards);
    }
    if (!p.settings.identity_sandbox_file.empty()) {
        p.sandbox =
            std::make_unique<IdentitySandbox>(IdentitySandbox::Load(p.settings.identity_sandbox_file));
    }
    Parts* raw = parts_.get();
    auto identityBase = [raw]() -> std::string {
        if (!raw->settings.identity_url.empty()) return raw->settings.identity_url;
        if (!raw->sandbox || !raw->http) return {};
        std::string host = raw->settings.listen_address;
        // A wildcard address can be listened on but is no proper destination, so the server
        // reaches itself over loopback.
        if (host == "0.0.0.0" || host == "::") host = "127.0.0.1";
        // An IPv6 host needs brackets in a URL, or its colons would run into the port: ::1 becomes
        // [::1].
        if (host.find(':') != std::string::npos) host = "[" + host + "]";
        return std::string(raw->settings.tls_cert_file.empty() ? "http://" : "https://") + host + ":" +
               std::to_string(raw->http->Port()) + "/graph";
    };
    p.rollOver = std::make_unique<WeeklyRollOver>(*p.store, *p.boards, p.settings.archive_rows,
                                                  p.settings.period_offset_seconds);
    p.api = std::make_unique<Api>(p.settings, *p.store, *p.boards, p.metrics, p.sandbox.get(), identityBase);
    p.http = std::make_unique<HttpServer>(p.settings, *p.api, p.metrics);
}

Server::~Server() {
    Stop();
}

void Server::Start() {
    parts_->http->Start();
}
std::uint16_t Server::Port() const {
    return parts_->http->Port();
}

// The destructor calls this too, so a second call must do nothing. HTTP stops first, while the api
// behind it is still running, and the roll-over last.
void Server::Stop() {
    auto& p = *parts_;
    if (p.stopped) return;
    p.stopped = true;
    p.http->Shutdown();
    p.api->Stop();
    p.rollOver->Stop();
}

const Settings& Server::GetSettings() const {
    return parts_->settings;
}
Store& Server::GetStore() {
    return *parts_->store;
}
Boards& Server::GetBoards() {
    return *parts_->boards;
}
// Null when no identity_sandbox_file is set.
IdentitySandbox* Server::GetSandbox() {
    return parts_->sandbox.get();
}
Api& Server::GetApi() {
    return *parts_->api;
}
WeeklyRollOver& Server::GetRollOver() {
    return *parts_->rollOver;
}

}  // namespace server
