#pragma once
// The boards as Redis sorted sets that every node of a deployment shares, so a write through one
// node is ranked at once by all the others. The store stays the record: every write goes to the
// store first, then here, and a node rebuilds these sets from the store when Redis has lost them
// (a restart without persistence, a new Redis).
//
// One sorted set per board: score = trophies, member = 15 digits of (10^15 - seq), so that equal
// scores, which Redis orders by member from the highest down, come out oldest account first, the
// same order as the in-process tree. Beside them: the shown data per member, id -> member, a
// write counter per board (for the windows this node caches) and the "built" marker, whose value
// names the build, so a cached window of a Redis that has restarted since is never served. Every
// key carries the hash tag {prefix}: one slot, so each change is one atomic script even on Redis
// Cluster.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/config/Settings.h"
#include "server/rank/Boards.h"

struct redisContext;
struct redisReply;

namespace server {

class Store;

class RedisBoards final : public Boards {
public:
    // Connects and builds the boards from the store unless Redis holds them already (or waits for
    // the node that is building them). Throws RankIndexUnavailable when Redis cannot be reached.
    RedisBoards(const Settings& settings, Store& store);
    ~RedisBoards() override;
    RedisBoards(const RedisBoards&) = delete;
    RedisBoards& operator=(const RedisBoards&) = delete;

    void Put(std::int64_t seq, const PlayerInfo& info) override;
    void SetTrophy(std::int64_t seq, std::int32_t trophy) override;
    void SetNickname(std::int64_t seq, const std::string& nickname) override;
    void SetCountry(std::int64_t seq, const std::string& country) override;

    std::optional<std::int64_t> SeqOf(const std::string& id) const override;
    std::optional<PlayerInfo> Info(std::int64_t seq) const override;
    std::optional<std::int64_t> PlaceOf(std::int64_t seq, const std::string& country) const override;
    std::vector<protocol::PlayerDTO> Rows(const std::string& country, std::int64_t first,
                                          std::int64_t last) const override;
    std::shared_ptr<const std::string> SharedRowsJson(const std::string& country, std::int64_t first,
                                                      std::int64_t last) const override;
    std::int64_t PlayerCount() const override;

    // Builds the boards from the store when the marker is missing. False when they are there
    // already or another node holds the build lock (its build is awaited by the caller's retry).
    bool RebuildIfMissing();
    // Players whose last write did not reach Redis; put again from the store once it is back.
    std::size_t PendingRepairs() const;

    struct Script {
        const char* body;
        std::string sha;
    };

private:
    struct Reply;
    class Pool;
    class Lease;

    Reply Eval(const Script& script, std::vector<std::string> args) const;
    // The board's window with the text of the caller's cached copy: nothing but the stamp when
    // that copy is still the board's state.
    bool Window(const std::string& country, std::int64_t first, std::int64_t last, const std::string& stamp,
                std::string& currentStamp, std::vector<protocol::PlayerDTO>& rows) const;
    // The board's stamp as Redis holds it at some moment after this call began. Readers of one
    // board that arrive while a look-up is on its way wait for the next one and share it, so a
    // crowd asking for cached windows costs Redis one small command per round trip, not one each.
    std::string FreshStamp(const std::string& country) const;
    // A write that reached Redis without finding the player (Redis lost it) or did not reach it.
    void Lost(std::int64_t seq);
    void Write(std::int64_t seq, const Script& script, std::vector<std::string> args);
    void Maintain();
    void RepairLost();
    [[noreturn]] void NotBuilt() const;

    std::string base_;   // "{prefix}"
    std::string built_;  // the marker key
    std::string lock_;   // the build lock key
    std::string address_;
    Store& store_;
    std::unique_ptr<Pool> pool_;

    mutable std::shared_mutex seqMutex_;
    mutable std::unordered_map<std::string, std::int64_t> seqById_;  // an account's seq never changes

    struct CachedWindow {
        std::string stamp;
        std::shared_ptr<const std::string> json;
    };
    mutable std::mutex cacheMutex_;
    mutable std::unordered_map<std::string, CachedWindow> windows_;

    struct StampFetch;
    mutable std::mutex stampsMutex_;
    mutable std::unordered_map<std::string, std::unique_ptr<StampFetch>> stamps_;  // by board

    mutable std::mutex lostMutex_;
    std::set<std::int64_t> lost_;

    mutable std::mutex wakeMutex_;
    mutable std::condition_variable wake_;
    mutable bool checkNow_ = false;
    bool stopping_ = false;
    std::atomic<bool> down_{false};
    std::thread maintainer_;
};

}  // namespace server
