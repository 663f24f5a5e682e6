#include "server/http/HttpServer.h"

#include <sched.h>
#include <sys/resource.h>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/http/ErrorBody.h"
#include "server/http/RateLimiter.h"
#include "server/http/RequestHead.h"

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using namespace std::string_view_literals;
using Clock = std::chrono::steady_clock;
// Everything of a connection runs on the concrete executor of its I/O thread's context: the
// type-erased default executor would be copied, preferred and destroyed on every operation.
using IoExecutor = asio::io_context::executor_type;
using Socket = asio::basic_stream_socket<tcp, IoExecutor>;
using TlsStream = beast::ssl_stream<Socket>;
using Timer = asio::basic_waitable_timer<Clock, asio::wait_traits<Clock>, IoExecutor>;

int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int count = CPU_COUNT(&set);
        if (count > 0) return count;
    }
    unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

namespace {

// Every connection is a descriptor, and the usual soft limit (1,024) is far below the connection
// cap: raise it towards the hard limit so that the cap, not the descriptor table, refuses the
// surplus. Says so when even the hard limit leaves too few.
void RaiseDescriptorLimit(int connections) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    // The store, the logs and the sockets of the identity provider need some of their own.
    const rlim_t wanted = static_cast<rlim_t>(connections) + 256;
    if (limit.rlim_cur < wanted) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    if (limit.rlim_cur < wanted) {
        std::fprintf(stderr,
                     "warning: %llu file descriptors allowed, fewer than max_connections (%d) needs; "
                     "raise the hard limit (ulimit -Hn)\n",
                     static_cast<unsigned long long>(limit.rlim_cur), connections);
    }
}

}  // namespace

class SessionBase {
public:
    virtual ~SessionBase() = default;
    virtual void StopWhenIdle() = 0;
};

// How a connection was let in: to a slot of its address's share, or to one of the few slots kept
// for the operator's probes, which serve /healthz and /metrics only.
enum class Slot { Ordinary, Operator };

// Operator slots one address may hold at once, and how long such a connection may stay silent.
constexpr int kOperatorSlotsPerAddress = 4;
constexpr auto kOperatorWait = std::chrono::seconds(2);

struct HttpServer::Shared {
    Shared(const Settings& s, HttpHandler& h, Metrics& m)
        : settings(s), handler(h), metrics(m), limiter(s.rate_limit_per_second, s.rate_limit_burst) {}

    Settings settings;
    HttpHandler& handler;
    Metrics& metrics;
    RateLimiter limiter;
    std::optional<asio::ssl::context> tls;
    std::vector<std::thread> threads;
    std::atomic<bool> stopping{false};
    std::atomic<std::uint16_t> port{0};

    std::mutex sessionsMutex;
    std::condition_variable sessionsDrained;
    std::map<std::uint64_t, std::weak_ptr<SessionBase>> sessions;
    std::uint64_t nextSessionId = 0;
    // Connections let in, by slot kind and per address (guarded by sessionsMutex).
    std::size_t ordinaryCount = 0;
    std::size_t operatorCount = 0;
    std::unordered_map<std::string, int> ordinaryByAddress;
    std::unordered_map<std::string, int> operatorByAddress;

    // One single-threaded context per I/O thread: a connection lives on one of them, so its
    // handlers never need a lock or a strand. Declared last so that they go first: sessions still
    // queued in them unregister themselves while everything above is alive. The acceptor goes
    // before the context it lives on.
    std::vector<std::unique_ptr<asio::io_context>> ios;
    std::atomic<std::size_t> nextIo{0};
    // The request counters of each context's connections, so that the threads never share them.
    std::vector<Metrics::Tally*> tallies;
    // Keeps a context running while it has no connection yet; released at shutdown.
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keepRunning;
    std::optional<tcp::acceptor> acceptor;
    // Waits a moment before the next accept when one failed (out of descriptors): trying again at
    // once would spin on the same pending connection.
    std::optional<asio::steady_timer> acceptPause;

    std::size_t NextIo() { return nextIo++ % ios.size(); }

