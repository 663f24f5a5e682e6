// The exact wire texts of the backend messages: member names, order and new-record values.
#include <gtest/gtest.h>

#include <string>

#include "engine/json/Json.h"
#include "protocol/AccountDTO.h"
#include "protocol/AnalyticsDTO.h"
#include "protocol/Base64.h"
#include "protocol/EditorDTO.h"
#include "protocol/FacebookDTO.h"
#include "protocol/LeaderboardDTO.h"
#include "protocol/MatchDTO.h"
#include "protocol/RemoteSettingsDTO.h"
#include "protocol/SupportDTO.h"

using namespace protocol;

namespace {

using engine::json::FromJson;
using engine::json::ToJson;

// Each expected string is the whole text, so a renamed, moved, added or dropped member fails here.
// Untouched members are still written with their defaults, which is why even requests carry a
// serverReturnCode of -1.
TEST(ProtocolRecords, RequestsCarryEveryMemberInOrder) {
    GetLeaderboardRequestDTO window;
    window.salt = "12345";
    window.min = 1;
    window.max = 50;
    EXPECT_EQ(ToJson(window),
              R"({"salt":"12345","serverReturnCode":-1,"jwt":"","min":1,"max":50,"country":""})");

    GetMainPageRequestDTO mainPage;
    EXPECT_EQ(ToJson(mainPage), R"({"salt":"","serverReturnCode":-1,"jwt":"","country":""})");

    SetNicknameRequestDTO nickname;
    // The quotes inside the name must come out escaped. In the raw string below, the backslashes
    // are literal characters of the wire text.
    nickname.nickname = "Ann \"the\" 1";
    EXPECT_EQ(ToJson(nickname), R"({"salt":"","serverReturnCode":-1,"jwt":"","nickname":"Ann \"the\" 1"})");

    FbConnectRequestDTO connect;
    connect.fbId = "10";
    connect.accessToken = "tok";
    EXPECT_EQ(ToJson(connect),
              R"({"salt":"","serverReturnCode":-1,"jwt":"","fbId":"10","accessToken":"tok"})");

    GetFriendsRequestDTO friends;
    friends.friendFbIds = {"1", "2"};
    EXPECT_EQ(ToJson(friends), R"({"salt":"","serverReturnCode":-1,"jwt":"","friendFbIds":["1","2"]})");

    // Unlike the requests above, this record has no jwt member, so its own members follow
    // serverReturnCode directly.
    LevelAnalyticsDTO analytics;
    analytics.levelId = 7;
    analytics.levelVersion = 4;
    analytics.isLevelSuccess = true;
    EXPECT_EQ(ToJson(analytics),
              R"({"salt":"","serverReturnCode":-1,"levelId":7,"levelVersion":4,"isLevelSuccess":true})");

    MatchCompleteRequestDTO match;
    // An empty row pins the defaults of the nested record too, down to the level inside it with
    // its empty block list.
    match.result.push_back({});
    match.result[0].order = 4;
    EXPECT_EQ(
        ToJson(match),
        R"({"salt":"","serverReturnCode":-1,"jwt":"","result":[{"time":0,"order":4,"isVideoWatched":false,)"
        R"("record":"","carId":0,"level":{"level":0,"version":0,"blocks":[]},"isCompleted":false}],)"
        R"("version":50})");

    // The login record starts at version 0, while the match record above starts at 50, so code
    // that sends a login has to set the version itself.
    LoginRequestDTO login;
    EXPECT_EQ(ToJson(login), R"({"id":"","password":"","version":0,"isFbUser":false})");

    SaveEditorLevelRequestDTO save;
    save.username = "designer";
    // From stores the level text as Base64: the two bytes of "{}" are 7B 7D, which give the digits
    // e, 3, 0 and one padding sign, hence "e30=".
    save.data.push_back(LevelEditorSaveDTO::From(3, "{}"));
    EXPECT_EQ(ToJson(save), R"({"key":"","username":"designer","data":[{"level":3,"levelData":"e30="}]})");

    EXPECT_EQ(ToJson(SupportDTO()), R"({"email":"","content":"","gameID":"skyrally"})");
    EXPECT_EQ(ToJson(TokenDTO()), R"({"salt":"","serverReturnCode":-1,"jwt":""})");
}

