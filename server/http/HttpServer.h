#pragma once
// Asynchronous HTTP/1.1 on Boost.Beast with the limits a public endpoint needs: header and body
// size (per target), a timeout per request and for idle keep-alive connections, a connection
// cap, a rate limit per client address, optional TLS and a graceful stop.
#include <boost/asio/io_context.hpp>

#include <cstdint>
#include <memory>
#include <string>

#include "server/config/Settings.h"
#include "server/http/HttpTypes.h"
#include "server/http/Metrics.h"

namespace server {

class HttpServer {
public:
    HttpServer(const Settings& settings, HttpHandler& handler, Metrics& metrics);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds the listening socket (port 0 picks a free one) and starts the I/O threads.
    // Throws std::runtime_error when the address cannot be bound or TLS files cannot be read.
    void Start();
    std::uint16_t Port() const;
    // Stops accepting, lets requests in progress finish (up to the grace period), closes idle
    // connections and joins the I/O threads. Safe to call more than once.
    void Shutdown();

    struct Shared;

private:
    std::unique_ptr<Shared> shared_;
};

// Cores this process may run on (respects taskset), at least 1.
int UsableCores();

}  // namespace server