    // A slot for a new connection from `client`, or none: the address's share first, then one of
    // the operator's slots. Taken at once; given back by Release.
    std::optional<Slot> Admit(const std::string& client) {
        std::lock_guard lock(sessionsMutex);
        const auto ordinarySlots =
            static_cast<std::size_t>(settings.max_connections - settings.operator_connections);
        int& mine = ordinaryByAddress[client];
        if (ordinaryCount < ordinarySlots && mine < settings.max_connections_per_address) {
            ++mine;
            ++ordinaryCount;
            return Slot::Ordinary;
        }
        if (mine == 0) ordinaryByAddress.erase(client);
        int& probes = operatorByAddress[client];
        if (operatorCount < static_cast<std::size_t>(settings.operator_connections) &&
            probes < kOperatorSlotsPerAddress) {
            ++probes;
            ++operatorCount;
            return Slot::Operator;
        }
        if (probes == 0) operatorByAddress.erase(client);
        return std::nullopt;
    }
    void Release(const std::string& client, Slot slot) {
        std::lock_guard lock(sessionsMutex);
        auto& byAddress = slot == Slot::Ordinary ? ordinaryByAddress : operatorByAddress;
        --(slot == Slot::Ordinary ? ordinaryCount : operatorCount);
        if (auto it = byAddress.find(client); it != byAddress.end() && --it->second <= 0) byAddress.erase(it);
    }

    std::uint64_t Register(const std::shared_ptr<SessionBase>& session) {
        std::lock_guard lock(sessionsMutex);
        sessions.emplace(++nextSessionId, session);
        metrics.ConnectionOpened();
        return nextSessionId;
    }
    void Unregister(std::uint64_t id) {
        std::lock_guard lock(sessionsMutex);
        sessions.erase(id);
        metrics.ConnectionClosed();
        sessionsDrained.notify_all();
    }

    void AccessLog(const std::string& client, const std::string& method, std::string_view route,
                   unsigned status, std::size_t bytes, double seconds) {
        if (!settings.access_log) return;
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        gmtime_r(&now, &tm);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
        // The route label, never the raw target: queries can carry tokens.
        std::fprintf(stderr, "%s %s %s %.*s %u %zuB %.3fms\n", stamp, client.c_str(), method.c_str(),
                     static_cast<int>(route.size()), route.data(), status, bytes, seconds * 1000);
    }
};

namespace {

void AppendNumber(std::string& text, std::size_t number);

template <class Stream>
class Session : public SessionBase, public std::enable_shared_from_this<Session<Stream>> {
public:
    template <class... Args>
    Session(HttpServer::Shared* shared, Metrics::Tally& tally, std::string client, Slot slot, Args&&... args)
        : shared_(shared),
          tally_(tally),
          client_(std::move(client)),
          slot_(slot),
          stream_(std::forward<Args>(args)...),
          timer_(stream_.get_executor()) {}

    ~Session() override {
        shared_->Unregister(id_);
        shared_->Release(client_, slot_);
    }

    void Start() {
        id_ = shared_->Register(this->shared_from_this());
        if constexpr (!kTls) {
            // Answers are sent in place when the socket takes them (see Write): that must never
            // wait on the socket.
            beast::error_code ignored;
            Lowest().non_blocking(true, ignored);
        }
        asio::dispatch(stream_.get_executor(), [self = this->shared_from_this()] { self->Begin(); });
    }

    void StopWhenIdle() override {
        asio::post(stream_.get_executor(), [self = this->shared_from_this()] {
            self->closing_ = true;
            beast::error_code ignored;
            if (!self->busy_) self->Lowest().cancel(ignored);
        });
    }

private:
    static constexpr bool kTls = !std::is_same_v<Stream, Socket>;
    using Self = Session<Stream>;

    const Settings& settings() const { return shared_->settings; }
    Socket& Lowest() { return beast::get_lowest_layer(stream_); }

    // Every wait of a connection (handshake, idle keep-alive, request, answer, drain) runs against
    // one deadline, and one timer watches it. Moving the deadline later, as each request does,
    // costs only the store: the timer wakes at the old time, finds the deadline moved and waits
    // again. Only a deadline earlier than the timer's moves the timer. Past the deadline the socket
    // is closed, which ends whatever waits on it; that operation then reports a timeout. `now`
    // saves another clock read when the caller has just taken one.
    void ExpiresAfter(Clock::duration wait, Clock::time_point now = Clock::now()) {
        deadline_ = now + wait;
        if (deadline_ < wakeAt_) WakeAt(deadline_);
    }
    // Nothing is timed while the answer is being made (a store write may take its time).
    void NoDeadline() { deadline_ = Clock::time_point::max(); }
    void WakeAt(Clock::time_point at) {
        wakeAt_ = at;
        const std::uint64_t wait = ++timerWaits_;
        timer_.expires_at(at);  // a wait already set is cancelled and ends as stale
        timer_.async_wait([weak = this->weak_from_this(), wait](beast::error_code ec) {
            if (ec) return;
            if (auto self = weak.lock()) self->OnTimer(wait);
        });
    }
    void OnTimer(std::uint64_t wait) {
        if (wait != timerWaits_) return;  // the timer was moved since
        wakeAt_ = Clock::time_point::max();
        if (deadline_ == Clock::time_point::max()) return;
        if (Clock::now() < deadline_) return WakeAt(deadline_);
        timedOut_ = true;
        beast::error_code ignored;
        Lowest().close(ignored);
    }
    // An operation cut short by the deadline fails as a timeout, whatever the socket said.
    beast::error_code Checked(beast::error_code ec) const {
        return ec && timedOut_ ? beast::error_code(beast::error::timeout) : ec;
    }

