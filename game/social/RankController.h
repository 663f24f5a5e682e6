#pragma once
// Arenas (ranks): which arena a trophy count belongs to, the progress towards the next one,
// and each arena's badge and table row. The table is the configuration's arena list.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "protocol/ConfigDTO.h"

namespace orbit {

using namespace protocol;

class ConfigController;
class UserController;

class RankController : public engine::Component {
public:
    // Badge picture names, one per arena in arena order; wired by the scene.
    std::vector<std::string> RankSprites;

    void Start() override;

    // 1-based arena of a trophy count; a count below the first row's threshold is arena 1.
    int GetRankOrder(std::int32_t trophy);
    int GetCurrentRankOrder();
    // Row `rankOrder` of the table (1-based); rankOrder outside the table gives the nearest row.
    ArenaConfigDTO GetRankConfig(int rankOrder);
    std::string GetRankBadge(int rankOrder);
    int GetTotalNumberOfRanks();
    // Progress through the arena towards the next, in 32-bit float; 1 in the top arena.
    float GetTrophyProgressAmount(std::int32_t trophy);
    float GetCurrentRankProgressAmount();

private:
    void TakeControllers();
    const std::vector<ArenaConfigDTO>& Table();

    orbit::ConfigController* _configController = nullptr;
    orbit::UserController* _userController = nullptr;
};

}  // namespace orbit
