#pragma once
// What one finished match does to a player's totals: the trophy rule of the finishing place and
// the gold reward of the arena the match was played in.
#include <vector>

#include "protocol/ConfigDTO.h"
#include "server/store/Store.h"

namespace server {

using namespace protocol;

// The arena (1-based row of the table) of a trophy count: the last row whose threshold it reaches.
int ArenaOf(const std::vector<ArenaConfigDTO>& arenas, std::int32_t trophy);

// Applies one result; places other than 1, 2 and 3 count as the last place.
MatchTotals ApplyResult(const std::vector<ArenaConfigDTO>& arenas, MatchTotals totals, std::int32_t order);

}  // namespace server
