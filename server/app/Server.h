#pragma once
// The whole backend in one object: store, boards loaded from it, the weekly roll-over, the
// endpoints and the HTTP core.
// main() runs one; tests run one in-process on an ephemeral loopback port.
#include <cstdint>
#include <memory>

#include "server/config/Settings.h"

namespace server {

class Store;
class Boards;
class IdentitySandbox;
class Api;
class WeeklyRollOver;

class Server {
public:
    // Opens the store (running migrations) and loads every board. Throws on failure.
    explicit Server(Settings settings);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    void Start();
    std::uint16_t Port() const;
    void Stop();

    const Settings& GetSettings() const;
    Store& GetStore();
    Boards& GetBoards();
    IdentitySandbox* GetSandbox();
    Api& GetApi();
    WeeklyRollOver& GetRollOver();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace server
