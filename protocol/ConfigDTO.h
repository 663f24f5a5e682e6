#pragma once
// The configuration record: the arena table and the car table carried beside it.
#include <cstdint>
#include <vector>

namespace protocol {

struct ArenaConfigDTO {
    std::int32_t baseTrophy = 0;            // lowest trophy count of the arena
    std::vector<std::int32_t> rewardGolds;  // gold for places 1, 2, 3 and 4

    template <class V>
    void Visit(V& v) {
        v("baseTrophy", baseTrophy);
        v("rewardGolds", rewardGolds);
    }
};

struct CarConfigDTO {
    std::int32_t id = 0;
    std::int32_t price = 0;
    std::int32_t speed = 0;
    std::int32_t acceleration = 0;
    std::int32_t boostForce = 0;
    std::int32_t boostStorage = 0;

    template <class V>
    void Visit(V& v) {
        v("id", id);
        v("price", price);
        v("speed", speed);
        v("acceleration", acceleration);
        v("boostForce", boostForce);
        v("boostStorage", boostStorage);
    }
};

struct GameConfigDTO {
    std::vector<ArenaConfigDTO> arenaConfigs;
    std::vector<CarConfigDTO> carConfigs;

    template <class V>
    void Visit(V& v) {
        v("arenaConfigs", arenaConfigs);
        v("carConfigs", carConfigs);
    }
};

// The built-in arena table: 13 arenas, 200 trophies apart, rewards rising by 10 gold per arena.
inline std::vector<ArenaConfigDTO> DefaultArenaConfigs() {
    std::vector<ArenaConfigDTO> arenas;
    for (std::int32_t k = 0; k < 13; ++k) {
        const std::int32_t top = 40 + 10 * k;
        arenas.push_back({200 * k, {top, top - 10, top - 20, top - 30}});
    }
    return arenas;
}

}  // namespace protocol
