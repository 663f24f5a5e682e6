// The boards keep the JSON text of the windows they are asked for; every write to a board must
// show in its next answer, as if nothing were kept.
#include <gtest/gtest.h>

#include <string>

#include "engine/json/Json.h"
#include "server/rank/Leaderboards.h"

namespace {

using server::Leaderboards;

// The rows as written without the cache: the answer record's list, cut out of its text.
std::string Uncached(const Leaderboards& boards, const std::string& country, std::int64_t first,
                     std::int64_t last) {
    protocol::GetLeaderboardResponseDTO answer;
    answer.leaderboard = boards.Rows(country, first, last);
    const std::string text = engine::json::ToJson(answer);
    const std::size_t start = text.rfind("\"leaderboard\":") + 14;
    return text.substr(start, text.size() - start - 1);
}

TEST(WindowCache, EveryWriteToABoardShowsInItsNextWindow) {
    Leaderboards boards;
    for (std::int64_t seq = 1; seq <= 30; ++seq) {
        boards.Put(
            seq, {std::string("p").append(std::to_string(seq)), std::string("n").append(std::to_string(seq)),
                  seq % 2 ? "tr" : "de", static_cast<std::int32_t>(seq * 10), true});
    }
    struct Window {
        const char* country;
        std::int64_t first, last;
    };
    const Window windows[] = {{"", 1, 10}, {"", 5, 25}, {"tr", 1, 10}, {"de", 3, 8}, {"fr", 1, 5}};
    const auto expectFresh = [&](const char* after) {
        for (const auto& w : windows) {
            // Twice: the second answer comes from the cache.
            EXPECT_EQ(boards.RowsJson(w.country, w.first, w.last),
                      Uncached(boards, w.country, w.first, w.last))
                << after << ", board '" << w.country << "' " << w.first << ".." << w.last;
            EXPECT_EQ(boards.RowsJson(w.country, w.first, w.last),
                      Uncached(boards, w.country, w.first, w.last))
                << after;
        }
    };
    expectFresh("the first reads");
    boards.SetTrophy(3, 1000);
    expectFresh("a trophy change");
    boards.SetNickname(30, "Renamed");
    expectFresh("a nickname change");
    boards.SetCountry(29, "fr");
    expectFresh("a move to a new country");
    boards.SetCountry(29, "de");
    expectFresh("a move back");
    boards.Put(31, {"p31", "newcomer", "tr", 5000, true});
    expectFresh("a new player");
    boards.Put(31, {"p31", "newcomer", "", 0, true});
    expectFresh("a player replaced");
    EXPECT_NE(boards.RowsJson("", 1, 1).find("\"trophy\":1000"), std::string::npos);
}

}  // namespace
