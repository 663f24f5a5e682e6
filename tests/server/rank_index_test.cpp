// The boards against a plain sorted list: places, windows and moves after every kind of write.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "server/rank/Leaderboards.h"

namespace {

using server::Leaderboards;
using server::PlayerInfo;

// Reference for the boards: it keeps plain entries and sorts them anew for each question, slow but
// easy to trust as the expected answer.
struct Model {
    struct Entry {
        std::int64_t seq;
        std::int32_t trophy;
        std::string country;
    };
    std::map<std::int64_t, Entry> players;

    // An empty country selects the global board with every player, including those who have no
    // country themselves.
    std::vector<std::int64_t> Ordered(const std::string& country) const {
        std::vector<Entry> list;
        for (const auto& [seq, e] : players)
            if (country.empty() || e.country == country) list.push_back(e);
        // More trophies come first, and on a tie the lower seq. As seq is unique, no two entries
        // compare equal, so the result does not depend on std::sort being unstable.
        std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
            return a.trophy != b.trophy ? a.trophy > b.trophy : a.seq < b.seq;
        });
        std::vector<std::int64_t> seqs;
        for (const auto& e : list) seqs.push_back(e.seq);
        return seqs;
    }
};

TEST(Leaderboards, MatchASortedListThroughRandomWrites) {
    Leaderboards boards;
    Model model;
    // The fixed seed repeats the same writes on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    const std::string countries[] = {"", "tr", "de", "us"};
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };

    for (int step = 0; step < 3000; ++step) {
        const std::int64_t seq = 1 + pick(200);
        const int action = pick(4);
        // operator[] inserts a zeroed entry for a new player. Real seqs start at 1, so a seq of 0
        // means the player has not been put yet.
        auto& entry = model.players[seq];
        const bool known = entry.seq != 0;
        // A new player must go through Put whatever action was drawn, because the boards ignore
        // other writes to unknown players and the model would drift apart from them. For a known
        // player, action 0 replaces the whole record.
        if (!known || action == 0) {
            entry = {seq, pick(50) * 10, countries[pick(4)]};  // many ties on purpose
            boards.Put(seq, {"id" + std::to_string(seq), "n", entry.country, entry.trophy, true});
        } else if (action == 1 || action == 2) {
            entry.trophy = pick(50) * 10;
            boards.SetTrophy(seq, entry.trophy);
        } else {
            entry.country = countries[pick(4)];
            boards.SetCountry(seq, entry.country);
        }

        // Sorting the model is costly, so the full comparison runs on every hundredth step, the
        // last one being step 2999.
        if (step % 100 != 99) continue;
        for (const auto& country : countries) {
            const auto expected = model.Ordered(country);
            // Asks for five places more than the board has; the surplus must be cut off, not
            // filled.
            const auto rows = boards.Rows(country, 1, static_cast<std::int64_t>(expected.size()) + 5);
            ASSERT_EQ(rows.size(), expected.size()) << country;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                ASSERT_EQ(rows[i]._id, "id" + std::to_string(expected[i]));
                ASSERT_EQ(rows[i].order, static_cast<int>(i + 1));
                ASSERT_EQ(boards.PlaceOf(expected[i], country), static_cast<std::int64_t>(i + 1));
            }
            // A window from the middle is the same slice.
            if (expected.size() > 10) {
                // Both ends are inclusive, so 4..9 gives six rows. The first is expected[3], and
                // its order is the place on the board, 4, not its position in the window.
                const auto window = boards.Rows(country, 4, 9);
                ASSERT_EQ(window.size(), 6u);
                EXPECT_EQ(window.front()._id, "id" + std::to_string(expected[3]));
                EXPECT_EQ(window.front().order, 4);
            }
        }
    }
    EXPECT_EQ(boards.PlayerCount(), static_cast<std::int64_t>(model.players.size()));
}

TEST(Leaderboards, WindowsAreClippedAndUnknownPlayersHaveNoPlace) {
    Leaderboards boards;
    boards.Put(1, {"a", "A", "tr", 10, true});
    boards.Put(2, {"b", "B", "", 20, true});
    // Places start at 1, so a window from 0 to 100 is clipped at both ends to the two players. One
    // that starts past the end, runs backwards or names an unknown country is empty.
    EXPECT_EQ(boards.Rows("", 0, 100).size(), 2u);
    EXPECT_TRUE(boards.Rows("", 3, 10).empty());
    EXPECT_TRUE(boards.Rows("", 2, 1).empty());
    EXPECT_TRUE(boards.Rows("zz", 1, 10).empty());
    // Player 2 leads with 20 trophies against 10, but has no country and so appears on the global
    // board alone.
    EXPECT_EQ(boards.PlaceOf(2, ""), 1);
    EXPECT_FALSE(boards.PlaceOf(2, "tr").has_value()) << "not in that country";
    EXPECT_FALSE(boards.PlaceOf(9, "").has_value());
    boards.SetTrophy(9, 5);  // unknown players are ignored, not invented
    EXPECT_EQ(boards.PlayerCount(), 2);
    EXPECT_EQ(boards.SeqOf("a"), 1);
    boards.SetNickname(1, "renamed");
    // The new name must show in the country's rows too, without the player being put again.
    EXPECT_EQ(boards.Rows("tr", 1, 1)[0].nickname, "renamed");
}

TEST(WeeklyPeriods, RollOverOnMondayMidnightUtcPlusTheOffset) {
    const std::int64_t monday = 1767571200;  // 2026-01-05 00:00:00 UTC, a Monday
    const std::int32_t period = server::PeriodOf(monday, 0);
    // The second before midnight belongs to the old week, and the last second of the following
    // Sunday still to the new one.
    EXPECT_EQ(server::PeriodOf(monday - 1, 0), period - 1);
    EXPECT_EQ(server::PeriodOf(monday + 7 * 24 * 3600 - 1, 0), period);
    // The end of a period is exclusive: it is the first second of the next period.
    EXPECT_EQ(server::PeriodEnd(period, 0), monday + 7 * 24 * 3600);
    EXPECT_EQ(server::PeriodEnd(period - 1, 0), monday);
    // With the roll-over at 12:00 UTC, Monday morning still belongs to the week before.
    EXPECT_EQ(server::PeriodOf(monday + 3600, 12 * 3600), period - 1);
    EXPECT_EQ(server::PeriodEnd(period - 1, 12 * 3600), monday + 12 * 3600);
    // The first Monday came four days after the epoch, so time 0 lies before period 0. The
    // division must round down: -345600 / 604800 truncates to 0 in C++, but the period is -1.
    EXPECT_EQ(server::PeriodOf(0, 0), -1) << "the epoch was a Thursday";
}

}  // namespace
