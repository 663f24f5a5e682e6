/*
 * Exercises the HTTP client over real loopback sockets, driving it as a game loop would: a request
 * is handed to Send, frames are ticked, and a completion callback fills an Outcome that the test
 * then inspects. The fixture shares one engine and its client with the tests built on it; Record
 * makes the callback and RunUntil pumps frames until a condition holds or real time runs out.
 * Callbacks hold their Outcome by reference, so it has to outlive the frames that may still
 * complete the request. The cases cover the message on the wire, transport failures, limits on
 * time, size and connections, cancelling, the pacing of completions and certificate checking.
 */
#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/net/WebRequest.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestHttpServer.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using testing_support::CannedResponse;
using testing_support::ReceivedRequest;
using testing_support::TestHttpServer;
using namespace std::chrono_literals;

namespace {

// What the completion of one request reported. An empty `response` after `done` means that no
// usable answer came, and `error` then carries the reason; `calls` exposes a completion that runs
// twice.
struct Outcome {
    bool done = false;
    std::optional<HttpResponse> response;
    std::string error;
    int calls = 0;
};

class HttpClientTest : public ::testing::Test {
protected:
    engine::Engine engine;
    // Bound from `engine`, so it must stay declared after it: members are initialised in order of
    // declaration.
    HttpClient& client = engine.Extension<HttpClient>();

    // Copies the response out through the pointer, so that a test can read it after the callback
    // has returned. A null pointer leaves `response` as it was, while `error` is overwritten on
    // every call. Use a fresh Outcome for each request, or an earlier answer could be mistaken for
    // the current one.
    HttpClient::Completion Record(Outcome& outcome) {
        return [&outcome](const HttpResponse* response, const std::string& error) {
            outcome.done = true;
            ++outcome.calls;
            if (response) outcome.response = *response;
            outcome.error = error;
        };
    }

    // Frames (each polling the client at its start) until `done`, or false after `limit` of real time.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            // Checked only after `done` has said no, so a condition met by the last frame still
            // counts even if that frame ran past the deadline.
            if (std::chrono::steady_clock::now() > deadline) return false;
            client.WaitForActivity(5);
            // The frame length is simulated and has nothing to do with the limit, which is
            // measured on the steady clock.
            engine.Tick(1.0 / 60.0);
        }
        return true;
    }
};

// Sets no method: the tests below expect a request left at its defaults to arrive as a POST.
HttpRequest Post(const std::string& url, std::string body = {}) {
    HttpRequest request;
    request.url = url;
    request.body = std::move(body);
    return request;
}

}  // namespace

TEST_F(HttpClientTest, PostCarriesHeadersCookiesAndBodyAndDeliversTheAnswerOnAFrame) {
    TestHttpServer server([](const ReceivedRequest&) {
        // Two headers that differ only in case, so the lookup of "Hash" below has to ignore case
        // and also choose between "abc" and "second".
        return CannedResponse{
            201, {{"HASH", "abc"}, {"X-Other", "1"}, {"hash", "second"}}, "answer", 0ms, false};
    });
    // The explicit length keeps the NUL: the JSON takes 7 bytes, the NUL and the "z" make 9. Built
    // from the bare literal, the string would end after 7. BaseUrl already ends in a slash, so the
    // path is appended without one.
    HttpRequest request = Post(server.BaseUrl() + "app/levelAnalytics", std::string("{\"a\":1}\0z", 9));
    request.SetHeader("Content-Type", "text/plain");
    request.SetHeader("content-type", "application/json; charset=UTF-8");  // replaces, whatever the case
    request.SetHeader("hash", "deadbeef");
    // A cookie with an empty value must still be sent, as "__session=", and not be dropped.
    request.AddCookie("__session", "");
    request.AddCookie("theme", "dark");
    Outcome outcome;
    client.Send(std::move(request), Record(outcome));
    EXPECT_FALSE(outcome.done) << "completions only run from a frame";

    ASSERT_TRUE(RunUntil([&] { return outcome.done; }));
    ASSERT_TRUE(outcome.response) << outcome.error;
    EXPECT_EQ(outcome.response->statusCode, 201);
    EXPECT_EQ(outcome.response->body, "answer");
    EXPECT_EQ(outcome.response->GetHeader("Hash"), "abc") << "the first value, name in any case";
    EXPECT_FALSE(outcome.response->GetHeader("missing"));

    // Asserted before indexing, since the first element of an empty list must not be read.
    ASSERT_EQ(server.RequestCount(), 1u);
    const ReceivedRequest got = server.Requests()[0];
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.target, "/app/levelAnalytics");
    EXPECT_EQ(got.body, std::string("{\"a\":1}\0z", 9)) << "raw bytes, NUL included";
    EXPECT_EQ(got.HeaderCount("Content-Type"), 1);
    EXPECT_EQ(got.Header("Content-Type"), "application/json; charset=UTF-8");
    EXPECT_EQ(got.Header("hash"), "deadbeef");
    EXPECT_EQ(got.Header("Cookie"), "__session=; theme=dark");
    EXPECT_FALSE(got.Header("Expect")) << "no wait for 100-continue";

    // Three more frames give a completion that was wrongly kept the chance to run again, which
    // `calls` would show.
    engine.Advance(3);
    EXPECT_EQ(outcome.calls, 1);
}

