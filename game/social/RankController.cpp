/*
 * Maps trophy counts to arenas by searching a threshold table, and derives badges, rows and
 * progress from the result. Lookups go through Table, which picks the configured list or a
 * built-in one, so the callers can rely on at least one row. Arena numbers are 1-based outside and
 * become 0-based indexes only at the point of access.
 */
#include "game/social/RankController.h"

#include <algorithm>

#include "game/core/ControllerManager.h"
#include "game/profile/ConfigController.h"
#include "game/profile/UserController.h"

namespace orbit {

namespace {
// Answers with a table of one arena at 0 when no configuration is reachable.
const std::vector<ArenaConfigDTO>& FallbackTable() {
    // Static storage lets Table return this by reference, and its single row keeps the clamps and
    // indexing valid.
    static const std::vector<ArenaConfigDTO> table{ArenaConfigDTO{0, {40, 30, 20, 10}}};
    return table;
}
}  // namespace

void RankController::Start() {
    TakeControllers();
}

void RankController::TakeControllers() {
    // The lookup repeats until both pointers are set, so a controller registered late is still
    // picked up.
    if (_configController && _userController) return;
    if (ControllerManager* registry = ControllerManager::Instance()) {
        _configController = registry->ConfigController;
        _userController = registry->UserController;
    }
}

const std::vector<ArenaConfigDTO>& RankController::Table() {
    TakeControllers();
    if (_configController && !_configController->ArenaConfigList.empty())
        return _configController->ArenaConfigList;
    return FallbackTable();
}

int RankController::GetRankOrder(std::int32_t trophy) {
    const auto& table = Table();
    // Searching from the top finds the highest threshold reached, which relies on ascending rows.
    // With thresholds 0, 100 and 300, a count of 150 fails at 300, passes at k = 1 and gives arena
    // 2. Testing before the decrement stops the unsigned index at 0 without wrapping.
    for (std::size_t k = table.size(); k-- > 0;)
        if (table[k].baseTrophy <= trophy) return static_cast<int>(k) + 1;
    return 1;
}

int RankController::GetCurrentRankOrder() {
    TakeControllers();
    return GetRankOrder(_userController ? _userController->GetUserTrophy() : 0);
}

ArenaConfigDTO RankController::GetRankConfig(int rankOrder) {
    const auto& table = Table();
    const int index = std::clamp(rankOrder, 1, static_cast<int>(table.size())) - 1;
    return table[static_cast<std::size_t>(index)];
}

std::string RankController::GetRankBadge(int rankOrder) {
    // Badges are clamped to their own list, not to the table, so arenas beyond the last badge
    // reuse it.
    if (RankSprites.empty()) return {};
    const int index = std::clamp(rankOrder, 1, static_cast<int>(RankSprites.size())) - 1;
    return RankSprites[static_cast<std::size_t>(index)];
}

int RankController::GetTotalNumberOfRanks() {
    return static_cast<int>(Table().size());
}

float RankController::GetTrophyProgressAmount(std::int32_t trophy) {
    const auto& table = Table();
    const int rank = GetRankOrder(trophy);
    const int next = std::min(rank + 1, GetTotalNumberOfRanks());
    if (next == rank) return 1.f;
    const std::int64_t base = table[static_cast<std::size_t>(rank - 1)].baseTrophy;
    const std::int64_t nextBase = table[static_cast<std::size_t>(next - 1)].baseTrophy;
    if (nextBase == base) return 1.f;  // two rows at one threshold: nothing to progress through
    // The 64-bit operands keep the subtraction from overflowing. Between thresholds 100 and 300, a
    // count of 150 gives 50 / 200 = 0.25.
    return static_cast<float>(trophy - base) / static_cast<float>(nextBase - base);
}

float RankController::GetCurrentRankProgressAmount() {
    TakeControllers();
    return GetTrophyProgressAmount(_userController ? _userController->GetUserTrophy() : 0);
}

}  // namespace orbit
