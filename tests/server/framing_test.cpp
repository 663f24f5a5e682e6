// Kept board rows go into an answer's empty lists: each list gets its own rows whatever the order
// the handler gave them in, and text inside the rows that looks like a member is left alone.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "server/api/Framing.h"

namespace {

using server::framing_detail::SplicedRows;

TEST(Framing, EveryEmptyListGetsItsOwnRowsOnce) {
    const std::string body = R"({"salt":"1","leaderboard":[],"countryLeaderboard":[],"myTrophy":0})";
    const std::string global = R"([{"nickname":"a\"countryLeaderboard\":[]"}])";
    const std::string country = R"([{"nickname":"b"},{"nickname":"c"}])";
    const std::string expected = R"({"salt":"1","leaderboard":)" + global + R"(,"countryLeaderboard":)" +
                                 country + R"(,"myTrophy":0})";
    using Splices = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(SplicedRows(body, Splices{{"leaderboard", global}, {"countryLeaderboard", country}}), expected);
    EXPECT_EQ(SplicedRows(body, Splices{{"countryLeaderboard", country}, {"leaderboard", global}}), expected);
    // Only one of the two lists filled: the other stays empty.
    EXPECT_EQ(SplicedRows(body, Splices{{"countryLeaderboard", country}}),
              R"({"salt":"1","leaderboard":[],"countryLeaderboard":)" + country + R"(,"myTrophy":0})");
}

}  // namespace