    void Begin() {
        if constexpr (kTls) {
            ExpiresAfter(std::chrono::milliseconds(settings().request_timeout_ms));
            stream_.async_handshake(asio::ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code ec) {
                                        if (!ec) self->ReadHeader();
                                    });
        } else {
            ReadHeader();
        }
    }

    void ReadHeader(Clock::time_point now = Clock::now()) {
        if (closing_) return Close();
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(settings().max_header_bytes));
        // The target decides the body limit; until its header is in, allow the largest one.
        parser_->body_limit(
            static_cast<std::uint64_t>(std::max(settings().max_body_bytes, settings().max_admin_body_bytes)));
        if (slot_ == Slot::Operator)
            ExpiresAfter(kOperatorWait, now);
        else
            ExpiresAfter(std::chrono::milliseconds(settings().idle_timeout_ms), now);
        parser_->eager(false);
        Read(false);
    }

    // Feeds the parser from the buffer and the socket until it has the header (`whole`: the whole
    // request), then goes on to OnHeader (OnBody). The same steps as Beast's async_read_header
    // and async_read, without their layers of composed operations around each read.
    void Read(bool whole) {
        for (;;) {
            if (whole ? parser_->is_done() : parser_->is_header_done()) return Parsed(whole, {});
            if (buffer_.size() == 0) break;
            beast::error_code ec;
            buffer_.consume(parser_->put(buffer_.data(), ec));
            if (ec == http::error::need_more) break;
            if (ec) return Parsed(whole, ec);
        }
        const std::size_t size = beast::read_size(buffer_, 65536);
        if (size == 0) return Parsed(whole, http::error::buffer_overflow);
        stream_.async_read_some(buffer_.prepare(size), [self = this->shared_from_this(), whole](
                                                           beast::error_code ec, std::size_t n) {
            self->OnRead(whole, self->Checked(ec), n);
        });
    }
    void OnRead(bool whole, beast::error_code ec, std::size_t n) {
        buffer_.commit(n);
        if (ec == asio::error::eof) {
            // A message cut short by the end of the stream is the parser's to judge; nothing at all
            // is the client's way of closing.
            if (!parser_->got_some()) return Parsed(whole, http::error::end_of_stream);
            ec = {};
            parser_->put_eof(ec);
            return Parsed(whole, ec);
        }
        if (ec) return Parsed(whole, ec);
        Read(whole);
    }
    void Parsed(bool whole, beast::error_code ec) { whole ? OnBody(ec) : OnHeader(ec); }

    void OnHeader(beast::error_code ec) {
        started_ = Clock::now();
        if (ec == http::error::header_limit) return Refuse(431, "request header too large");
        if (ec == http::error::body_limit) return Refuse(413, "request body too large");
        if (ec == http::error::end_of_stream || ec == asio::error::operation_aborted ||
            ec == beast::error::timeout || ec == asio::error::eof || ec == asio::error::connection_reset) {
            return Close();
        }
        if (ec) return Refuse(400, "malformed HTTP request");
        const auto& header = parser_->get();
        choice_ = shared_->handler.Choose(ToStd(header.target()), labelCopy_);
        route_ = choice_.label;
        method_ = std::string(header.method_string());
        head_ = header.method() == http::verb::head;
        if (const auto refused = CheckRequestHead(header)) return Refuse(refused->status, refused->message);
        // A connection in an operator's slot is there for a probe: one answer, then it goes.
        if (slot_ == Slot::Operator) {
            keepAlive_ = false;
            if (route_ != "healthz" && route_ != "metrics")
                return Refuse(503, "too many connections from this address");
        }
        const std::size_t limit = choice_.bodyLimit;
        if (auto length = parser_->content_length(); length && *length > limit) {
            return Refuse(413, "request body too large");
        }
        parser_->body_limit(limit);
        ExpiresAfter(std::chrono::milliseconds(settings().request_timeout_ms), started_);
        // Usually the whole body came with the header: parse it from the buffer at once rather
        // than through another round of the event loop. Nothing here waits on the socket.
        if (parser_->is_done()) return OnBody({});
        if (auto length = parser_->content_length(); length && buffer_.size() >= *length) {
            beast::error_code parsed;
            buffer_.consume(parser_->put(buffer_.data(), parsed));
            if (!parsed && parser_->is_done()) return OnBody({});
            if (parsed && parsed != http::error::need_more) return OnBody(parsed);
        }
        parser_->eager(true);
        Read(true);
    }

    void OnBody(beast::error_code ec) {
        if (ec == http::error::body_limit) return Refuse(413, "request body too large");
        if (ec == beast::error::timeout || ec == asio::error::operation_aborted) return Close();
        if (ec) return Refuse(400, "malformed HTTP request");
        if (!shared_->limiter.Allow(client_)) return Refuse(429, "too many requests");

        busy_ = true;
        NoDeadline();
        HttpRequest request = parser_->release();
        keepAlive_ = request.keep_alive() && slot_ == Slot::Ordinary;
        shared_->handler.HandleChosen(
            std::move(request), client_, choice_, [self = this->shared_from_this()](HttpResponse response) {
                // Inline when the answer was made on this connection's strand.
                if (self->stream_.get_executor().running_in_this_thread())
                    return self->Write(std::move(response));
                asio::post(self->stream_.get_executor(), [self, response = std::move(response)]() mutable {
                    self->Write(std::move(response));
                });
            });
    }

    void Refuse(unsigned status, const char* message) {
        keepAlive_ = false;
        HttpResponse response;
        response.status = status;
        response.body = ErrorBody(message);
        if (route_.empty()) route_ = "other";
        Write(std::move(response));
    }

    // The answer's head is written by hand into a buffer the session keeps and goes out with the
    // body in one gathered write: Beast's serializer costs more than everything else in a small
    // answer. The body's pieces (a window's rows, kept by the boards) go out from where they are
    // kept. A HEAD answer has the headers of the GET answer and no body: a body would be read as
    // the start of the next answer on a keep-alive connection.
    void Write(HttpResponse&& response) {
        const bool keepAlive = keepAlive_ && !closing_ && !shared_->stopping;
        answer_ = std::move(response);
        const unsigned status = answer_.status;
        const std::size_t bytes = answer_.BodySize();
        // The head up to the answer's own headers depends on the status and the content type only:
        // most answers on a connection share it with the one before.
        if (status != headStatus_ || answer_.contentType != headType_) {
            head_text_.clear();
            head_text_ += "HTTP/1.1 "sv;
            AppendNumber(head_text_, status);
            head_text_ += ' ';
            const auto reason = http::obsolete_reason(static_cast<http::status>(status));
            head_text_.append(reason.data(), reason.size());
            head_text_ += "\r\nServer: orbit-rush-server\r\nContent-Type: "sv;
            head_text_ += answer_.contentType;
            headStatus_ = status;
            headType_ = answer_.contentType;
            headFixed_ = head_text_.size();
        }
        head_text_.resize(headFixed_);
        for (const auto& [name, value] : answer_.headers) {
            head_text_ += "\r\n"sv;
            head_text_ += name;
            head_text_ += ": "sv;
            head_text_ += value;
        }
        head_text_ += "\r\nContent-Length: "sv;
        AppendNumber(head_text_, bytes);
        if (!keepAlive) head_text_ += "\r\nConnection: close"sv;
        head_text_ += "\r\n\r\n"sv;
        buffers_.clear();
        buffers_.push_back(asio::buffer(head_text_));
        if (!head_) {
            answer_.ForEachStretch([&](std::string_view stretch) {
                buffers_.push_back(asio::buffer(stretch.data(), stretch.size()));
            });
        }
        std::span<const asio::const_buffer> rest(buffers_);
        if constexpr (!kTls) {
            // Usually the socket takes the whole answer at once: sent here, it is done without a
            // round of the event loop. What it does not take goes out as below.
            beast::error_code ec;
            std::size_t sent = stream_.write_some(rest, ec);
            if (ec && ec != asio::error::would_block && ec != asio::error::try_again)
                return OnWritten(ec, keepAlive, status, bytes);
            std::size_t first = 0;
            while (first < buffers_.size() && sent >= buffers_[first].size())
                sent -= buffers_[first++].size();
            if (first == buffers_.size()) {
                // A request already waiting behind this one (pipelined) is read on the next round of
                // the loop, not deeper in this call stack.
                if (buffer_.size() == 0) return OnWritten({}, keepAlive, status, bytes);
                return asio::post(stream_.get_executor(),
                                  [self = this->shared_from_this(), keepAlive, status, bytes] {
                                      self->OnWritten({}, keepAlive, status, bytes);
                                  });
            }
            buffers_[first] += sent;
            rest = rest.subspan(first);
        }
        ExpiresAfter(std::chrono::milliseconds(settings().request_timeout_ms));
        asio::async_write(
            stream_, rest,
            [self = this->shared_from_this(), keepAlive, status, bytes](beast::error_code ec, std::size_t) {
                self->OnWritten(self->Checked(ec), keepAlive, status, bytes);
            });
    }

    void OnWritten(beast::error_code ec, bool keepAlive, unsigned status, std::size_t bytes) {
        const Clock::time_point now = Clock::now();
        const double seconds = std::chrono::duration<double>(now - started_).count();
        tally_.Record(route_.empty() ? "other" : route_, status, seconds);
        shared_->AccessLog(client_, method_, route_, status, head_ ? 0 : bytes, seconds);
        busy_ = false;
        answer_.pieces.clear();  // the boards may drop these rows now
        route_ = {};
        head_ = false;
        if (ec || !keepAlive) return Close();
        ReadHeader(now);
    }

    void Close() {
        beast::error_code ignored;
        if constexpr (kTls) {
            ExpiresAfter(std::chrono::seconds(1));
            stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) {
                beast::error_code e;
                self->Lowest().close(e);
            });
        } else {
            stream_.shutdown(tcp::socket::shutdown_send, ignored);
            // Read what the client still sends (the rest of a refused body) before closing, so
            // that the refusal is not lost to a connection reset.
            if (!shared_->stopping) {
                ExpiresAfter(std::chrono::seconds(1));
                Drain();
            }
        }
    }

    void Drain() {
        stream_.async_read_some(asio::buffer(drain_),
                                [self = this->shared_from_this()](beast::error_code ec, std::size_t n) {
                                    self->drained_ += n;
                                    if (!ec && self->drained_ < kMaxDrainBytes) self->Drain();
                                });
    }

    HttpServer::Shared* shared_;
    Metrics::Tally& tally_;
    std::string client_;
    Slot slot_;
    std::string method_;
    Stream stream_;
    Timer timer_;
    Clock::time_point deadline_ = Clock::time_point::max();
    Clock::time_point wakeAt_ = Clock::time_point::max();  // max: the timer is not waiting
    std::uint64_t timerWaits_ = 0;
    bool timedOut_ = false;
    static constexpr std::size_t kMaxDrainBytes = 64 * 1024 * 1024;
    beast::flat_buffer buffer_;
    std::array<char, 8192> drain_{};
    std::size_t drained_ = 0;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string head_text_;    // the answer being written: its head, the rest of it, their buffers
    unsigned headStatus_ = 0;  // what the start of head_text_ was made for, and its length
    const char* headType_ = nullptr;
    std::size_t headFixed_ = 0;
    HttpResponse answer_;
    std::vector<asio::const_buffer> buffers_;
    // What the request's target was found to be; route_ is its label, or the label of a refusal.
    RouteChoice choice_;
    std::string labelCopy_;
    std::string_view route_;
    Clock::time_point started_ = Clock::now();
    std::uint64_t id_ = 0;
    bool keepAlive_ = true;
    bool busy_ = false;
    bool closing_ = false;
    bool head_ = false;  // the request in progress is a HEAD
};

