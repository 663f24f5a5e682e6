#pragma once
// Every board in memory: the global one and one per country, with the players' shown data, kept
// in step with each write after the store has committed it. Reads never touch the store. One
// node's own index: the default, and what a single machine needs.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "protocol/LeaderboardDTO.h"
#include "server/rank/Boards.h"
#include "server/rank/RankIndex.h"

namespace server {

using namespace protocol;

class Leaderboards final : public Boards {
public:
    void Put(std::int64_t seq, const PlayerInfo& info) override;
    void SetTrophy(std::int64_t seq, std::int32_t trophy) override;
    void SetNickname(std::int64_t seq, const std::string& nickname) override;
    void SetCountry(std::int64_t seq, const std::string& country) override;

    std::optional<std::int64_t> SeqOf(const std::string& id) const override;
    std::optional<PlayerInfo> Info(std::int64_t seq) const override;
    std::optional<std::int64_t> PlaceOf(std::int64_t seq, const std::string& country) const override;
    std::vector<PlayerDTO> Rows(const std::string& country, std::int64_t first,
                                std::int64_t last) const override;
    std::shared_ptr<const std::string> SharedRowsJson(const std::string& country, std::int64_t first,
                                                      std::int64_t last) const override;
    std::int64_t PlayerCount() const override;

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
        std::shared_ptr<const std::string> json;
    };
    mutable std::mutex cacheMutex_;
    mutable std::unordered_map<std::string, CachedWindow> windows_;
};

// Weekly periods: number k runs from Monday 00:00 UTC (plus the offset) of week k for 7 days.
std::int32_t PeriodOf(std::int64_t unixSeconds, std::int32_t offsetSeconds);
std::int64_t PeriodEnd(std::int32_t period, std::int32_t offsetSeconds);

}  // namespace server
