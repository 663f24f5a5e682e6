#pragma once
// One leaderboard (global or country) as received so far: rows keyed by place, the smallest and
// largest place held, and the place of the player's own live row.
//
// The backend's lists arrive sorted by place. The main page is merged with the player's live
// trophy count, so the player always sees themselves where their trophies rank now even when
// the backend's copy of them is stale; further windows are added as they are. A key, once held,
// is never replaced.
//
// The list panels walk every place from the smallest to the largest held, so whatever the
// backend sends, the places held stay one unbroken run: rows that would leave a hole, rows at a
// place already held, and places out of range are left out and logged.
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "game/social/Player.h"
#include "protocol/LeaderboardDTO.h"

namespace orbit {

class LeaderboardTable {
public:
    static constexpr std::int32_t kEmptyMin = std::numeric_limits<std::int32_t>::max();
    static constexpr std::int32_t kEmptyMax = std::numeric_limits<std::int32_t>::min();
    // The highest place the game accepts: far beyond any real board, and far enough below the
    // 32-bit limit that the merge's shift and the next window's end never overflow.
    static constexpr std::int32_t kLastPlace = 2'000'000'000;

    // Merges a main-page list; `me` is the player's live row (its Order is set here). Returns the
    // number of received rows left out as unusable.
    int Merge(const std::vector<protocol::PlayerDTO>& received, Player me);
    // Adds the rows of the window first..last as they are; a row carrying `myId` (when not empty)
    // is the backend's stale copy of the player and shows under kStaleMeNickname. Returns the
    // number of received rows left out.
    int AddWindow(const std::vector<protocol::PlayerDTO>& received, std::int32_t first, std::int32_t last,
                  const std::string& myId);
    void Clear();

    std::int32_t Count() const { return static_cast<std::int32_t>(_rows.size()); }
    // The row at `order`; null when that place is not held.
    const Player* Get(std::int32_t order) const;
    std::int32_t MinOrder() const { return _min; }
    std::int32_t MaxOrder() const { return _max; }
    std::int32_t MyOrder() const { return _myOrder; }

    // The name the stale backend copy of the player shows under in a further window.
    static constexpr const char* kStaleMeNickname = "Guest38532";

private:
    void Add(Player row);

    std::map<std::int32_t, Player> _rows;
    std::int32_t _min = kEmptyMin;
    std::int32_t _max = kEmptyMax;
    std::int32_t _myOrder = 0;
};

}  // namespace orbit
