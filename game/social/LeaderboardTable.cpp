#include "game/social/LeaderboardTable.h"

#include <algorithm>

#include "engine/log/Log.h"

namespace orbit {

namespace {

Player FromWire(const protocol::PlayerDTO& row) {
    Player p;
    p.Id = row._id;
    p.Order = row.order;
    p.Nickname = row.nickname;
    p.Trophy = row.trophy;
    p.CountryCode = row.country;
    return p;
}

bool UsablePlace(std::int32_t order) {
    return order >= 1 && order <= LeaderboardTable::kLastPlace;
}

void LogLeftOut(const char* list, int leftOut) {
    if (leftOut > 0)
        engine::Log::Warning(std::string("Leaderboard ") + list + ": " + std::to_string(leftOut) +
                             " row(s) left out (place out of range, repeated or not following on)");
}

}  // namespace

void LeaderboardTable::Add(Player row) {
    const std::int32_t order = row.Order;
    _rows.emplace(order, std::move(row));  // a place already held keeps its first row
    _min = std::min(_min, order);
    _max = std::max(_max, order);
}

int LeaderboardTable::Merge(const std::vector<protocol::PlayerDTO>& received, Player me) {
    // The backend lists one unbroken, ascending run of places; anything else in the answer is
    // left out here, before the merge, so the run the merge sees has no holes.
    std::vector<const protocol::PlayerDTO*> run;
    run.reserve(received.size());
    int leftOut = 0;
    for (std::size_t i = 0; i < received.size(); ++i) {
        const protocol::PlayerDTO& r = received[i];
        if (!UsablePlace(r.order) || (!run.empty() && r.order <= run.back()->order)) {
            ++leftOut;
            continue;
        }
        if (!run.empty() && r.order != run.back()->order + 1) {  // a hole: the rest cannot follow on
            leftOut += static_cast<int>(received.size() - i);
            break;
        }
        run.push_back(&r);
    }

    const std::int32_t trophy = me.Trophy;
    me.IsMyPlayer = true;
    std::map<std::int32_t, Player> merged;
    bool found = false;     // the backend's own (stale) row for the player has been met
    bool inserted = false;  // the player's live row has been placed
    for (const protocol::PlayerDTO* r : run) {
        Player row = FromWire(*r);
        if (!inserted && trophy >= row.Trophy) {
            me.Order = found ? row.Order - 1 : row.Order;
            merged.emplace(me.Order, me);
            inserted = true;
        }
        if (!me.Id.empty() && row.Id == me.Id) {
            found = true;  // the stale copy of the player is never shown from the main page
            continue;
        }
        if (inserted && !found)
            row.Order += 1;
        else if (!inserted && found)
            row.Order -= 1;
        merged.emplace(row.Order, std::move(row));
    }
    if (!inserted) {
        // Every listed player has more trophies: the player comes right after the last of them.
        std::int32_t last = _max;
        if (!merged.empty()) last = std::max(last, merged.rbegin()->first);
        me.Order = (_rows.empty() && merged.empty()) ? 1 : last + 1;
        merged.emplace(me.Order, me);
    }
    _myOrder = me.Order;

    if (_rows.empty()) {
        for (auto& [order, row] : merged) Add(std::move(row));
    } else {
        // Rows already held (from an answer merged after the last popup closed) stay; new ones
        // are taken only where they follow on from what is held.
        std::size_t taken = 0;
        for (auto it = merged.upper_bound(_max); it != merged.end() && it->first == _max + 1; ++it, ++taken)
            Add(std::move(it->second));
        for (auto it = std::make_reverse_iterator(merged.lower_bound(_min));
             it != merged.rend() && it->first == _min - 1; ++it, ++taken)
            Add(std::move(it->second));
        if (taken < merged.size())
            engine::Log::Info("Leaderboard main page: " + std::to_string(merged.size() - taken) +
                              " place(s) already held or not following on from them");
    }
    LogLeftOut("main page", leftOut);
    return leftOut;
}

int LeaderboardTable::AddWindow(const std::vector<protocol::PlayerDTO>& received, std::int32_t first,
                                std::int32_t last, const std::string& myId) {
    int leftOut = 0;
    if (_rows.empty()) {
        // The table was cleared while the window was on its way: the next main page starts afresh.
        LogLeftOut("window", static_cast<int>(received.size()));
        return static_cast<int>(received.size());
    }
    std::map<std::int32_t, Player> window;
    for (const protocol::PlayerDTO& r : received) {
        if (!UsablePlace(r.order) || r.order < first || r.order > last || window.contains(r.order)) {
            ++leftOut;
            continue;
        }
        Player row = FromWire(r);
        if (!myId.empty() && row.Id == myId) row.Nickname = kStaleMeNickname;
        window.emplace(row.Order, std::move(row));
    }
    // The window is added as it is, not shifted; only the places that follow on from the table's
    // ends are taken, so the table stays one unbroken run.
    std::size_t taken = 0;
    for (auto it = window.upper_bound(_max); it != window.end() && it->first == _max + 1; ++it, ++taken)
        Add(std::move(it->second));
    for (auto it = std::make_reverse_iterator(window.lower_bound(_min));
         it != window.rend() && it->first == _min - 1; ++it, ++taken)
        Add(std::move(it->second));
    leftOut += static_cast<int>(window.size() - taken);
    LogLeftOut("window", leftOut);
    return leftOut;
}

void LeaderboardTable::Clear() {
    _rows.clear();
    _min = kEmptyMin;
    _max = kEmptyMax;
}

const Player* LeaderboardTable::Get(std::int32_t order) const {
    auto it = _rows.find(order);
    return it == _rows.end() ? nullptr : &it->second;
}

}  // namespace orbit
