#pragma once
// Shared pieces of the Facebook tests: the game's backend with its identity sandbox, and a
// browser stand-in that drives the sandbox's login page over HTTP (libcurl) the way a player
// would, choosing one of its test accounts or cancelling.
#include <curl/curl.h>

#include <future>
#include <map>
#include <string>

#include "platform/identity/GraphIdentityClient.h"
#include "platform/links/LinkOpener.h"
#include "tests/game/backend/BackendTestSupport.h"

namespace social_tests {

inline constexpr const char* kAppId = "orbit-sandbox-app";
// The sandbox file the development server uses: Ada (…01) has Bo (…02) and Cy (…03) as friends,
// Di (…04) has none.
inline std::string SandboxSettings() {
    return std::string(R"("identity_sandbox_file":")") + ORBIT_SOURCE_DIR +
           R"(/config/identity-sandbox.json","identity_app_id":"orbit-sandbox-app",)"
           R"("identity_app_token":"orbit-sandbox-app|orbit-sandbox-secret",)";
}

struct HttpAnswer {
    long status = 0;
    std::string body;
    std::string location;
};

namespace detail {
inline std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}
inline std::size_t KeepLocation(char* data, std::size_t size, std::size_t count, void* out) {
    std::string line(data, size * count);
    for (const char* name : {"Location:", "location:"}) {
        if (line.rfind(name, 0) == 0) {
            std::string value = line.substr(9);
            while (!value.empty() && value.front() == ' ') value.erase(0, 1);
            while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.pop_back();
            *static_cast<std::string*>(out) = value;
        }
    }
    return size * count;
}
}  // namespace detail

// One request as a browser sends it; redirects are not followed, so a test sees each step.
inline HttpAnswer Browse(const std::string& url, const std::string& postForm = {}, bool post = false) {
    HttpAnswer answer;
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    if (post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, postForm.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &detail::Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &detail::KeepLocation);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &answer.location);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    if (curl_easy_perform(easy) == CURLE_OK) curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &answer.status);
    curl_easy_cleanup(easy);
    return answer;
}

// The query of a URL as a map (values still encoded, as a form posts them back).
inline std::map<std::string, std::string> RawQuery(const std::string& url) {
    std::map<std::string, std::string> out;
    const auto q = url.find('?');
    if (q == std::string::npos) return out;
    std::string rest = url.substr(q + 1);
    std::size_t start = 0;
    while (start <= rest.size()) {
        const auto amp = rest.find('&', start);
        const std::string pair =
            rest.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        const auto eq = pair.find('=');
        if (!pair.empty()) out[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    return out;
}

// What the player's browser does with the login page the game opened: shows it, and sends the
// choice (a test account's id, or "cancel") back to the sandbox, which redirects to the game.
// Gives the address the browser is sent back to (the game's loopback port), empty on failure.
inline std::string ChooseOnLoginPage(const std::string& loginUrl, const std::string& choice) {
    const HttpAnswer page = Browse(loginUrl);
    if (page.status != 200) return {};
    auto fields = RawQuery(loginUrl);
    std::string form;
    for (const char* name :
         {"client_id", "redirect_uri", "state", "code_challenge", "code_challenge_method", "scope"})
        form += std::string(form.empty() ? "" : "&") + name + "=" + fields[name];
    form += choice == "cancel" ? "&cancel=1" : "&user_id=" + choice;
    const std::string confirm = loginUrl.substr(0, loginUrl.find('?')) + "/confirm";
    const HttpAnswer chosen = Browse(confirm, form, true);
    return chosen.status == 302 ? chosen.location : std::string();
}

// The browser following the redirect to the game's loopback port. It runs on its own thread,
// since the game answers it only from its frames.
inline std::future<HttpAnswer> FollowToGame(const std::string& location) {
    return std::async(std::launch::async, [location] { return Browse(location); });
}

// Records every link the game opens, for the length of a test.
struct RecordedLinks {
    RecordedLinks() : links(std::make_shared<platform::RecordingLinkOpener>()) { platform::UseLinks(links); }
    ~RecordedLinks() { platform::UseLinks(nullptr); }
    std::string Last() const { return links->opened.empty() ? std::string() : links->opened.back(); }
    std::shared_ptr<platform::RecordingLinkOpener> links;
};

}  // namespace social_tests