TEST(ProtocolRecords, NewAnswersAreFailuresWithDefaults) {
    // A new answer has success false and serverReturnCode -1, so a record that was never filled
    // from a reply reads as a failure.
    EXPECT_EQ(ToJson(GetMainPageResponseDTO()),
              R"({"salt":"","serverReturnCode":-1,"success":false,"endDate":0,"leaderboard":[],)"
              R"("countryLeaderboard":[],"myTrophy":0,"serverTime":0})");
    EXPECT_EQ(
        ToJson(FbConnectResponseDTO()),
        R"({"salt":"","serverReturnCode":-1,"success":false,"userId":"","password":"","nickname":"","trophy":0})");
    EXPECT_EQ(ToJson(LastWeekLeaderboardResponseDTO()),
              R"({"salt":"","serverReturnCode":-1,"success":false,"sequence":0,"date":0,"leaderboard":[]})");
    EXPECT_EQ(ToJson(MatchCompleteResponseDTO()),
              R"({"salt":"","serverReturnCode":-1,"success":false,"trophy":0,"gold":0,"crownLevel":0})");
    // This record departs from the other answers: salt comes after data and hash, and there is no
    // serverReturnCode.
    EXPECT_EQ(ToJson(SyncResponseDTO()), R"({"data":"","hash":"","salt":"","success":false})");
    // The settings start from usable non-zero values, and their member names are capitalised on
    // the wire.
    EXPECT_EQ(ToJson(RemoteSettingsDTO()), R"({"AbTestValue":1,"Timeout":15,"ConnectionTimeout":10})");
    EXPECT_EQ(ToJson(RegisterResponseDTO()),
              R"({"salt":"","serverReturnCode":-1,"success":false,"id":"","password":"","country":""})");
}

TEST(ProtocolRecords, AnswersReadBackWithRowsInOrder) {
    // The input leaves out serverReturnCode, countryLeaderboard and the second row's nickname and
    // country, and adds an unknown "extra". None of this may make the parse fail.
    auto page = FromJson<GetMainPageResponseDTO>(
        R"({"salt":"9","success":true,"endDate":100,"leaderboard":[{"_id":"a","order":1,"nickname":"x",)"
        R"("trophy":20,"country":"tr"},{"_id":"b","order":2,"trophy":10}],"myTrophy":5,"serverTime":99,"extra":1})");
    // ASSERT rather than EXPECT: the test has to stop here on a failed parse, because the lines
    // below dereference the result.
    ASSERT_TRUE(page) << page.error();
    EXPECT_TRUE(page->success);
    ASSERT_EQ(page->leaderboard.size(), 2u);
    EXPECT_EQ(page->leaderboard[0]._id, "a");
    EXPECT_EQ(page->leaderboard[1].country, "");
    // A member missing from the text keeps its default instead of becoming 0.
    EXPECT_EQ(page->serverReturnCode, -1);

    auto login = FromJson<LoginResponseDTO>(
        R"({"success":true,"androidAdmobRate":0.25,"config":{"arenaConfigs":[{"baseTrophy":0,"rewardGolds":[4,3,2,1]}]}})");
    ASSERT_TRUE(login) << login.error();
    EXPECT_FLOAT_EQ(login->androidAdmobRate, 0.25f);
    ASSERT_EQ(login->config.arenaConfigs.size(), 1u);
    EXPECT_EQ(login->config.arenaConfigs[0].rewardGolds[3], 1);
}

TEST(ProtocolRecords, DefaultArenaTable) {
    const auto arenas = DefaultArenaConfigs();
    ASSERT_EQ(arenas.size(), 13u);
    EXPECT_EQ(arenas[0].baseTrophy, 0);
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(arenas[0].rewardGolds, (std::vector<std::int32_t>{40, 30, 20, 10}));
    // Only the two ends of the table are compared. From first to last row each of the four rewards
    // grows by 120, for example 40 to 160 and 10 to 130.
    EXPECT_EQ(arenas[12].baseTrophy, 2400);
    EXPECT_EQ(arenas[12].rewardGolds, (std::vector<std::int32_t>{160, 150, 140, 130}));
}

TEST(ProtocolRecords, LevelDataIsBase64OfTheLevelText) {
    LevelDTO level;
    level.level = 7;
    // The cast fixes the number of FullLaser on the wire as 7, so reordering the enum would break
    // this text. The negative x shows that the sign survives.
    level.blocks.push_back({-4, 16, static_cast<int>(BlockType::FullLaser), 0});
    const std::string text = ToJson(level);
    EXPECT_EQ(text, R"({"level":7,"version":0,"blocks":[{"x":-4,"y":16,"type":7,"health":0}]})");

    const auto entry = LevelEditorSaveDTO::From(7, text);
    EXPECT_EQ(entry.GetLevelJson(), text);

    // The inputs cover two, one and no padding signs. The last one needs its explicit length of 3,
    // or the string would end before the zero byte; FF FE 00 splits into the digits 63, 63, 56, 0,
    // which are "//4A".
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {std::string("\xff\xfe\0", 3), "//4A"}};
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(EncodeBase64(bytes), text);
        // Decoding yields an optional, so empty text must give a present, empty string and not a
        // missing value.
        EXPECT_EQ(DecodeBase64(text), bytes);
    }
    // Decoding is strict about padding, foreign characters and white space. "Zh==" has the right
    // shape but is refused because its unused low bits are not zero: h is 33, binary 100001, and
    // one byte uses only the top two bits, so it would otherwise decode to "f" just like "Zg==".
    for (const char* bad : {"Zg", "Zg=", "Z===", "Zh==", "Zm9v!", "Zm=v", "Zm9v\n", "====", "Z m9"}) {
        EXPECT_FALSE(DecodeBase64(bad).has_value()) << bad;
    }
}

}  // namespace
