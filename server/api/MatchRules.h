#pragma once
// What one finished match does to a player's totals: the trophy rule of the finishing place and
// the gold reward of the arena the match was played in.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/ConfigDTO.h"
#include "protocol/MatchDTO.h"
#include "server/store/Store.h"

namespace server {

using namespace protocol;

// The arena (1-based row of the table) of a trophy count: the last row whose threshold it reaches.
int ArenaOf(const std::vector<ArenaConfigDTO>& arenas, std::int32_t trophy);

// Applies one result; places other than 1, 2 and 3 count as the last place.
MatchTotals ApplyResult(const std::vector<ArenaConfigDTO>& arenas, MatchTotals totals, std::int32_t order);

// What one upload may claim. A result's `time` is the match's length in seconds (0: not known,
// as for a match the game settled after it was abandoned).
struct MatchLimits {
    std::size_t maxResults = 100;         // results in one upload
    std::int32_t maxMatchSeconds = 1800;  // the longest match
    std::int32_t minMatchSeconds = 30;    // the shortest match that can finish in a place
    std::int32_t ageSlackSeconds = 60;    // clock drift between the game and the server
};

// Why an upload cannot be true, or nothing when it can: too many results, a time out of range, a
// place (1 to 3) in a match not played to its end, or more match time than the account has
// existed (the matches were played one after another, after the account was made; a placed
// match counts at least `minMatchSeconds`). `accountAgeSeconds` is now minus its creation.
std::optional<std::string> ImplausibleUpload(const MatchLimits& limits, const MatchCompleteRequestDTO& upload,
                                             std::int64_t accountAgeSeconds);

// The identity of an upload: its results without the salt and the token, which the game draws
// afresh on every retry. The same matches sent again have the same key.
std::string UploadKey(const MatchCompleteRequestDTO& upload);

}  // namespace server