// Builds its own engine because the product id is passed in with the settings at construction, and
// the fixture's engine is made without any.
TEST(HttpClientProduct, RequestsNameTheGameTheEngineWasGiven) {
    TestHttpServer server([](const ReceivedRequest&) { return CannedResponse{200, {}, "", 0ms, false}; });
    engine::EngineSettings settings;
    settings.productId = "brick-game";
    engine::Engine engine(settings);
    HttpClient& client = engine.Extension<HttpClient>();
    bool done = false;
    client.Send(Post(server.BaseUrl() + "ping"),
                [&](const HttpResponse*, const std::string&) { done = true; });
    // Bounded by a count of frames where RunUntil uses a deadline. If the answer never comes, the
    // loop ends and the assertion after it fails instead of the test hanging.
    for (int frame = 0; frame < 1000 && !done; ++frame) {
        client.WaitForActivity(5);
        engine.Tick(1.0 / 60.0);
    }
    ASSERT_TRUE(done);
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].Header("User-Agent"), "brick-game");
}

TEST_F(HttpClientTest, AnEmptyPostSendsNoBody) {
    TestHttpServer server;
    Outcome outcome;
    client.Send(Post(server.BaseUrl() + "register"), Record(outcome));
    ASSERT_TRUE(RunUntil([&] { return outcome.done; }));
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->statusCode, 200);
    const ReceivedRequest got = server.Requests().at(0);
    EXPECT_EQ(got.method, "POST");
    // The length must be stated as zero, not left out, so that the server knows no body follows.
    EXPECT_EQ(got.Header("Content-Length"), "0");
    EXPECT_TRUE(got.body.empty());
}

