#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace engine {

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

// RFC 9110 token characters: what a header or cookie name may consist of.
bool IsToken(std::string_view name) {
    if (name.empty()) return false;
    for (unsigned char c : name) {
        if (std::isalnum(c)) continue;
        if (std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) == std::string_view::npos)
            return false;
    }
    return true;
}

// A header value must not carry a line break (it would start a header of its own) or a NUL.
bool IsSafeHeaderValue(std::string_view value) {
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// RFC 6265 cookie-octets: no white space, quote, comma, semicolon, backslash or control byte,
// so a value can never read as a second cookie.
bool IsCookieValue(std::string_view value) {
    for (unsigned char c : value)
        if (c <= 0x20 || c == 0x7F || c == '"' || c == ',' || c == ';' || c == '\\') return false;
    return true;
}

long ToMilliseconds(double seconds) {
    if (!(seconds > 0)) return 0;  // also NaN
    const double ms = std::ceil(seconds * 1000.0);
    return ms >= static_cast<double>(std::numeric_limits<long>::max()) ? std::numeric_limits<long>::max()
                                                                       : static_cast<long>(ms);
}

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// Why a request cannot be sent as asked, or empty when it can.
std::string CheckRequest(const HttpRequest& request) {
    if (!StartsWithIgnoreCase(request.url, "http://") && !StartsWithIgnoreCase(request.url, "https://"))
        return "only http and https URLs are allowed";
    if (request.url.find_first_of(std::string_view("\r\n\0 ", 4)) != std::string::npos)
        return "the URL contains a space, a line break or a NUL";
    if (request.method != "POST" && request.method != "GET") return "unsupported method " + request.method;
    for (const auto& [name, value] : request.headers) {
        if (!IsToken(name)) return "invalid header name \"" + name + "\"";
        if (!IsSafeHeaderValue(value)) return "the value of header " + name + " contains a line break";
    }
    for (const auto& [name, value] : request.cookies) {
        if (!IsToken(name)) return "invalid cookie name \"" + name + "\"";
        if (!IsCookieValue(value)) return "the value of cookie " + name + " contains a separator";
    }
    return {};
}

using HeaderList = Handle<curl_slist, FreeWith<curl_slist_free_all>>;

// A header that cannot be added (no memory) is left off; the lines before it stay.
void Append(HeaderList& list, const char* line) {
    if (curl_slist* head = curl_slist_append(list.get(), line)) {
        (void)list.release();  // the same list, now one line longer
        list.reset(head);
    }
}

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

void HttpRequest::SetHeader(std::string name, std::string value) {
    for (auto& header : headers)
        if (EqualsIgnoreCase(header.first, name)) {
            header.second = std::move(value);
            return;
        }
    headers.emplace_back(std::move(name), std::move(value));
}

std::optional<std::string> HttpResponse::GetHeader(std::string_view name) const {
    for (const auto& [headerName, value] : headers)
        if (EqualsIgnoreCase(headerName, name)) return value;
    return std::nullopt;
}

struct HttpClient::Transfer {
    HeaderList headerList;
    Handle<CURL, FreeWith<curl_easy_cleanup>> easy;  // after the list: cleaned up before it
    HttpRequest request;
    std::string cookieLine;
    HttpResponse response;
    Completion onComplete;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const std::size_t bytes = size * count;
        if (t->response.body.size() + bytes > t->maxBytes) {
            t->tooLarge = true;
            return 0;  // makes curl end the transfer with a write error
        }
        t->response.body.append(data, bytes);
        return bytes;
    }

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const std::size_t bytes = size * count;
        std::string_view line(data, bytes);
        if (StartsWithIgnoreCase(line, "HTTP/")) {
            // A new status line (after "100 Continue", say): only the final answer's headers count.
            t->response.headers.clear();
        } else if (auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
            t->response.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
        }
        return bytes;
    }
};

void HttpClient::CleanUpMulti::operator()(void* multi) const noexcept {
    curl_multi_cleanup(multi);
}

HttpClient::HttpClient(Engine& engine) : engine_(engine) {
    InitCurlOnce();
    multi_.reset(curl_multi_init());
    curl_multi_setopt(multi_.get(), CURLMOPT_MAX_HOST_CONNECTIONS, kMaxConnectionsPerHost);
    engine_.AddSystem(this);
}

HttpClient::~HttpClient() {
    engine_.RemoveSystem(this);
    // Every transfer comes off the multi handle before either is cleaned up.
    for (auto& [id, transfer] : transfers_) curl_multi_remove_handle(multi_.get(), transfer->easy.get());
    transfers_.clear();
}

