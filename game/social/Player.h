#pragma once
// One leaderboard row as the game holds it: a place in this client's table, which can differ by
// one from the backend's place once the player's own live row has been merged in.
#include <cstdint>
#include <string>

namespace orbit {

struct Player {
    std::string Id;  // the backend's user id of the row's player
    std::int32_t Order = 0;
    std::string Nickname;
    std::int32_t Trophy = 0;
    bool IsMyPlayer = false;  // true only for the row that stands for the player themselves
    std::string CountryCode;  // as the backend sent it; the player's own rows carry the player's code
};

}  // namespace orbit
