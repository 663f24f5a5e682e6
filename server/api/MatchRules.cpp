/*
 * Works out what finished matches do to a player's totals and whether an upload of them is
 * believable. ApplyResult takes one result and returns new totals, so several must be applied in
 * the order played: the trophies left by one decide the arena of the next. The functions share no
 * state and leave the upload they are given unchanged.
 */
#include "server/api/MatchRules.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/json/Json.h"
#include "server/api/Crypto.h"

namespace server {

namespace {

// Adds in 64 bits, then clamps to 0 and the 32-bit maximum, so a total never turns negative: 10
// trophies less 20 gives 0.
std::int32_t SaturatingAdd(std::int32_t a, std::int64_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(sum, 0, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

int ArenaOf(const std::vector<ArenaConfigDTO>& arenas, std::int32_t trophy) {
    // Searching from the top needs thresholds in ascending order: with 0, 100 and 300, 150
    // trophies give row 2. An empty table also gives 1, so callers check for that before indexing.
    for (int row = static_cast<int>(arenas.size()); row >= 1; --row) {
        if (arenas[static_cast<std::size_t>(row - 1)].baseTrophy <= trophy) return row;
    }
    return 1;
}

MatchTotals ApplyResult(const std::vector<ArenaConfigDTO>& arenas, MatchTotals totals, std::int32_t order) {
    const int place = (order >= 1 && order <= 3) ? order : 4;
    // The reward belongs to the arena the match was played in, before its trophies count.
    if (!arenas.empty()) {
        const auto& rewards =
            arenas[static_cast<std::size_t>(ArenaOf(arenas, totals.trophy) - 1)].rewardGolds;
        // A place beyond the arena's reward list earns no gold.
        if (static_cast<std::size_t>(place) <= rewards.size()) {
            totals.gold = SaturatingAdd(totals.gold, rewards[static_cast<std::size_t>(place - 1)]);
        }
    }
    static constexpr std::int32_t kTrophyChange[] = {20, 10, -10, -20};
    totals.trophy = SaturatingAdd(totals.trophy, kTrophyChange[place - 1]);
    totals.winSequence = place == 1 ? SaturatingAdd(totals.winSequence, 1) : 0;
    totals.maxTrophy = std::max(totals.maxTrophy, totals.trophy);
    return totals;
}

std::optional<std::string> ImplausibleUpload(const MatchLimits& limits, const MatchCompleteRequestDTO& upload,
                                             std::int64_t accountAgeSeconds) {
    if (upload.result.size() > limits.maxResults)
        return "at most " + std::to_string(limits.maxResults) + " results in one upload";
    std::int64_t played = 0;
    for (const auto& result : upload.result) {
        if (result.time < 0 || result.time > limits.maxMatchSeconds)
            return "a match lasts 0 to " + std::to_string(limits.maxMatchSeconds) + " seconds";
        const bool placed = result.order >= 1 && result.order <= 3;
        if (placed && !result.isCompleted) return "a place needs a match played to its end";
        // A placed match reported as 0 seconds counts as 30 by default. Three of them make 90,
        // which an account 20 seconds old, allowed 20 + 60, cannot have played.
        played += placed ? std::max(result.time, limits.minMatchSeconds) : result.time;
    }
    if (played > std::max<std::int64_t>(0, accountAgeSeconds) + limits.ageSlackSeconds)
        return "more match time than the account has existed";
    return std::nullopt;
}

std::string UploadKey(const MatchCompleteRequestDTO& upload) {
    MatchCompleteRequestDTO content = upload;
    content.salt.clear();
    content.jwt.clear();
    // A fixed value here keeps this field from changing the key.
    content.serverReturnCode = -1;
    return Sha256Hex(engine::json::ToJson(content));
}

}  // namespace server
