/*
 * Asks the identity provider over HTTP whether an access token is good. DebugToken builds the URL
 * from the base address and the two encoded tokens, HttpGet fetches it through libcurl with
 * Collect gathering the body, and the JSON is read into DebugTokenAnswer. A missing address, a
 * failed transfer or an unreadable answer leaves reached false, which callers can tell apart from
 * a token the provider turned down.
 */
#include "server/identity/IdentityClient.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "engine/json/Json.h"

namespace server {

namespace {

// curl_global_init sets up state for the whole process, so it runs once and before the first easy
// handle, even when several threads enter HttpGet together.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// libcurl may call this many times per answer. Returning fewer bytes than it offered makes the
// transfer fail, so a body past 1 MiB ends with HttpGet returning false.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* target) {
    auto* body = static_cast<std::string*>(target);
    if (body->size() + size * count > 1024 * 1024) return 0;  // an answer this large is not a token check
    body->append(data, size * count);
    return size * count;
}

struct DebugTokenData {
    std::string app_id;
    bool is_valid = false;
    std::string user_id;
    template <class V>
    void Visit(V& v) {
        v("app_id", app_id);
        v("is_valid", is_valid);
        v("user_id", user_id);
    }
};

struct DebugTokenAnswer {
    DebugTokenData data;
    template <class V>
    void Visit(V& v) {
        v("data", data);
    }
};

}  // namespace

std::string UrlEncode(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps bytes above 0x7F positive, which the shift and the table index need.
    // A space, 0x20, becomes %20.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

bool HttpGet(const std::string& url, std::int32_t timeoutMs, long& status, std::string& body) {
    InitCurlOnce();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return false;
    body.clear();
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs));
    // Keeps libcurl from using signals for its timeouts, which would not suit a process with
    // several threads.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
    // HTTP error statuses still count as success here, so the caller must look at status, which is
    // set only when the transfer worked.
    if (curl_easy_perform(curl.get()) != CURLE_OK) return false;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    return true;
}

IdentityClient::IdentityClient(std::function<std::string()> baseUrl, std::string appToken,
                               std::int32_t timeoutMs)
    : baseUrl_(std::move(baseUrl)), appToken_(std::move(appToken)), timeoutMs_(timeoutMs) {}

TokenCheck IdentityClient::DebugToken(const std::string& accessToken) const {
    TokenCheck check;
    std::string base = baseUrl_ ? baseUrl_() : std::string();
    if (base.empty()) return check;
    if (base.back() == '/') base.pop_back();
    const std::string url =
        base + "/debug_token?input_token=" + UrlEncode(accessToken) + "&access_token=" + UrlEncode(appToken_);
    long status = 0;
    std::string body;
    if (!HttpGet(url, timeoutMs_, status, body)) return check;
    auto answer = engine::json::FromJson<DebugTokenAnswer>(body);
    if (!answer) return check;
    check.reached = true;
    // A readable answer with a status other than 200 counts as reached but not valid.
    check.valid = status == 200 && answer->data.is_valid;
    check.userId = answer->data.user_id;
    check.appId = answer->data.app_id;
    return check;
}

}  // namespace server
