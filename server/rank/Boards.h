#pragma once
// What the endpoints ask of the boards, whichever index keeps them: the in-process tree of one
// node (Leaderboards) or sorted sets on Redis that several nodes share (RedisBoards). Both give
// the same places: trophies, most first, equal counts in account order (the older account first).
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "protocol/LeaderboardDTO.h"

namespace server {

struct PlayerInfo {
    std::string id;
    std::string nickname;
    std::string country;  // empty: on no country board
    std::int32_t trophy = 0;
    bool present = false;
};

// The shared index cannot be reached (or is being rebuilt from the store): the request is
// answered 503 and may be tried again. Never a guessed rank.
class RankIndexUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Boards {
public:
    virtual ~Boards() = default;

    // Adds a player or replaces everything shown of one.
    virtual void Put(std::int64_t seq, const PlayerInfo& info) = 0;
    virtual void SetTrophy(std::int64_t seq, std::int32_t trophy) = 0;
    virtual void SetNickname(std::int64_t seq, const std::string& nickname) = 0;
    virtual void SetCountry(std::int64_t seq, const std::string& country) = 0;

    virtual std::optional<std::int64_t> SeqOf(const std::string& id) const = 0;
    virtual std::optional<PlayerInfo> Info(std::int64_t seq) const = 0;
    // Place of the player on the global board (country empty) or on that country's board; nothing
    // when the player is not on it.
    virtual std::optional<std::int64_t> PlaceOf(std::int64_t seq, const std::string& country) const = 0;
    // Rows first..last of a board; an unknown country has no rows.
    virtual std::vector<protocol::PlayerDTO> Rows(const std::string& country, std::int64_t first,
                                                  std::int64_t last) const = 0;
    // The same rows as their JSON array text, kept between writes to that board: many players ask
    // for the same windows (the top, the main page's), and the board changes far less often than
    // it is read.
    // Shared with the cache rather than copied: an answer sends the text as it is, and a write to
    // the board replaces the cached text without touching one still being sent.
    virtual std::shared_ptr<const std::string> SharedRowsJson(const std::string& country, std::int64_t first,
                                                              std::int64_t last) const = 0;
    std::string RowsJson(const std::string& country, std::int64_t first, std::int64_t last) const {
        return *SharedRowsJson(country, first, last);
    }
    virtual std::int64_t PlayerCount() const = 0;
};

}  // namespace server
