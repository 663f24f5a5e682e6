// The leaderboard tables: the merge of the player's live row into a main page, further windows,
// and answers the backend should never send.
#include <gtest/gtest.h>

#include <limits>

#include "engine/log/Log.h"
#include "game/social/LeaderboardTable.h"
#include "tests/game/social/LeaderboardTestSupport.h"

namespace {

using namespace orbit;
using namespace leaderboard_tests;

// Tests the leaderboard table on its own, without a controller or a network. Merge takes a main
// page and the player's live row, drops the backend's stale copy of the player and renumbers the
// rows between; AddWindow then joins further rows to either end of the held run. Both return how
// many rows they left out. Describe turns a table into text such as "7:p7 8:ME", and Ids and Join
// build the expected text to compare it with.
Player Me(std::int32_t trophy, std::string id = "me") {
    Player me;
    me.Id = std::move(id);
    me.Nickname = "Nova";
    me.Trophy = trophy;
    me.CountryCode = "tr";
    return me;
}

// Backend ids p<from>..p<to> written the way Describe writes them, starting at place `at`.
std::string Ids(std::int32_t at, std::int32_t from, std::int32_t to) {
    // Ids(9, 8, 14) gives "9:p8 10:p9" and so on to "15:p14", rows pushed down one place; a from
    // greater than to gives an empty string.
    std::string text;
    for (std::int32_t id = from; id <= to; ++id, ++at) {
        if (!text.empty()) text += ' ';
        text.append(std::to_string(at)).append(":p").append(std::to_string(id));
    }
    return text;
}
std::string Join(std::initializer_list<std::string> parts) {
    std::string text;
    for (const auto& p : parts) {
        if (p.empty()) continue;
        if (!text.empty()) text += ' ';
        text += p;
    }
    return text;
}

struct MergeCase {
    const char* what;
    std::vector<PlayerDTO> received;
    std::int32_t trophy;
    std::string expected;
    std::int32_t myOrder;
};

// Marks a row by its place, not its index, so it also works on a page starting at 4990. The row's
// trophies stay as the backend sent them, which lets them differ from the live count.
std::vector<PlayerDTO> WithStaleMe(std::vector<PlayerDTO> rows, std::int32_t at) {
    for (auto& r : rows)
        if (r.order == at) r._id = "me";
    return rows;
}

// In the first case 9925 ranks below row 7 and above row 8, so rows 8 to 14 move down one and fill
// the gap the stale copy left at 15, while 16 to 21 keep their places. When the copy stood above
// the live place, the rows between move up instead. A tie goes to the player.
TEST(LeaderboardMerge, TheLiveRowStandsWhereItsTrophiesRank) {
    // Row k has 10000 - 10k trophies: 9930 at place 7, 9920 at place 8.
    const MergeCase cases[] = {
        {"places 1-21, stale copy at 15, live count between 7 and 8", WithStaleMe(Rows(1, 21), 15), 9925,
         Join({Ids(1, 1, 7), "8:ME", Ids(9, 8, 14), Ids(16, 16, 21)}), 8},
        {"an empty list", {}, 500, "1:ME", 1},
        {"a tie with the first row goes above it", Rows(1, 5), 9990, Join({"1:ME", Ids(2, 1, 5)}), 1},
        {"stale copy above the live place (trophies lost)", WithStaleMe(Rows(1, 10), 3), 9935,
         Join({Ids(1, 1, 2), Ids(3, 4, 6), "6:ME", Ids(7, 7, 10)}), 6},
        {"stale copy below the live place (trophies gained)", WithStaleMe(Rows(1, 10), 9), 9965,
         Join({Ids(1, 1, 3), "4:ME", Ids(5, 4, 8), "10:p10"}), 4},
        {"everyone listed has more, no stale copy", Rows(1, 5), 10, Join({Ids(1, 1, 5), "6:ME"}), 6},
        {"everyone listed has more, stale copy listed", WithStaleMe(Rows(1, 5), 3), 10,
         Join({Ids(1, 1, 2), Ids(3, 4, 5), "5:ME"}), 5},
        {"a page around the player, far down the board", WithStaleMe(Rows(4990, 5010), 5000), -39955,
         Join({Ids(4990, 4990, 4995), "4996:ME", Ids(4997, 4996, 4999), Ids(5001, 5001, 5010)}), 4996},
        {"the stale copy is the exact live place", WithStaleMe(Rows(1, 5), 3), 9970,
         Join({Ids(1, 1, 2), "3:ME", Ids(4, 4, 5)}), 3},
    };
    for (const auto& c : cases) {
        LeaderboardTable table;
        EXPECT_EQ(table.Merge(c.received, Me(c.trophy)), 0) << c.what;
        EXPECT_EQ(Describe(table), c.expected) << c.what;
        EXPECT_EQ(table.MyOrder(), c.myOrder) << c.what;
        EXPECT_TRUE(Consistent(table)) << c.what;
        const Player* me = table.Get(table.MyOrder());
        ASSERT_NE(me, nullptr) << c.what;
        EXPECT_EQ(me->Trophy, c.trophy) << c.what;
        EXPECT_EQ(me->Nickname, "Nova") << c.what;
        EXPECT_EQ(me->CountryCode, "tr") << c.what;
    }
}

TEST(LeaderboardMerge, WithoutAnIdNoRowIsTakenForThePlayer) {
    // An anonymous player has no id; rows arriving without one are other players all the same.
    auto rows = Rows(1, 3);
    rows[1]._id.clear();
    LeaderboardTable table;
    // 9975 ranks between row 2 with 9980 and row 3 with 9970. Matching one empty id against
    // another would have dropped row 2.
    table.Merge(rows, Me(9975, ""));
    EXPECT_EQ(Describe(table), "1:p1 2: 3:ME 4:p3");
    EXPECT_TRUE(Consistent(table));
}

TEST(LeaderboardMerge, AWindowAddsRowsAsTheyAreAndNamesTheStaleCopyGuest) {
    LeaderboardTable table;
    table.Merge(WithStaleMe(Rows(1, 21), 15), Me(9925));
    auto window = Rows(22, 121);
    window[28]._id = "me";  // place 50: the backend's copy again, further down
    EXPECT_EQ(table.AddWindow(window, 22, 121, "me"), 0);
    EXPECT_EQ(table.MinOrder(), 1);
    EXPECT_EQ(table.MaxOrder(), 121);
    EXPECT_EQ(table.MyOrder(), 8) << "the live row stays where the merge put it";
    ASSERT_NE(table.Get(50), nullptr);
    // Dropping the copy here would leave a hole at 50, so it stays under a guest name and is not
    // flagged as the player, which keeps the live row at 8 the one that counts.
    EXPECT_EQ(table.Get(50)->Nickname, "Guest38532");
    EXPECT_FALSE(table.Get(50)->IsMyPlayer);
    EXPECT_EQ(table.Get(50)->Id, "me");
    EXPECT_EQ(table.Get(22)->Id, "p22") << "window rows are not shifted";
    EXPECT_TRUE(Consistent(table));

    // A window above the table, as the panel asks when pulled down at its top.
    LeaderboardTable far;
    // The player with 0 trophies follows row 121 at 122, and the window ends at 100, right before
    // the first held place.
    far.Merge(Rows(101, 121), Me(0));
    EXPECT_EQ(far.AddWindow(Rows(1, 100), 1, 100, "me"), 0);
    EXPECT_EQ(far.MinOrder(), 1);
    EXPECT_EQ(far.MaxOrder(), 122);
    EXPECT_TRUE(Consistent(far));
}

TEST(LeaderboardMerge, APlaceAlreadyHeldKeepsItsFirstRow) {
    LeaderboardTable table;
    table.Merge(Rows(1, 21), Me(0));
    auto window = Rows(15, 40);
    window[0]._id = "late";  // place 15 again
    // 26 rows arrive. The table already holds 21 and the player at 22, so 15 to 22 are refused and
    // 23 to 40 are added.
    EXPECT_EQ(table.AddWindow(window, 15, 40, "me"), 8) << "places 15-22 are held already";
    EXPECT_EQ(table.Get(15)->Id, "p15");
    EXPECT_TRUE(table.Get(22)->IsMyPlayer);
    EXPECT_EQ(table.Get(23)->Id, "p23");
    EXPECT_TRUE(Consistent(table));
}

TEST(LeaderboardMerge, BadAnswersLeaveTheTableOneUnbrokenRun) {
    PlayerDTO missing;  // a row whose members were all left out: place 0
    PlayerDTO huge = Row(std::numeric_limits<std::int32_t>::max());
    PlayerDTO negative = Row(-4);
    struct BadPage {
        const char* what;
        std::vector<PlayerDTO> received;
        std::string expected;
        int leftOut;
    };
    // The first row with a usable place sets the start, and each later row must carry on by
    // exactly one. After a hole the rest is left out, so 6 and 7 are lost once 4 is missing; a
    // repeated or backward place costs only that row. Me(0) ranks last, right after the rows kept.
    const BadPage pages[] = {
        {"a hole after place 3", {Row(1), Row(2), Row(3), Row(6), Row(7)}, "1:p1 2:p2 3:p3 4:ME", 2},
        {"a place twice", {Row(1), Row(2), Row(2, "twin"), Row(3)}, "1:p1 2:p2 3:p3 4:ME", 1},
        {"negative, huge and missing places", {negative, Row(1), missing, huge, Row(2)}, "1:p1 2:p2 3:ME", 3},
        {"places going backwards", {Row(5), Row(6), Row(4), Row(7)}, "5:p5 6:p6 7:p7 8:ME", 1},
        {"nothing usable", {missing, huge}, "1:ME", 2},
    };
    for (const auto& p : pages) {
        engine::LogCapture log;
        LeaderboardTable table;
        EXPECT_EQ(table.Merge(p.received, Me(0)), p.leftOut) << p.what;
        EXPECT_EQ(Describe(table), p.expected) << p.what;
        EXPECT_TRUE(Consistent(table)) << p.what;
        EXPECT_TRUE(
            log.Contains(engine::LogChannel::Warning, "Leaderboard main page: " + std::to_string(p.leftOut) +
                                                          " row(s) left out (place out of range, "
                                                          "repeated or not following on)"))
            << p.what;
    }

    struct BadWindow {
        const char* what;
        std::vector<PlayerDTO> received;
        std::int32_t max;
        int leftOut;
    };
    // The table ends at 21, so a window must begin at 22 to join on. Rows 40 to 60 are all
    // refused, and 500 and 5 fall outside the asked 22 to 121.
    const BadWindow windows[] = {
        {"a hole", {Row(22), Row(23), Row(30), Row(31)}, 23, 2},
        {"a place twice", {Row(22), Row(22, "twin"), Row(23)}, 23, 1},
        {"negative, huge and missing places", {negative, huge, missing, Row(22)}, 22, 3},
        {"places outside what was asked", {Row(22), Row(500), Row(5)}, 22, 2},
        {"a window that does not follow on", Rows(40, 60), 21, 21},
        {"nothing", {}, 21, 0},
    };
    for (const auto& w : windows) {
        LeaderboardTable table;
        table.Merge(Rows(1, 20), Me(0));  // places 1-21, the player last
        EXPECT_EQ(table.AddWindow(w.received, 22, 121, "me"), w.leftOut) << w.what;
        EXPECT_EQ(table.MaxOrder(), w.max) << w.what;
        EXPECT_EQ(table.MinOrder(), 1) << w.what;
        EXPECT_TRUE(Consistent(table)) << w.what;
    }
}

TEST(LeaderboardMerge, ClearingEmptiesTheTableButKeepsThePlayersPlace) {
    LeaderboardTable table;
    table.Merge(Rows(1, 21), Me(9925));
    table.Clear();
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.MinOrder(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(table.MaxOrder(), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(table.MyOrder(), 8);
    // The kept place has no row behind it, so looking up MyOrder() after a clear gives null and
    // the result has to be checked.
    EXPECT_EQ(table.Get(8), nullptr);
    EXPECT_EQ(table.AddWindow(Rows(22, 121), 22, 121, "me"), 100) << "a window after the clear is left out";
    EXPECT_EQ(table.Count(), 0);
}

TEST(LeaderboardMerge, AMainPageArrivingOverHeldRowsKeepsThemAndFollowsOn) {
    LeaderboardTable table;
    table.Merge(Rows(1, 20), Me(0));             // 1-20 and the player at 21
    table.Merge(Rows(15, 40), Me(10000 - 405));  // a later page: the player between 40 and 41
    // With 9595 against row 40's 9600, the second merge puts the player at 41. Places 15 to 21 are
    // already held and stay, 22 to 41 are added, and the run has 41 places without a hole.
    EXPECT_EQ(table.Get(15)->Id, "p15") << "held rows stay";
    EXPECT_EQ(table.MaxOrder(), 41);
    EXPECT_TRUE(table.Get(21)->IsMyPlayer) << "held first";
    EXPECT_EQ(table.Get(22)->Id, "p22");
    EXPECT_EQ(table.MinOrder(), 1);
    EXPECT_EQ(table.MaxOrder() - table.MinOrder() + 1, table.Count());
}

}  // namespace
