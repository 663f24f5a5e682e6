// Kept board rows go into an answer's empty lists: each list gets its own rows whatever the order
// the handler gave them in, and text inside the rows that looks like a member is left alone.
#include <gtest/gtest.h>

#include <memory>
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

// The rows go out as pieces of the body, shared with the boards' cache rather than copied.
TEST(Framing, RowsStayWhereTheyAreKept) {
    const std::string body = R"({"salt":"1","leaderboard":[],"countryLeaderboard":[],"myTrophy":0})";
    const auto global = std::make_shared<const std::string>(R"([{"nickname":"a"}])");
    const auto country = std::make_shared<const std::string>("[]");
    const server::HttpResponse response =
        server::framing_detail::WithRows(body, {{"countryLeaderboard", country}, {"leaderboard", global}});
    ASSERT_EQ(response.pieces.size(), 2u);
    EXPECT_EQ(response.pieces[0].text.get(), global.get());
    EXPECT_EQ(response.pieces[1].text.get(), country.get());
    EXPECT_EQ(response.FullBody(),
              R"({"salt":"1","leaderboard":[{"nickname":"a"}],"countryLeaderboard":[],"myTrophy":0})");
    EXPECT_EQ(response.BodySize(), response.FullBody().size());
    // Without rows the body is the answer's own text.
    EXPECT_EQ(server::framing_detail::WithRows(body, {}).FullBody(), body);
}

}  // namespace