HttpClient::RequestId HttpClient::Send(HttpRequest request, Completion onComplete) {
    const RequestId id = nextId_++;
    if (std::string fault = CheckRequest(request); !fault.empty()) {
        // Only the URL's harmless beginning goes to the log: a line break must not forge log lines.
        const std::string shownUrl =
            request.url.substr(0, request.url.find_first_of(std::string_view("\r\n\0", 3)));
        Log::Error("HTTP request to " + shownUrl + " not sent: " + fault);
        refused_.push_back({id, {std::move(fault), std::move(onComplete)}});
        return id;
    }

    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->onComplete = std::move(onComplete);
    transfer->maxBytes = maxResponseBytes;
    const HttpRequest& r = transfer->request;

    transfer->easy.reset(curl_easy_init());
    CURL* easy = transfer->easy.get();
    if (!easy) {
        refused_.push_back({id, {"could not create a transfer", std::move(transfer->onComplete)}});
        return id;
    }
    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, engine_.settings().productId.c_str());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, ToMilliseconds(r.connectTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ToMilliseconds(r.timeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)));

    if (r.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());  // the transfer owns the bytes
    }

    bool expectGiven = false;
    for (const auto& [name, value] : r.headers) {
        expectGiven = expectGiven || EqualsIgnoreCase(name, "Expect");
        // "Name;" is curl's way of sending a header with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        Append(transfer->headerList, line.c_str());
    }
    // Without this curl waits up to a second for "100 Continue" before sending a larger body.
    if (!expectGiven) Append(transfer->headerList, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList.get());

    for (const auto& [name, value] : r.cookies) {
        if (!transfer->cookieLine.empty()) transfer->cookieLine += "; ";
        transfer->cookieLine += name + "=" + value;
    }
    if (!transfer->cookieLine.empty()) curl_easy_setopt(easy, CURLOPT_COOKIE, transfer->cookieLine.c_str());

    transfers_.emplace(id, std::move(transfer));
    waiting_.push_back(id);
    return id;
}

void HttpClient::StartWaitingTransfers() {
    for (std::size_t started = 0; started < maxStartsPerFrame && !waiting_.empty();) {
        const RequestId id = waiting_.front();
        waiting_.pop_front();
        auto it = transfers_.find(id);
        if (it == transfers_.end()) continue;  // cancelled while waiting
        if (curl_multi_add_handle(multi_.get(), it->second->easy.get()) != CURLM_OK) {
            refused_.push_back({id, {"could not start the transfer", std::move(it->second->onComplete)}});
            transfers_.erase(it);
            continue;
        }
        ++started;
    }
}

bool HttpClient::Cancel(RequestId id) {
    if (auto it = transfers_.find(id); it != transfers_.end()) {
        // Harmless for a transfer that has ended or not started (it is not on the multi handle).
        curl_multi_remove_handle(multi_.get(), it->second->easy.get());
        transfers_.erase(it);
        return true;
    }
    auto refused =
        std::find_if(refused_.begin(), refused_.end(), [id](const auto& r) { return r.first == id; });
    if (refused == refused_.end()) return false;
    refused_.erase(refused);
    return true;
}

void HttpClient::Poll() {
    CURLM* multi = multi_.get();

    // Refusals first: they were sent before anything now on the wire could have answered.
    auto refused = std::exchange(refused_, {});
    for (auto& [id, entry] : refused)
        if (entry.second) entry.second(nullptr, entry.first);

    if (transfers_.empty()) return;
    StartWaitingTransfers();
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        void* privateData = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &privateData);
        const CURLcode result = message->data.result;
        // Off the multi handle at once, so its connection is free for the next request.
        curl_multi_remove_handle(multi, message->easy_handle);
        ended_.emplace_back(static_cast<RequestId>(reinterpret_cast<std::uintptr_t>(privateData)), result);
    }

    // Completions may send or cancel requests, so each ended transfer is looked up again.
    const auto start = std::chrono::steady_clock::now();
    bool first = true;
    while (!ended_.empty()) {
        const double spent =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!first && spent >= completionBudgetMilliseconds) break;
        const auto [id, code] = ended_.front();
        ended_.pop_front();
        auto it = transfers_.find(id);
        if (it == transfers_.end()) continue;  // cancelled after it ended
        std::unique_ptr<Transfer> transfer = std::move(it->second);
        transfers_.erase(it);
        if (!transfer->onComplete) continue;
        first = false;

        const auto result = static_cast<CURLcode>(code);
        if (result == CURLE_OK) {
            curl_easy_getinfo(transfer->easy.get(), CURLINFO_RESPONSE_CODE, &transfer->response.statusCode);
            transfer->onComplete(&transfer->response, std::string());
            continue;
        }
        std::string error = transfer->tooLarge
                                ? "the answer is larger than " + std::to_string(transfer->maxBytes) + " bytes"
                                : std::string(curl_easy_strerror(result));
        if (!transfer->tooLarge && transfer->errorBuffer[0] != '\0')
            error += ": " + Trim(transfer->errorBuffer);
        transfer->onComplete(nullptr, error);
    }
}

void HttpClient::WaitForActivity(int maxMilliseconds) {
    if (transfers_.empty() || !refused_.empty() || !ended_.empty() || !waiting_.empty() ||
        maxMilliseconds <= 0)
        return;
    int ready = 0;
    curl_multi_poll(multi_.get(), nullptr, 0, maxMilliseconds, &ready);
}

}  // namespace engine