void AppendNumber(std::string& text, std::size_t number) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    text.append(digits, end);
}

void Accept(HttpServer::Shared* shared) {
    const std::size_t io = shared->NextIo();
    shared->acceptor->async_accept(*shared->ios[io], [shared, io](beast::error_code ec, Socket socket) {
        if (ec) {
            if (ec == asio::error::operation_aborted || shared->stopping) return;
            // Out of descriptors and the like: keep serving the connections we have, and try
            // again once some may have closed.
            shared->acceptPause->expires_after(std::chrono::milliseconds(50));
            shared->acceptPause->async_wait([shared](beast::error_code waited) {
                if (!waited && !shared->stopping) Accept(shared);
            });
            return;
        }
        if (shared->stopping) return;
        beast::error_code ignored;
        std::string client = "unknown";
        auto endpoint = socket.remote_endpoint(ignored);
        if (!ignored) client = endpoint.address().to_string();
        const std::optional<Slot> slot = shared->Admit(client);
        if (!slot) {
            shared->metrics.ConnectionRefused();
            socket.close(ignored);
            return Accept(shared);
        }
        socket.set_option(tcp::no_delay(true), ignored);
        if (shared->tls) {
            auto session = std::make_shared<Session<TlsStream>>(
                shared, *shared->tallies[io], std::move(client), *slot, std::move(socket), *shared->tls);
            session->Start();
        } else {
            auto session = std::make_shared<Session<Socket>>(shared, *shared->tallies[io], std::move(client),
                                                             *slot, std::move(socket));
            session->Start();
        }
        Accept(shared);
    });
}

}  // namespace