TEST_F(HttpClientTest, EveryTransportFailureIsNoResponse) {
    // A port that was just listening and is closed now refuses connections.
    auto closed = std::make_unique<TestHttpServer>();
    // Read while the server still exists, because the next line destroys it and frees its port.
    const std::string refusedUrl = closed->BaseUrl() + "getMainPage";
    closed.reset();

    // One handler plays three failures, told apart by target: an answer that comes 3 s late, a
    // body over the size limit, and for any other target a closed connection.
    TestHttpServer server([](const ReceivedRequest& r) {
        if (r.target == "/slow") return CannedResponse{200, {}, "late", 3000ms, false};
        if (r.target == "/big") return CannedResponse{200, {}, std::string(5000, 'x'), 0ms, false};
        return CannedResponse{200, {}, {}, 0ms, true};  // hangs up without an answer
    });
    // The 5000 bytes of the "/big" answer go over this limit, so that request has to fail even
    // though the server answers with status 200.
    client.maxResponseBytes = 4096;

    Outcome refused, dropped, slow, big;
    client.Send(Post(refusedUrl), Record(refused));
    client.Send(Post(server.BaseUrl() + "drop"), Record(dropped));
    HttpRequest slowRequest = Post(server.BaseUrl() + "slow");
    // A tenth of the 3 s the server waits, so the time limit is what ends this request.
    slowRequest.timeoutSeconds = 0.3;
    client.Send(std::move(slowRequest), Record(slow));
    client.Send(Post(server.BaseUrl() + "big"), Record(big));

    // Well before the slow answer would come: the overall limit ended that request.
    ASSERT_TRUE(RunUntil([&] { return refused.done && dropped.done && slow.done && big.done; }, 2500ms));
    for (Outcome* o : {&refused, &dropped, &slow, &big}) {
        EXPECT_FALSE(o->response);
        EXPECT_FALSE(o->error.empty());
    }
    // Leaves out the first letter so that both "Timeout" and "timeout" match.
    EXPECT_NE(slow.error.find("imeout"), std::string::npos) << slow.error;
    // The message must name the limit that was exceeded.
    EXPECT_NE(big.error.find("4096"), std::string::npos) << big.error;
}

TEST_F(HttpClientTest, TheConnectLimitIsSeparateFromTheOverallLimit) {
    // A listener that never accepts, with its queue filled: further handshakes go unanswered.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which lets the system choose a free one; getsockname below writes the
    // chosen port back into this struct for the fillers and the URL.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, because a connect to a full queue would otherwise hold up the test. The
        // results are ignored on purpose: the fillers only have to occupy the queue, and they stay
        // open until the request has finished.
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(fd);
    }
    std::this_thread::sleep_for(50ms);

    HttpRequest request = Post("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/");
    // The two limits lie far apart, 0.4 s and 30 s, with the 5 s wait below between them. Only the
    // connect limit can end the request in time.
    request.connectTimeoutSeconds = 0.4;
    request.timeoutSeconds = 30;
    Outcome outcome;
    client.Send(std::move(request), Record(outcome));
    // An EXPECT, so that a failure here still reaches the lines that close the sockets.
    EXPECT_TRUE(RunUntil([&] { return outcome.done; }, 5000ms)) << "the connect limit, not the overall one";
    EXPECT_FALSE(outcome.response);
    for (int fd : fillers) close(fd);
    close(listener);
}

