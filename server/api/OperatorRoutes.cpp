// The operator's area: the remote settings the game polls, the health and metrics paths of the
// server's own (not in the endpoint table: no game build calls them), the identity sandbox and
// the rows the protocol keeps that this backend does not serve.
#include <optional>
#include <string_view>

#include "server/api/Routes.h"
#include "server/http/Metrics.h"
#include "server/rank/Boards.h"
#include "server/sandbox/IdentitySandbox.h"
#include "server/store/Store.h"

namespace server {

using namespace protocol;

namespace {

constexpr std::string_view kHealthPath = "healthz";
constexpr std::string_view kMetricsPath = "metrics";
constexpr std::string_view kSandboxPrefix = "graph/";
constexpr std::string_view kSandboxLabel = "graph";

Outcome<RemoteSettingsDTO> RemoteSettings(ApiContext& context, const NoBody&, const Caller&) {
    RemoteSettingsDTO settings;
    settings.AbTestValue = context.settings.remote_ab_test_value;
    settings.Timeout = context.settings.remote_timeout;
    settings.ConnectionTimeout = context.settings.remote_connection_timeout;
    return settings;
}

// Signed like every other row, so that only a correctly signed call learns the row is not served.
template <class Request>
Outcome<BackendResultDTO> NotSupported(ApiContext&, const Request&, const Caller&) {
    return Refuse(501, "not supported by this backend");
}

// The operator's read-only paths answer GET and HEAD (a probe's cheap form) only.
std::optional<HttpResponse> RefuseUnlessRead(const HttpRequest& request) {
    namespace http = boost::beast::http;
    if (request.method() == http::verb::get || request.method() == http::verb::head) return std::nullopt;
    HttpResponse response = ErrorResponse(405, "use GET");
    response.headers.emplace_back("Allow", "GET, HEAD");
    return response;
}

HttpResponse Health(ApiContext& context, const HttpRequest& request) {
    if (auto refused = RefuseUnlessRead(request)) return *refused;
    HttpResponse response;
    response.body = "{\"status\":\"ok\",\"store\":\"" + context.store.Kind() +
                    "\",\"players\":" + std::to_string(context.boards.PlayerCount()) + "}";
    return response;
}

HttpResponse MetricsText(ApiContext& context, const HttpRequest& request) {
    if (auto refused = RefuseUnlessRead(request)) return *refused;
    HttpResponse response;
    response.contentType = "text/plain; version=0.0.4";
    response.body = context.metrics.Render();
    return response;
}

HttpResponse Sandbox(ApiContext& context, const HttpRequest& request, std::string_view subPath) {
    return context.sandbox->Handle(request, std::string(subPath));
}

}  // namespace

void AddOperatorRoutes(Routes& routes, bool withSandbox) {
    routes.Handle<endpoints::kRemoteSettings>(Work::Inline, RemoteSettings);
    routes.Handle<endpoints::kFindOpponent>(Work::Inline, NotSupported<TokenDTO>);
    routes.Handle<endpoints::kBuyCar>(Work::Inline, NotSupported<BuyCarRequestDTO>);
    routes.Handle<endpoints::kClaimFreeGift>(Work::Inline, NotSupported<TokenDTO>);
    routes.Handle<endpoints::kClaimCrownGift>(Work::Inline, NotSupported<TokenDTO>);
    routes.Handle<endpoints::kExitGameEvent>(Work::Inline, NotSupported<TokenDTO>);
    routes.HandleOperator(kHealthPath, Work::Inline, Health);
    routes.HandleOperator(kMetricsPath, Work::Inline, MetricsText);
    if (withSandbox) routes.HandleMount(kSandboxPrefix, kSandboxLabel, Sandbox);
}

}  // namespace server
