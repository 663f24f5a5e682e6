#pragma once
// What every area of the API shares: the store, the boards, the session tokens, the identity
// provider, the settings and the metrics. One object, built by Api and handed to each handler.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "protocol/ConfigDTO.h"
#include "protocol/HashStringHelper.h"
#include "server/api/Tokens.h"
#include "server/config/Settings.h"
#include "server/http/RateLimiter.h"
#include "server/identity/IdentityClient.h"

namespace server {

class Store;
class Boards;
class Metrics;
class IdentitySandbox;

struct ApiContext {
    ApiContext(const Settings& s, Store& st, Boards& b, Metrics& m, IdentitySandbox* sb,
               std::function<std::string()> identityBaseUrl)
        : settings(s),
          store(st),
          boards(b),
          metrics(m),
          sandbox(sb),
          hash(s.hash_prefix),
          tokens(s.token_secret, s.token_lifetime_seconds),
          identity(std::move(identityBaseUrl), s.identity_app_token, s.identity_timeout_ms),
          registrations(s.register_per_minute / 60, s.register_burst),
          friendIds(s.friend_ids_per_second, s.friend_ids_burst),
          supportTickets(s.support_tickets_per_minute / 60, s.support_tickets_burst),
          supportBytes(s.support_bytes_per_day / 86400, s.support_bytes_per_day) {}
    ApiContext(const ApiContext&) = delete;
    ApiContext& operator=(const ApiContext&) = delete;

    const Settings settings;
    Store& store;
    Boards& boards;
    Metrics& metrics;
    IdentitySandbox* sandbox;  // null unless the server runs with a sandbox file
    const protocol::HashStringHelper hash;
    const Tokens tokens;
    const IdentityClient identity;
    const std::vector<protocol::ArenaConfigDTO> arenas = protocol::DefaultArenaConfigs();

    // Per client address, for what costs the most to serve or to keep: a new account (a slow
    // hash and a row for good), friend ids looked up, support tickets and their stored text.
    RateLimiter registrations;
    RateLimiter friendIds;
    RateLimiter supportTickets;
    RateLimiter supportBytes;

    // When an account was made: it never changes, and each match upload is checked against it.
    // Kept after the first look-up so that an upload reads nothing from the store before its
    // write, and can start on the I/O thread.
    std::optional<std::int64_t> CreatedAt(std::int64_t seq) const {
        std::lock_guard lock(createdMutex_);
        auto it = createdAt_.find(seq);
        if (it == createdAt_.end()) return std::nullopt;
        return it->second;
    }
    void RememberCreatedAt(std::int64_t seq, std::int64_t createdAt) {
        std::lock_guard lock(createdMutex_);
        createdAt_[seq] = createdAt;
    }

    // Writes of one account (store, then boards) go one at a time, so the boards always end in
    // the state the store committed last.
    std::mutex& AccountLock(std::int64_t seq) {
        return accountLocks_[static_cast<std::size_t>(seq) % accountLocks_.size()];
    }

private:
    std::array<std::mutex, 64> accountLocks_;
    mutable std::mutex createdMutex_;
    std::unordered_map<std::int64_t, std::int64_t> createdAt_;
};

inline std::int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace server
