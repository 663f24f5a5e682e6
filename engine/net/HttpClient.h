#pragma once
// The engine's HTTP client: libcurl's multi interface, advanced once a frame at the start of the
// frame (the input step), so every completion runs on the main thread between two frames and
// nothing in the game ever locks. One client per engine, reached as
// `engine.Extension<engine::HttpClient>()`.
//
//     engine::HttpRequest request;
//     request.url = "https://example.org/getMainPage";
//     request.SetHeader("Content-Type", "application/json; charset=UTF-8");
//     request.body = json;
//     client.Send(std::move(request), [](const engine::HttpResponse* response, const std::string& error) {
//         if (!response) { /* no connection, timeout, refused, bad TLS peer: `error` says which */ }
//     });
//
// Any transport failure completes with no response (never a fake status). TLS peers are always
// verified, redirects are not followed and only http and https URLs are accepted.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Handle.h"

namespace engine {

class Engine;

struct HttpRequest {
    std::string url;
    std::string method = "POST";  // "POST" or "GET"
    // In the order they are sent; SetHeader replaces an earlier value of the same name.
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::pair<std::string, std::string>> cookies;
    std::string body;  // raw bytes, sent as they are (an empty POST when empty)
    // Seconds; 0 leaves the limit off. The overall limit covers connecting too.
    double connectTimeoutSeconds = 10;
    double timeoutSeconds = 15;

    void SetHeader(std::string name, std::string value);
    void AddCookie(std::string name, std::string value) {
        cookies.emplace_back(std::move(name), std::move(value));
    }
};

struct HttpResponse {
    long statusCode = 0;
    std::string body;
    // Every header line of the final answer, in order, names as the server wrote them.
    std::vector<std::pair<std::string, std::string>> headers;

    // The first value of a header, the name compared without regard to letter case.
    std::optional<std::string> GetHeader(std::string_view name) const;
};

class HttpClient : public EngineSystem {
public:
    // `response` is null when the request got no answer; `error` then says why (else it is empty).
    using Completion = std::function<void(const HttpResponse* response, const std::string& error)>;
    using RequestId = std::uint64_t;

    // A larger answer is dropped (no response) rather than held in memory.
    static constexpr std::size_t kDefaultMaxResponseBytes = 16u << 20;
    // Connections kept open to one host; further requests wait for a free one and reuse it, so a
    // burst of requests does not open (and pay for) hundreds of sockets in a single frame.
    static constexpr long kMaxConnectionsPerHost = 32;

    explicit HttpClient(Engine& engine);
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts the request; its completion runs on a later frame, exactly once, unless the request
    // is cancelled or the client goes first. A request that cannot be sent as asked (a URL of
    // another scheme, a line break in a header, a cookie that would read as two) also completes
    // on a later frame, with no response and an error naming the fault.
    RequestId Send(HttpRequest request, Completion onComplete);
    // Drops a request without calling its completion. False when it had already completed.
    bool Cancel(RequestId id);

    // Requests sent and not yet completed (those whose answer waits for a later frame included).
    std::size_t InFlight() const { return transfers_.size() + refused_.size(); }
    std::size_t maxResponseBytes = kDefaultMaxResponseBytes;
    // Real time one frame may spend in completions. A burst of answers (parsing and checking
    // each) is spread over the next frames instead of stretching one; at least one completion
    // runs per frame whatever it costs.
    double completionBudgetMilliseconds = 3.0;
    // Requests handed to the transfer engine per frame; the rest of a burst waits in order for
    // the next frames (a waiting request's limits start when it is handed over). Each pending
    // transfer costs the engine some work on every poll, so a burst of hundreds is fed in gradually.
    std::size_t maxStartsPerFrame = 16;

    // Advances every transfer without blocking and runs the completions of those that ended,
    // in the order they ended, within the frame's completion budget.
    void Poll();
    // Sleeps until a transfer has something to do, at most `maxMilliseconds` (headless loops, tests).
    void WaitForActivity(int maxMilliseconds);

    void OnInput() override { Poll(); }

private:
    struct Transfer;
    struct CleanUpMulti {
        void operator()(void* multi) const noexcept;  // a CURLM*, which curl declares as void
    };
    void StartWaitingTransfers();

    Engine& engine_;
    Handle<void, CleanUpMulti> multi_;
    RequestId nextId_ = 1;
    std::map<RequestId, std::unique_ptr<Transfer>> transfers_;
    // Prepared transfers not yet handed to the multi handle, in the order they were sent.
    std::deque<RequestId> waiting_;
    // Ended transfers whose completion has not run yet (their handles are off the multi handle).
    std::deque<std::pair<RequestId, int>> ended_;
    // Requests refused before they reached the network, completed on the next poll.
    std::vector<std::pair<RequestId, std::pair<std::string, Completion>>> refused_;
};

}  // namespace engine
