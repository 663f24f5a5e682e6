#pragma once
// Every path of the game's backend: strict bodies, signature checks exactly as the game signs,
// signed answers, and refusals with a non-200 status and {"success":false,...}.
#include <boost/asio/thread_pool.hpp>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "protocol/ConfigDTO.h"
#include "protocol/HashStringHelper.h"
#include "server/api/Tokens.h"
#include "server/config/Settings.h"
#include "server/http/HttpTypes.h"
#include "server/http/Metrics.h"
#include "server/identity/IdentityClient.h"
#include "server/rank/Leaderboards.h"
#include "server/store/Store.h"

namespace server {

using namespace protocol;

class IdentitySandbox;

class Api final : public HttpHandler {
public:
    Api(const Settings& settings, Store& store, Leaderboards& boards, Metrics& metrics, IdentitySandbox* sandbox,
        std::function<std::string()> identityBaseUrl);
    ~Api() override;

    std::size_t BodyLimit(std::string_view target) const override;
    std::string RouteLabel(std::string_view target) const override;
    void Handle(HttpRequest&& request, const std::string& clientAddress, Respond respond) override;

    // Finishes the work in progress and stops the weekly roll-over.
    void Stop();
    // Stores the top rows of `period` as its archive unless it has one (the roll-over calls it).
    bool ArchivePeriod(std::int32_t period);

    // The account a request's token names: empty id and no number for an anonymous request.
    struct Caller {
        std::string userId;
        std::optional<std::int64_t> seq;
    };

private:
    using Handler = HttpResponse (Api::*)(const HttpRequest&, const std::string&);
    struct Route {
        std::string label;
        bool blocking;  // runs on the worker pool (store writes, identity checks, slow hashes)
        Handler handler;
    };

    const Route* Find(std::string_view target, std::string* rest = nullptr) const;
    HttpResponse Run(const Route& route, const HttpRequest& request, const std::string& client,
                     const std::string& rest);

    template <class Request, class Body>
    HttpResponse Signed(const HttpRequest& request, Body&& body);
    template <class Request, class Body>
    HttpResponse Unsigned(const HttpRequest& request, Body&& body);
    template <class Answer>
    HttpResponse SignedAnswer(Answer& answer, const Caller& caller);
    bool AdminKeyMatches(const std::string& key) const;
    std::mutex& AccountLock(std::int64_t seq) { return accountLocks_[static_cast<std::size_t>(seq) % accountLocks_.size()]; }

    HttpResponse Register(const HttpRequest&, const std::string&);
    HttpResponse Login(const HttpRequest&, const std::string&);
    HttpResponse SetCountry(const HttpRequest&, const std::string&);
    HttpResponse SetNickname(const HttpRequest&, const std::string&);
    HttpResponse GetMainPage(const HttpRequest&, const std::string&);
    HttpResponse GetLeaderboard(const HttpRequest&, const std::string&);
    HttpResponse GetLastWeekLeaderboard(const HttpRequest&, const std::string&);
    HttpResponse MatchComplete(const HttpRequest&, const std::string&);
    HttpResponse FbConnect(const HttpRequest&, const std::string&);
    HttpResponse GetFriends(const HttpRequest&, const std::string&);
    HttpResponse LevelAnalytics(const HttpRequest&, const std::string&);
    HttpResponse SaveEditorLevels(const HttpRequest&, const std::string&);
    HttpResponse GetEditorLevels(const HttpRequest&, const std::string&);
    HttpResponse SupportTicket(const HttpRequest&, const std::string&);
    HttpResponse NotSupported(const HttpRequest&, const std::string&);
    HttpResponse RemoteSettings(const HttpRequest&, const std::string&);
    HttpResponse Health(const HttpRequest&, const std::string&);
    HttpResponse MetricsText(const HttpRequest&, const std::string&);
    HttpResponse Graph(const HttpRequest&, const std::string&);

    void RollOverLoop();

    Settings settings_;
    Store& store_;
    Leaderboards& boards_;
    Metrics& metrics_;
    IdentitySandbox* sandbox_;
    HashStringHelper hash_;
    Tokens tokens_;
    IdentityClient identity_;
    std::vector<ArenaConfigDTO> arenas_ = DefaultArenaConfigs();
    std::unordered_map<std::string, Route> routes_;
    std::array<std::mutex, 64> accountLocks_;
    boost::asio::thread_pool workers_;

    std::mutex rollOverMutex_;
    std::condition_variable rollOverWake_;
    bool stopping_ = false;
    std::thread rollOver_;
};

}  // namespace server
