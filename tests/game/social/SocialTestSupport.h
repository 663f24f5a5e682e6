#pragma once
// Shared pieces of the Facebook tests: the game's backend with its identity sandbox, and a
// browser stand-in that drives the sandbox's login page over HTTP (libcurl) the way a player
// would, choosing one of its test accounts or cancelling.
#include <curl/curl.h>

#include <future>
#include <map>
#include <string>

#include "game/core/PlatformServices.h"
#include "game/profile/UserController.h"
#include "game/social/FacebookController.h"
#include "game/social/FriendsController.h"
#include "platform/credentials/CredentialStore.h"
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
    // Where the page's form posts, resolved against the page's address as a browser does.
    const auto actionAt = page.body.find("action=\"");
    if (actionAt == std::string::npos) return {};
    const std::string action =
        page.body.substr(actionAt + 8, page.body.find('"', actionAt + 8) - actionAt - 8);
    const std::string pagePath = loginUrl.substr(0, loginUrl.find('?'));
    const std::string confirm = pagePath.substr(0, pagePath.rfind('/') + 1) + action;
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

// A backend account tied to a sandbox Facebook account, written into the server's database.
struct FacebookAccount {
    std::string userId;
    std::string fbId;
    std::string nickname;
    int trophy = 0;
};

// The game's server with its identity sandbox over a database that already holds `accounts`
// (written between a first start, which makes the tables, and the start the test uses).
class SandboxBackend {
public:
    explicit SandboxBackend(const std::vector<FacebookAccount>& accounts = {},
                            const std::string& extra = {}) {
        const std::string database = (dir_.path() / "server.sqlite").string();
        { backend_tests::BackendServer schema(0, SandboxSettings() + extra, database); }
        sqlite3* db = nullptr;
        sqlite3_open(database.c_str(), &db);
        for (const auto& a : accounts) {
            sqlite3_stmt* insert = nullptr;
            sqlite3_prepare_v2(
                db,
                "INSERT INTO accounts (id, password_hash, nickname, fb_id, trophy, max_trophy, "
                "created_at) VALUES (?, 'unused', ?, ?, ?, ?, 1)",
                -1, &insert, nullptr);
            sqlite3_bind_text(insert, 1, a.userId.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, a.nickname.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, a.fbId.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 4, a.trophy);
            sqlite3_bind_int(insert, 5, a.trophy);
            sqlite3_step(insert);
            sqlite3_finalize(insert);
        }
        sqlite3_close(db);
        server = std::make_unique<backend_tests::BackendServer>(0, SandboxSettings() + extra, database);
    }
    std::string GraphUrl() const { return server->BaseUrl() + "graph"; }

    testing_support::TempDir dir_{"orbit-sandbox-server"};
    std::unique_ptr<backend_tests::BackendServer> server;
};

// The whole game on a device (data directory) whose identity library speaks to the sandbox,
// booted to the menu with its backend client aimed at the server.
class SocialGame {
public:
    SocialGame(const SandboxBackend& backend, const std::string& dataDir = {}) {
        if (dataDir.empty()) ownDir_ = std::make_unique<testing_support::TempDir>("orbit-social");
        dir_ = dataDir.empty() ? ownDir_->str() : dataDir;
        auto& services = orbit::PlatformServices::ForDataDirectory(dir_);
        if (!std::dynamic_pointer_cast<platform::GraphIdentityClient>(services.identity)) {
            services.identity =
                std::make_shared<platform::GraphIdentityClient>(platform::GraphIdentityClient::Options{
                    backend.GraphUrl(), kAppId, std::filesystem::path(dir_) / "identity" / "app-events.jsonl",
                    services.credentials});
        }
        Boot(backend);
    }
    void Boot(const SandboxBackend& backend) {
        game_.reset();
        game_ = std::make_unique<testing_support::HeadlessGame>(dir_);
        EXPECT_TRUE(game_->RunUntilScene("MenuScene"));
        network()->ServerUrl = backend.server->BaseUrl();
        network()->Reachability = std::make_shared<platform::FixedReachability>(true);
    }

    engine::Engine& engine() { return game_->engine(); }
    testing_support::HeadlessGame& game() { return *game_; }
    const std::string& dataDir() const { return dir_; }
    orbit::ControllerManager* registry() { return orbit::ControllerManager::Instance(); }
    orbit::NetworkController* network() { return registry()->NetworkController; }
    orbit::FacebookController* facebook() { return registry()->FacebookController; }
    orbit::FriendsController* friends() { return registry()->FriendsController; }
    orbit::UserController* user() { return registry()->UserController; }
    bool Pump(const std::function<bool()>& done,
              std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
        return backend_tests::Pump(engine(), done, limit);
    }

    // The player's browser on the login page the game opened last: chooses `choice` (a sandbox
    // account's id, or "cancel") and follows the redirect back to the game, while the game runs
    // frames until `done`.
    bool CompleteLogin(const std::string& choice, const std::function<bool()>& done) {
        const std::string location = ChooseOnLoginPage(links.Last(), choice);
        if (location.empty()) return false;
        auto browser = FollowToGame(location);
        const bool finished = Pump(done);
        browser.wait();
        return finished;
    }

    // Connects to Facebook as `fbId`; the sign-in's outcome.
    std::optional<std::pair<bool, std::optional<protocol::FbConnectResponseDTO>>> SignIn(
        const std::string& fbId) {
        std::optional<std::pair<bool, std::optional<protocol::FbConnectResponseDTO>>> outcome;
        facebook()->SigninToFacebook(
            [&](bool ok, const std::optional<protocol::FbConnectResponseDTO>& answer) {
                outcome.emplace(ok, answer);
            });
        CompleteLogin(fbId, [&] { return outcome.has_value(); });
        return outcome;
    }

    RecordedLinks links;

private:
    std::unique_ptr<testing_support::TempDir> ownDir_;
    std::string dir_;
    std::unique_ptr<testing_support::HeadlessGame> game_;
};

}  // namespace social_tests
