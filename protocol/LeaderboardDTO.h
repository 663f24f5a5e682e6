#pragma once
// Leaderboard rows, the main page, further windows and the archived previous period.
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/BaseDTO.h"

namespace protocol {

struct PlayerDTO {
    std::string _id;  // the player's backend id
    std::int32_t order = 0;
    std::string nickname;
    std::int32_t trophy = 0;
    std::string country;

    template <class V>
    void Visit(V& v) {
        v("_id", _id);
        v("order", order);
        v("nickname", nickname);
        v("trophy", trophy);
        v("country", country);
    }
};

struct GetMainPageRequestDTO : TokenDTO {
    std::string country;

    template <class V>
    void Visit(V& v) {
        TokenDTO::Visit(v);
        v("country", country);
    }
};

struct GetMainPageResponseDTO : BaseDTO {
    bool success = false;
    std::int32_t endDate = 0;  // end of the weekly period, seconds since 1970 UTC
    std::vector<PlayerDTO> leaderboard;
    std::vector<PlayerDTO> countryLeaderboard;
    std::int32_t myTrophy = 0;
    std::int32_t serverTime = 0;

    template <class V>
    void Visit(V& v) {
        BaseDTO::Visit(v);
        v("success", success);
        v("endDate", endDate);
        v("leaderboard", leaderboard);
        v("countryLeaderboard", countryLeaderboard);
        v("myTrophy", myTrophy);
        v("serverTime", serverTime);
    }
};

struct GetLeaderboardRequestDTO : TokenDTO {
    std::int32_t min = 0;  // first place wanted
    std::int32_t max = 0;  // last place wanted
    std::string country;   // empty for the global board

    template <class V>
    void Visit(V& v) {
        TokenDTO::Visit(v);
        v("min", min);
        v("max", max);
        v("country", country);
    }
};

struct GetLeaderboardResponseDTO : BaseDTO {
    bool success = false;
    std::vector<PlayerDTO> leaderboard;

    template <class V>
    void Visit(V& v) {
        BaseDTO::Visit(v);
        v("success", success);
        v("leaderboard", leaderboard);
    }
};

// The request of "getLastWeekLeaderboard" is a plain TokenDTO.
struct LastWeekLeaderboardResponseDTO : BaseDTO {
    bool success = false;
    std::int32_t sequence = 0;  // number of the archived period
    std::int64_t date = 0;      // end of that period, seconds since 1970 UTC
    std::vector<PlayerDTO> leaderboard;

    template <class V>
    void Visit(V& v) {
        BaseDTO::Visit(v);
        v("success", success);
        v("sequence", sequence);
        v("date", date);
        v("leaderboard", leaderboard);
    }
};

}  // namespace protocol
