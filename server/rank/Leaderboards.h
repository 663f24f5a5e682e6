#pragma once
// Every board in memory: the global one and one per country, with the players' shown data, kept
// in step with each write after the store has committed it. Reads never touch the store.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "protocol/LeaderboardDTO.h"
#include "server/rank/RankIndex.h"

namespace server {

using namespace protocol;

struct PlayerInfo {
    std::string id;
    std::string nickname;
    std::string country;  // empty: on no country board
    std::int32_t trophy = 0;
    bool present = false;
};

class Leaderboards {
public:
    // Adds a player or replaces everything shown of one.
    void Put(std::int64_t seq, const PlayerInfo& info);
    void SetTrophy(std::int64_t seq, std::int32_t trophy);
    void SetNickname(std::int64_t seq, const std::string& nickname);
    void SetCountry(std::int64_t seq, const std::string& country);

    std::optional<std::int64_t> SeqOf(const std::string& id) const;
    std::optional<PlayerInfo> Info(std::int64_t seq) const;
    // Place of the player on the global board (country empty) or on that country's board; nothing
    // when the player is not on it.
    std::optional<std::int64_t> PlaceOf(std::int64_t seq, const std::string& country) const;
    // Rows first..last of a board; an unknown country has no rows.
    std::vector<PlayerDTO> Rows(const std::string& country, std::int64_t first, std::int64_t last) const;
    // The same rows as their JSON array text, kept between writes to that board: many players ask
    // for the same windows (the top, the main page's), and the board changes far less often than
    // it is read.
    std::string RowsJson(const std::string& country, std::int64_t first, std::int64_t last) const;
    std::int64_t PlayerCount() const;

private:
    const RankIndex* Board(const std::string& country) const;
    void Unrank(std::int64_t seq, const PlayerInfo& info);
    void Rank(std::int64_t seq, const PlayerInfo& info);
    // A write to the global board and to the country boards of `info` (what it shows changes).
    void Changed(const PlayerInfo& info);
    std::uint64_t VersionOf(const std::string& country) const;

    mutable std::shared_mutex mutex_;
    std::vector<PlayerInfo> players_;  // by seq
    std::unordered_map<std::string, std::int64_t> seqById_;
    RankIndex global_;
    std::map<std::string, RankIndex, std::less<>> countries_;
    std::int64_t count_ = 0;
    // Bumped by every write to a board (guarded by mutex_); a cached window of an older version
    // is stale.
    std::unordered_map<std::string, std::uint64_t> versions_;
    struct CachedWindow {
        std::uint64_t version = 0;
        std::string json;
    };
    mutable std::mutex cacheMutex_;
    mutable std::unordered_map<std::string, CachedWindow> windows_;
};

// Weekly periods: number k runs from Monday 00:00 UTC (plus the offset) of week k for 7 days.
std::int32_t PeriodOf(std::int64_t unixSeconds, std::int32_t offsetSeconds);
std::int64_t PeriodEnd(std::int32_t period, std::int32_t offsetSeconds);

}  // namespace server
