#pragma once
// The route map: one route per row of the endpoint table, plus the operator's own paths and the
// identity sandbox mounted under a prefix. The table rows are registered by the area files
// (AccountRoutes.cpp, BoardRoutes.cpp, ...); CheckEveryRow() refuses to start a server that
// leaves a row without a handler.
#include <cassert>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/api/Framing.h"

namespace server {

// Where a route runs: on the I/O thread (quick, in memory), on the worker pool (store writes,
// identity checks) or on the small pool of its own that the slow password hash runs on, so that
// a flood of registrations cannot hold up the writers.
enum class Work { Inline, Blocking, Hashing };

struct Route {
    std::string label;  // for metrics and the access log: the path itself
    Work work = Work::Inline;
    bool adminBody = false;  // takes the administrator's larger body limit
    std::function<HttpResponse(const HttpRequest&, const std::string& client)> run;
    // Set instead of `run` for a route that answers later: it hands the answer to `respond`.
    std::function<void(const HttpRequest&, const std::string& client, Respond respond)> runLater;
};

// A handler for every path under a prefix; it gets the rest of the path, without the query.
struct Mount {
    std::string prefix;  // with its trailing "/"
    std::string label;
    std::function<HttpResponse(const HttpRequest&, std::string_view subPath)> run;
};

class Routes {
public:
    explicit Routes(ApiContext& context) : context_(context) {}
    Routes(const Routes&) = delete;
    Routes& operator=(const Routes&) = delete;

    ApiContext& context() const { return context_; }

    // The route of table row `Row`, framed as the row says.
    template <const auto& Row>
    void Handle(Work work, HandlerFor<Row> handler) {
        ApiContext& context = context_;
        Add({std::string(Row.path()), work, Row.row.framing == protocol::Framing::Admin,
             [&context, handler](const HttpRequest& request, const std::string& client) {
                 return Framed<Row>(context, request, client, handler);
             },
             nullptr});
    }

    // The route of table row `Row` for a handler that answers later (see FramedLater): it starts
    // on `work`'s threads and holds none of them while it waits.
    template <const auto& Row>
    void HandleLater(Work work, LaterHandlerFor<Row> handler) {
        assert(work != Work::Hashing && "the password pool runs only answers made at once");
        ApiContext& context = context_;
        Route route{std::string(Row.path()), work, Row.row.framing == protocol::Framing::Admin, nullptr,
                    nullptr};
        route.runLater = [&context, handler](const HttpRequest& request, const std::string& client,
                                             Respond respond) {
            FramedLater<Row>(context, request, client, handler, std::move(respond));
        };
        Add(std::move(route));
    }

    // A path of the operator's that is not in the table; its handler reads the request itself.
    using OperatorHandler = HttpResponse (*)(ApiContext&, const HttpRequest&);
    void HandleOperator(std::string_view path, Work work, OperatorHandler handler);

    // Every path under `prefix`, run on the I/O thread.
    using MountHandler = HttpResponse (*)(ApiContext&, const HttpRequest&, std::string_view subPath);
    void HandleMount(std::string_view prefix, std::string_view label, MountHandler handler);

    // Throws std::logic_error naming the first table row without a route.
    void CheckEveryRow() const;

    // `path` without leading "/" and without the query.
    const Route* Find(std::string_view path) const;
    // The mount `path` lies under and the rest of the path after its prefix.
    const Mount* FindMount(std::string_view path, std::string_view& subPath) const;

private:
    void Add(Route route);

    ApiContext& context_;
    std::unordered_map<std::string, Route> routes_;
    std::vector<Mount> mounts_;
};

// The area files: each adds the routes of its rows.
void AddAccountRoutes(Routes& routes);
void AddBoardRoutes(Routes& routes);
void AddEditorRoutes(Routes& routes);
void AddSupportRoutes(Routes& routes);
void AddOperatorRoutes(Routes& routes, bool withSandbox);

}  // namespace server
