/*
 * Takes a request from its target to a mount or route, runs the handler on the calling thread or
 * on one of two pools, and hands the response to the caller's callback. Choose and HandleChosen
 * split this in two steps so that a route found once is not looked up again, while Handle does
 * both. The constructor registers all routes first, and Stop drains the pools and then waits for
 * answers still owed by deferred handlers.
 */
#include "server/api/Api.h"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <cstdio>
#include <exception>

#include "server/rank/Boards.h"

namespace server {

namespace {

// "/a/b?x" and "//a/b" both name the path "a/b".
std::string_view PathOf(std::string_view target) {
    // The result is a view into `target`, so it is valid only as long as that text is.
    const auto question = target.find('?');
    if (question != std::string_view::npos) target = target.substr(0, question);
    while (!target.empty() && target.front() == '/') target.remove_prefix(1);
    return target;
}

}  // namespace

// Covers only what is thrown while `call` runs; deferred handlers have their own catch in
// Dispatch.
template <class Call>
HttpResponse Api::Run(const std::string& label, Call&& call) {
    try {
        return call();
    } catch (const RankIndexUnavailable& e) {
        // The shared boards are out of reach or being rebuilt: no rank is better than a wrong one,
        // and the player's retry will find them back.
        std::fprintf(stderr, "rank index unavailable on %s: %s\n", label.c_str(), e.what());
        return ErrorResponse(503, "the leaderboards are unavailable, try again");
    } catch (const std::exception& e) {
        // The message comes from the store or the runtime, never from a request body.
        std::fprintf(stderr, "error on %s: %s\n", label.c_str(), e.what());
        return ErrorResponse(500, "internal error");
    }
}

// Thread counts below 1 become 1; a negative setting cast straight to size_t would ask for an
// enormous pool.
Api::Api(const Settings& settings, Store& store, Boards& boards, Metrics& metrics, IdentitySandbox* sandbox,
         std::function<std::string()> identityBaseUrl)
    : context_(settings, store, boards, metrics, sandbox, std::move(identityBaseUrl)),
      routes_(context_),
      workers_(static_cast<std::size_t>(std::max(1, settings.worker_threads))),
      hashers_(static_cast<std::size_t>(std::max(1, settings.password_threads))) {
    AddAccountRoutes(routes_);
    AddBoardRoutes(routes_);
    AddEditorRoutes(routes_);
    AddSupportRoutes(routes_);
    AddOperatorRoutes(routes_, sandbox != nullptr);
    // Comes after every Add call, so that the check sees the full set of routes.
    routes_.CheckEveryRow();
}

// Queued tasks hold `this`, so they must finish before the members go away.
Api::~Api() {
    Stop();
}

// The pools are joined first because a queued task may still start a deferred handler, whose
// answer can arrive after the pool is done. A handler that never replies would keep this waiting
// for ever.
void Api::Stop() {
    workers_.join();
    hashers_.join();
    std::unique_lock lock(owedMutex_);
    owedPaid_.wait(lock, [&] { return owed_ == 0; });
}

std::size_t Api::BodyLimit(std::string_view target) const {
    const Route* route = routes_.Find(PathOf(target));
    if (route && route->adminBody) return static_cast<std::size_t>(context_.settings.max_admin_body_bytes);
    return static_cast<std::size_t>(context_.settings.max_body_bytes);
}

// Unknown paths share the label "other", so made-up paths do not create new labels.
std::string Api::RouteLabel(std::string_view target) const {
    const std::string_view path = PathOf(target);
    std::string_view subPath;
    if (const Mount* mount = routes_.FindMount(path, subPath)) return mount->label;
    const Route* route = routes_.Find(path);
    return route ? route->label : "other";
}

// Gathers in one pass what RouteLabel and BodyLimit look up separately; an unknown path gets the
// ordinary body limit.
RouteChoice Api::Choose(std::string_view target, std::string&) const {
    const std::string_view path = PathOf(target);
    std::string_view subPath;
    const Mount* mount = routes_.FindMount(path, subPath);
    const Route* route = routes_.Find(path);
    RouteChoice choice;
    choice.label = mount ? std::string_view(mount->label) : route ? std::string_view(route->label) : "other";
    choice.bodyLimit =
        static_cast<std::size_t>(route && route->adminBody ? context_.settings.max_admin_body_bytes
                                                           : context_.settings.max_body_bytes);
    // A mount goes before a route of the same path, as in Handle.
    choice.route = mount ? nullptr : route;
    return choice;
}

void Api::HandleChosen(HttpRequest&& request, const std::string& clientAddress, const RouteChoice& choice,
                       Respond respond) {
    // A null route means a mount or an unknown path, and Handle looks again to tell which.
    if (choice.route == nullptr) return Handle(std::move(request), clientAddress, std::move(respond));
    Dispatch(static_cast<const Route*>(choice.route), std::move(request), clientAddress, std::move(respond));
}

void Api::Handle(HttpRequest&& request, const std::string& clientAddress, Respond respond) {
    // This views the request's own target, so it must not be read once the request has been moved
    // into Dispatch.
    const std::string_view path = PathOf(ToStd(request.target()));
    std::string_view subPath;
    if (const Mount* mount = routes_.FindMount(path, subPath)) {
        // In memory and quick; kept off the workers so a token check waiting on it cannot starve it.
        return respond(Run(mount->label, [&] { return mount->run(request, subPath); }));
    }
    const Route* route = routes_.Find(path);
    if (route == nullptr) return respond(ErrorResponse(404, "no such path"));
    Dispatch(route, std::move(request), clientAddress, std::move(respond));
}

// Picks where the handler runs: quick ones here, password work on the hashers, the rest on the
// workers. Login goes to the hashers, for example, and setCountry to the workers.
void Api::Dispatch(const Route* route, HttpRequest&& request, const std::string& clientAddress,
                   Respond respond) {
    if (route->work == Work::Inline && !route->runLater)
        return respond(Run(route->label, [&] { return route->run(request, clientAddress); }));
    if (route->work == Work::Hashing) {
        // A bounded queue: past it the answer is a quick refusal, not a wait of minutes.
        if (queuedHashes_.fetch_add(1) >= context_.settings.max_queued_password_hashes) {
            --queuedHashes_;
            return respond(ErrorResponse(503, "busy: try again shortly"));
        }
        // The address is copied because the caller's reference may be gone when the task runs.
        boost::asio::post(hashers_, [this, route, request = std::move(request), client = clientAddress,
                                     respond = std::move(respond)] {
            // Released as the job starts, so the limit counts waiting jobs and not running ones.
            --queuedHashes_;
            respond(Run(route->label, [&] { return route->run(request, client); }));
        });
        return;
    }
    if (route->runLater) {
        {
            // Raised before the handler can start, so an early answer never lowers a count not yet
            // raised.
            std::lock_guard lock(owedMutex_);
            ++owed_;
        }
        auto start = [this, route, request = std::move(request), client = clientAddress,
                      respond = std::move(respond)]() mutable {
            // Exactly one answer, whether the handler replies or throws before it could.
            auto answered = std::make_shared<std::atomic<bool>>(false);
            auto once = [this, answered, respond = std::move(respond)](HttpResponse response) {
                // Copies of this callback share one flag, so a second reply neither responds again
                // nor lowers the count twice.
                if (answered->exchange(true)) return;
                respond(std::move(response));
                // Lowered only after the response is handed over, so Stop cannot return before
                // that.
                std::lock_guard lock(owedMutex_);
                if (--owed_ == 0) owedPaid_.notify_all();
            };
            try {
                route->runLater(request, client, once);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "error on %s: %s\n", route->label.c_str(), e.what());
                // Does nothing if the handler had already replied before it threw.
                once(ErrorResponse(500, "internal error"));
            }
        };
        if (route->work == Work::Inline) return start();
        boost::asio::post(workers_, std::move(start));
        return;
    }
    boost::asio::post(workers_, [this, route, request = std::move(request), client = clientAddress,
                                 respond = std::move(respond)] {
        respond(Run(route->label, [&] { return route->run(request, client); }));
    });
}

}  // namespace server
