/*
 * Keeps the boards in memory: players sit in a vector indexed by seq, with one rank index over all
 * of them and one per country. Writers hold mutex_ exclusively and readers share it; the private
 * helpers take no lock and rely on the caller's. A change that affects ranking takes the player
 * out under the old values, edits the slot and ranks it again. Each write also raises version
 * numbers, by which SharedRowsJson tells whether a cached window is still current. Two free
 * functions number the weeks.
 */
#include "server/rank/Leaderboards.h"

#include <mutex>
#include <string_view>

#include "engine/json/Json.h"

namespace server {

namespace {
constexpr std::int64_t kWeek = 7 * 24 * 3600;
constexpr std::int64_t kFirstMonday = 4 * 24 * 3600;  // 1970-01-05 00:00 UTC
}  // namespace

// Number of the week that holds a time, week 0 starting at kFirstMonday shifted by the offset.
// Integer division truncates toward zero, so times before week 0 are divided as positive numbers,
// rounded up and negated: since = -1 gives -1, -604800 still gives -1, and -604801 gives -2.
std::int32_t PeriodOf(std::int64_t unixSeconds, std::int32_t offsetSeconds) {
    const std::int64_t since = unixSeconds - kFirstMonday - offsetSeconds;
    const std::int64_t period = since >= 0 ? since / kWeek : -((-since + kWeek - 1) / kWeek);
    return static_cast<std::int32_t>(period);
}

// The first second after the period, which already belongs to the next one: period 0 with offset 0
// ends at 345600 + 604800 = 950400, and PeriodOf(950400, 0) is 1.
std::int64_t PeriodEnd(std::int32_t period, std::int32_t offsetSeconds) {
    return kFirstMonday + offsetSeconds + (static_cast<std::int64_t>(period) + 1) * kWeek;
}

void Leaderboards::Put(std::int64_t seq, const PlayerInfo& info) {
    if (seq <= 0) return;
    std::unique_lock lock(mutex_);
    // seq 5 needs six slots; slots not yet filled keep present false and read as missing. This
    // must come before the reference below is taken, since resizing can move the elements.
    if (static_cast<std::size_t>(seq) >= players_.size()) players_.resize(static_cast<std::size_t>(seq) + 1);
    PlayerInfo& slot = players_[static_cast<std::size_t>(seq)];
    if (slot.present) {
        // Must run while the slot still holds the old trophy and country: Unrank finds the entries
        // by them, and the old country's windows have to go stale too.
        Changed(slot);
        Unrank(seq, slot);
        if (slot.id != info.id) seqById_.erase(slot.id);
    } else {
        ++count_;
    }
    slot = info;
    slot.present = true;
    seqById_[slot.id] = seq;
    Changed(slot);
    Rank(seq, slot);
}

void Leaderboards::SetTrophy(std::int64_t seq, std::int32_t trophy) {
    std::unique_lock lock(mutex_);
    if (seq <= 0 || static_cast<std::size_t>(seq) >= players_.size() || !players_[seq].present) return;
    PlayerInfo& slot = players_[static_cast<std::size_t>(seq)];
    // One call is enough here, as the player stays on the same boards.
    Changed(slot);
    Unrank(seq, slot);
    slot.trophy = trophy;
    Rank(seq, slot);
}

void Leaderboards::SetNickname(std::int64_t seq, const std::string& nickname) {
    std::unique_lock lock(mutex_);
    if (seq <= 0 || static_cast<std::size_t>(seq) >= players_.size() || !players_[seq].present) return;
    // The nickname plays no part in the order, so nothing is ranked again, but the cached row
    // texts contain it.
    Changed(players_[static_cast<std::size_t>(seq)]);
    players_[static_cast<std::size_t>(seq)].nickname = nickname;
}

void Leaderboards::SetCountry(std::int64_t seq, const std::string& country) {
    std::unique_lock lock(mutex_);
    if (seq <= 0 || static_cast<std::size_t>(seq) >= players_.size() || !players_[seq].present) return;
    PlayerInfo& slot = players_[static_cast<std::size_t>(seq)];
    // Called before and after the edit, so that both the board left and the board joined get a new
    // version.
    Changed(slot);
    Unrank(seq, slot);
    slot.country = country;
    Changed(slot);
    Rank(seq, slot);
}

std::optional<std::int64_t> Leaderboards::SeqOf(const std::string& id) const {
    std::shared_lock lock(mutex_);
    auto it = seqById_.find(id);
    if (it == seqById_.end()) return std::nullopt;
    return it->second;
}

std::optional<PlayerInfo> Leaderboards::Info(std::int64_t seq) const {
    std::shared_lock lock(mutex_);
    if (seq <= 0 || static_cast<std::size_t>(seq) >= players_.size() || !players_[seq].present)
        return std::nullopt;
    return players_[static_cast<std::size_t>(seq)];
}

std::optional<std::int64_t> Leaderboards::PlaceOf(std::int64_t seq, const std::string& country) const {
    std::shared_lock lock(mutex_);
    if (seq <= 0 || static_cast<std::size_t>(seq) >= players_.size() || !players_[seq].present)
        return std::nullopt;
    const PlayerInfo& info = players_[static_cast<std::size_t>(seq)];
    // Without this test a player would be looked up on a board that does not hold them.
    if (!country.empty() && info.country != country) return std::nullopt;
    const RankIndex* board = Board(country);
    if (board == nullptr) return std::nullopt;
    return board->PlaceOf(seq, info.trophy);
}

std::vector<PlayerDTO> Leaderboards::Rows(const std::string& country, std::int64_t first,
                                          std::int64_t last) const {
    std::vector<PlayerDTO> rows;
    std::shared_lock lock(mutex_);
    const RankIndex* board = Board(country);
    if (board == nullptr) return rows;
    // Only a reservation: the cap keeps a huge requested range from allocating room for rows that
    // may not exist.
    if (last >= first) rows.reserve(static_cast<std::size_t>(std::min<std::int64_t>(last - first + 1, 1000)));
    board->ForRange(first, last, [&](std::int64_t place, std::int64_t seq, std::int32_t trophy) {
        const PlayerInfo& info = players_[static_cast<std::size_t>(seq)];
        rows.push_back({info.id, static_cast<std::int32_t>(place), info.nickname, trophy, info.country});
    });
    return rows;
}

std::shared_ptr<const std::string> Leaderboards::SharedRowsJson(const std::string& country,
                                                                std::int64_t first, std::int64_t last) const {
    std::shared_lock lock(mutex_);
    // Writers need mutex_ exclusively, so the version and the rows read under this one shared lock
    // belong together. cacheMutex_ is let go while the text is built; two threads may then build
    // the same window, and the later one replaces an equal text.
    const std::uint64_t version = VersionOf(country);
    std::string key = country;
    key += ':';
    key += std::to_string(first);
    key += ':';
    key += std::to_string(last);
    {
        std::lock_guard cache(cacheMutex_);
        if (auto it = windows_.find(key); it != windows_.end() && it->second.version == version)
            return it->second.json;
    }
    // The rows as the answer record writes them: its last member, so its text runs to the end.
    GetLeaderboardResponseDTO answer;
    const RankIndex* board = Board(country);
    if (board != nullptr) {
        board->ForRange(first, last, [&](std::int64_t place, std::int64_t seq, std::int32_t trophy) {
            const PlayerInfo& info = players_[static_cast<std::size_t>(seq)];
            answer.leaderboard.push_back(
                {info.id, static_cast<std::int32_t>(place), info.nickname, trophy, info.country});
        });
    }
    const std::string text = engine::json::ToJson(answer);
    static constexpr std::string_view kMember = "\"leaderboard\":";
    // Cuts out the array alone: in {"leaderboard":[]} the array starts at 15 of 18 characters, and
    // leaving off the closing brace keeps the 2 characters [].
    const std::size_t start = text.rfind(kMember) + kMember.size();
    auto json = std::make_shared<const std::string>(text.substr(start, text.size() - start - 1));
    std::lock_guard cache(cacheMutex_);
    // A bound on the windows kept: past it the cache starts over.
    if (windows_.size() >= 4096) windows_.clear();
    windows_[std::move(key)] = {version, json};
    return json;
}

void Leaderboards::Changed(const PlayerInfo& info) {
    // The empty key is the global board, which every player is on. Version entries stay when a
    // country's board is dropped, so a country that empties and fills again cannot match an old
    // cached window.
    ++versions_[""];
    if (!info.country.empty()) ++versions_[info.country];
}

std::uint64_t Leaderboards::VersionOf(const std::string& country) const {
    auto it = versions_.find(country);
    return it == versions_.end() ? 0 : it->second;
}

std::int64_t Leaderboards::PlayerCount() const {
    std::shared_lock lock(mutex_);
    return count_;
}

const RankIndex* Leaderboards::Board(const std::string& country) const {
    if (country.empty()) return &global_;
    auto it = countries_.find(country);
    return it == countries_.end() ? nullptr : &it->second;
}

void Leaderboards::Unrank(std::int64_t seq, const PlayerInfo& info) {
    global_.Erase(seq, info.trophy);
    if (info.country.empty()) return;
    auto it = countries_.find(info.country);
    if (it == countries_.end()) return;
    it->second.Erase(seq, info.trophy);
    // Dropping the empty index makes Board return null for a country with no players left; Rank
    // creates it anew when one joins.
    if (it->second.Size() == 0) countries_.erase(it);
}

void Leaderboards::Rank(std::int64_t seq, const PlayerInfo& info) {
    global_.Insert(seq, info.trophy);
    if (!info.country.empty()) countries_[info.country].Insert(seq, info.trophy);
}

}  // namespace server