HttpServer::HttpServer(const Settings& settings, HttpHandler& handler, Metrics& metrics)
    : shared_(std::make_unique<Shared>(settings, handler, metrics)) {}

HttpServer::~HttpServer() {
    Shutdown();
}

void HttpServer::Start() {
    auto& s = *shared_;
    if (!s.settings.tls_cert_file.empty()) {
        s.tls.emplace(asio::ssl::context::tls_server);
        s.tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                           asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                           asio::ssl::context::no_tlsv1_1);
        beast::error_code ec;
        s.tls->use_certificate_chain_file(s.settings.tls_cert_file, ec);
        if (!ec) s.tls->use_private_key_file(s.settings.tls_key_file, asio::ssl::context::pem, ec);
        if (ec) throw std::runtime_error("cannot load the TLS certificate or key: " + ec.message());
    }
    beast::error_code ec;
    auto address = asio::ip::make_address(s.settings.listen_address, ec);
    if (ec) throw std::runtime_error("invalid listen address " + s.settings.listen_address);
    tcp::endpoint endpoint(address, static_cast<std::uint16_t>(s.settings.listen_port));
    const int threads = s.settings.io_threads > 0 ? s.settings.io_threads : UsableCores();
    for (int i = 0; i < threads; ++i) {
        s.ios.push_back(std::make_unique<asio::io_context>(1));
        s.keepRunning.push_back(asio::make_work_guard(*s.ios.back()));
        s.tallies.push_back(&s.metrics.NewTally());
    }
    RaiseDescriptorLimit(s.settings.max_connections);
    s.acceptor.emplace(*s.ios[0]);
    s.acceptPause.emplace(*s.ios[0]);
    s.acceptor->open(endpoint.protocol(), ec);
    if (!ec) s.acceptor->set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) s.acceptor->bind(endpoint, ec);
    if (!ec) s.acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
        throw std::runtime_error("cannot listen on " + s.settings.listen_address + ":" +
                                 std::to_string(s.settings.listen_port) + ": " + ec.message());
    s.port = s.acceptor->local_endpoint().port();
    Accept(shared_.get());
    for (auto& io : s.ios) {
        s.threads.emplace_back([context = io.get()] { context->run(); });
    }
}

std::uint16_t HttpServer::Port() const {
    return shared_->port;
}

void HttpServer::Shutdown() {
    auto& s = *shared_;
    if (s.stopping.exchange(true)) {
        for (auto& t : s.threads) {
            if (t.joinable()) t.join();
        }
        return;
    }
    if (s.acceptor) {
        asio::post(*s.ios[0], [shared = shared_.get()] {
            beast::error_code ignored;
            shared->acceptor->close(ignored);
            shared->acceptPause->cancel();
        });
    }
    std::vector<std::shared_ptr<SessionBase>> live;
    {
        std::lock_guard lock(s.sessionsMutex);
        for (auto& [id, weak] : s.sessions) {
            if (auto session = weak.lock()) live.push_back(std::move(session));
        }
    }
    for (auto& session : live) session->StopWhenIdle();
    live.clear();
    {
        std::unique_lock lock(s.sessionsMutex);
        s.sessionsDrained.wait_for(lock, std::chrono::milliseconds(s.settings.shutdown_grace_ms),
                                   [&] { return s.sessions.empty(); });
    }
    s.keepRunning.clear();
    for (auto& io : s.ios) io->stop();
    for (auto& t : s.threads) {
        if (t.joinable()) t.join();
    }
}

}  // namespace server
