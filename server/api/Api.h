#pragma once
// The game's backend behind the HTTP core: finds the route of a request, runs it on the I/O
// thread or the worker pool as the route says, and turns a failure inside a handler into a 500.
// The routes themselves are built from the endpoint table by the area files (see Routes.h); how
// their requests are checked and their answers signed is in Framing.h.
#include <boost/asio/thread_pool.hpp>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "server/api/Context.h"
#include "server/api/Routes.h"
#include "server/http/HttpTypes.h"

namespace server {

class Api final : public HttpHandler {
public:
    Api(const Settings& settings, Store& store, Boards& boards, Metrics& metrics, IdentitySandbox* sandbox,
        std::function<std::string()> identityBaseUrl);
    ~Api() override;

    std::size_t BodyLimit(std::string_view target) const override;
    std::string RouteLabel(std::string_view target) const override;
    void Handle(HttpRequest&& request, const std::string& clientAddress, Respond respond) override;
    RouteChoice Choose(std::string_view target, std::string& labelCopy) const override;
    void HandleChosen(HttpRequest&& request, const std::string& clientAddress, const RouteChoice& choice,
                      Respond respond) override;

    // Finishes the work in progress on the worker pool and waits for the answers still owed by
    // routes that answer later.
    void Stop();

private:
    template <class Call>
    static HttpResponse Run(const std::string& label, Call&& call);
    // Runs a request of `route` where the route says.
    void Dispatch(const Route* route, HttpRequest&& request, const std::string& clientAddress,
                  Respond respond);

    ApiContext context_;
    Routes routes_;
    boost::asio::thread_pool workers_;
    boost::asio::thread_pool hashers_;
    std::atomic<int> queuedHashes_{0};
    // Answers owed by routes that answer later (guarded by owedMutex_).
    std::mutex owedMutex_;
    std::condition_variable owedPaid_;
    int owed_ = 0;
};

}  // namespace server