TEST_F(HttpClientTest, RequestsThatCannotBeSentSafelyCompleteLaterWithNoResponse) {
    // A running server that would answer, so the zero count at the end shows that nothing was sent
    // and not merely that nobody was listening.
    TestHttpServer server;
    // `spoil` damages one aspect of a request that is otherwise valid, so a refusal can be put
    // down to that change; `what` names the case in a failure message.
    struct Case {
        const char* what;
        std::function<void(HttpRequest&)> spoil;
    };
    const std::vector<Case> cases = {
        {"a header value with a line break", [](HttpRequest& r) { r.SetHeader("hash", "x\r\nX-Admin: 1"); }},
        {"a header name that is no token", [](HttpRequest& r) { r.SetHeader("Bad Name", "1"); }},
        {"a cookie value that would read as two",
         [](HttpRequest& r) { r.AddCookie("__session", "a; admin=1"); }},
        {"a URL of another scheme", [](HttpRequest& r) { r.url = "file:///etc/passwd"; }},
        {"a URL with a line break", [](HttpRequest& r) { r.url += "\r\nHost: other"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HttpRequest request = Post(server.BaseUrl() + "setNickname", "{}");
        c.spoil(request);
        Outcome outcome;
        client.Send(std::move(request), Record(outcome));
        EXPECT_FALSE(outcome.done) << "never inside Send";
        // A single frame, with no waiting for the network, has to be enough: the refusal is
        // decided locally.
        engine.Tick(1.0 / 60.0);
        EXPECT_TRUE(outcome.done);
        EXPECT_FALSE(outcome.response);
        EXPECT_FALSE(outcome.error.empty());
    }
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(HttpClientTest, CompletionsMaySendAndCancelledRequestsStaySilent) {
    TestHttpServer server([](const ReceivedRequest& r) {
        return CannedResponse{200, {}, r.target, r.target == "/slow" ? 300ms : 0ms, false};
    });
    Outcome second, cancelled;
    Outcome first;
    // The callback sends from inside a completion, so the client must accept new requests while it
    // is delivering. The ASSERT in it leaves only the lambda; the test body notices because
    // `second` then never completes.
    client.Send(Post(server.BaseUrl() + "first"), [&](const HttpResponse* response, const std::string&) {
        first.done = true;
        ASSERT_TRUE(response);
        client.Send(Post(server.BaseUrl() + "second"), Record(second));
    });
    const auto id = client.Send(Post(server.BaseUrl() + "slow"), Record(cancelled));
    // Requests count as in flight from Send on, before any frame has run.
    EXPECT_EQ(client.InFlight(), 2u);
    EXPECT_TRUE(client.Cancel(id));
    // The first Cancel has already removed the request, so the same id is refused the second time.
    EXPECT_FALSE(client.Cancel(id));

    ASSERT_TRUE(RunUntil([&] { return second.done; }));
    EXPECT_EQ(second.response->body, "/second");
    // The condition is never true, so this runs frames for the full 500 ms and its result is
    // ignored. That is longer than the 300 ms the "/slow" answer takes, so a completion that
    // survived the cancel would show up.
    RunUntil([] { return false; }, 500ms);
    EXPECT_FALSE(cancelled.done);
    EXPECT_EQ(client.InFlight(), 0u);
    for (const auto& r : server.Requests()) EXPECT_NE(r.target, "/slow") << "cancelled before it started";
}

TEST_F(HttpClientTest, ManyRequestsInFlightAllCompleteOverALimitedSetOfConnections) {
    // Slow enough answers that every connection is busy while the rest of the burst waits.
    TestHttpServer server([](const ReceivedRequest& r) {
        // Echoes the body, which holds the request's own number, so an answer delivered to the
        // wrong request is detected.
        return CannedResponse{200, {}, r.body, 20ms, false};
    });
    constexpr int kRequests = 100;
    // Sized up front: Record keeps references to the elements, and a vector that grew could move
    // them.
    std::vector<Outcome> outcomes(kRequests);
    for (int i = 0; i < kRequests; ++i)
        client.Send(Post(server.BaseUrl() + "getLeaderboard", std::to_string(i)), Record(outcomes[i]));
    ASSERT_TRUE(RunUntil([&] {
        return std::all_of(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return o.done; });
    }));
    for (int i = 0; i < kRequests; ++i) {
        ASSERT_TRUE(outcomes[i].response) << outcomes[i].error;
        EXPECT_EQ(outcomes[i].response->body, std::to_string(i)) << "each answer reaches its own request";
    }
    // The two bounds together show that the burst was held to the limit per host and still ran in
    // parallel.
    EXPECT_LE(server.MostOpenConnections(), static_cast<std::size_t>(HttpClient::kMaxConnectionsPerHost));
    EXPECT_GT(server.MostOpenConnections(), 1u);
}

TEST_F(HttpClientTest, ABurstOfAnswersIsSpreadOverFramesWithinTheBudget) {
    TestHttpServer server;
    client.completionBudgetMilliseconds = 0;  // one completion a frame
    std::vector<Outcome> outcomes(6);
    for (auto& o : outcomes) client.Send(Post(server.BaseUrl()), Record(o));
    auto doneCount = [&] {
        return std::count_if(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return o.done; });
    };
    // RunUntil runs exactly one frame between two looks at the outcomes, so the growth seen at each
    // look is what that one frame delivered. Every frame is counted: a frame ticked here as well,
    // beside RunUntil's own, would leave RunUntil's frames unwatched, and a loaded machine could then
    // deliver every answer in those.
    long most = 0;
    long seen = 0;
    bool waited = false;
    ASSERT_TRUE(RunUntil([&] {
        const long now = doneCount();
        // Growth since the previous look. A count going from 1 to 3 would give 2 and fail the
        // check at the end.
        most = std::max(most, now - seen);
        seen = now;
        // Once every request is out, let all the answers arrive before the next frame reads them.
        if (!waited && server.RequestCount() == outcomes.size()) {
            // Without this pause the answers could trickle in one per frame, and `most` would be 1
            // even if the budget did nothing.
            std::this_thread::sleep_for(100ms);
            waited = true;
        }
        return now == static_cast<long>(outcomes.size());
    }));
    EXPECT_EQ(most, 1);
    EXPECT_EQ(client.InFlight(), 0u);
}

TEST_F(HttpClientTest, TheSimpleWebRequestGivesTheBodyOrAnErrorText) {
    TestHttpServer server([](const ReceivedRequest& r) {
        // The double slash comes from BaseUrl ending in one and the path starting with another;
        // the client must send the target unaltered.
        if (r.target == "//base/supportTicket")
            return CannedResponse{200, {}, "{\"success\":true}", 0ms, false};
        return CannedResponse{500, {}, "oops", 0ms, false};
    });
    auto ok = engine::WebRequest::Post(client, server.BaseUrl() + "/base/supportTicket",
                                       "{\"email\":\"a@b\"}", {{"Content-Type", "application/json"}});
    auto failed = engine::WebRequest::Post(client, server.BaseUrl() + "other", "x", {});
    ASSERT_TRUE(RunUntil([&] { return ok->isDone() && failed->isDone(); }));
    EXPECT_EQ(ok->error(), "");
    EXPECT_EQ(ok->text(), "{\"success\":true}");
    // An answer did arrive, but WebRequest turns its status into an error text.
    EXPECT_EQ(failed->error(), "HTTP status 500");
    const auto requests = server.Requests();
    // Searched by target because the two requests are in flight together and may reach the server
    // in either order.
    const auto support = std::find_if(requests.begin(), requests.end(), [](const ReceivedRequest& r) {
        return r.target == "//base/supportTicket";
    });
    ASSERT_NE(support, requests.end());
    const ReceivedRequest& got = *support;
    EXPECT_EQ(got.Header("Content-Type"), "application/json");
    EXPECT_EQ(got.body, "{\"email\":\"a@b\"}");
}

// The TLS peer is checked: a server with a certificate no authority signed gets no request.
TEST_F(HttpClientTest, AnUntrustedTlsPeerIsNoResponse) {
    testing_support::TempDir dir;
    const std::string cert = (dir.path() / "cert.pem").string(), key = (dir.path() / "key.pem").string();
    std::string error;
    auto make = testing_support::ChildProcess::Start(
        "/usr/bin/openssl",
        {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
         key, "-out", cert, "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"},
        error);
    if (!make) GTEST_SKIP() << error;
    ASSERT_EQ(make->Wait(), 0);

    // Find a free port, then let the TLS server take it.
    int port = 0;
    {
        // Lives only in this block, so the port is released before the TLS server binds it.
        TestHttpServer probe;
        port = probe.port();
    }
    auto tls =
        testing_support::ChildProcess::Start("/usr/bin/openssl",
                                             {"s_server", "-accept", "127.0.0.1:" + std::to_string(port),
                                              "-cert", cert, "-key", key, "-www", "-quiet"},
                                             error);
    ASSERT_TRUE(tls) << error;
    // Wait until it accepts connections.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // A new socket for each attempt, with 20 ms between them: 100 attempts give the server
        // about 2 s to come up.
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        const bool up = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        if (up) break;
        std::this_thread::sleep_for(20ms);
    }

    Outcome outcome;
    client.Send(Post("https://127.0.0.1:" + std::to_string(port) + "/getMainPage"), Record(outcome));
    ASSERT_TRUE(RunUntil([&] { return outcome.done; }));
    EXPECT_FALSE(outcome.response);
    // Requiring this word keeps a refused connection or a timeout from passing as a rejected
    // certificate.
    EXPECT_NE(outcome.error.find("certificate"), std::string::npos) << outcome.error;
}
