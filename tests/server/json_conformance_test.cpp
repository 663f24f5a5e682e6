// Every parsing case of the JSONTestSuite collection (tests/fixtures/json-test-suite) through the
// strict body reader and the record readers the server uses: what must be accepted is, what must
// be refused is, and nothing crashes or hangs on the texts where either answer is allowed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "protocol/Endpoints.h"
#include "protocol/LevelDTO.h"

namespace {

namespace fs = std::filesystem;
using namespace protocol;

struct Case {
    std::string name;
    std::string text;
};

std::vector<Case> Cases() {
    const fs::path folder = fs::path(ORBIT_SOURCE_DIR) / "tests/fixtures/json-test-suite/test_parsing";
    std::vector<Case> cases;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        cases.push_back({entry.path().filename().string(), text.str()});
    }
    std::sort(cases.begin(), cases.end(), [](const Case& a, const Case& b) { return a.name < b.name; });
    return cases;
}

// Every record reader the server runs on a body or a stored text: each row's request record and
// the level record inside a designer upload.
template <const auto& Row>
bool ReadsAs(const std::string& text) {
    using Request = typename std::remove_cvref_t<decltype(Row)>::Request;
    if constexpr (std::is_same_v<Request, NoBody>) {
        return true;
    } else {
        return static_cast<bool>(engine::json::FromJsonStrict<Request>(text));
    }
}

const std::vector<std::pair<const char*, std::function<bool(const std::string&)>>> kRecordReaders = {
    {"LoginRequestDTO", ReadsAs<endpoints::kLogin>},
    {"SetCountryRequestDTO", ReadsAs<endpoints::kSetCountry>},
    {"SetNicknameRequestDTO", ReadsAs<endpoints::kSetNickname>},
    {"FbConnectRequestDTO", ReadsAs<endpoints::kFbConnect>},
    {"GetMainPageRequestDTO", ReadsAs<endpoints::kGetMainPage>},
    {"GetLeaderboardRequestDTO", ReadsAs<endpoints::kGetLeaderboard>},
    {"TokenDTO", ReadsAs<endpoints::kGetLastWeekLeaderboard>},
    {"MatchCompleteRequestDTO", ReadsAs<endpoints::kMatchComplete>},
    {"GetFriendsRequestDTO", ReadsAs<endpoints::kGetFriends>},
    {"LevelAnalyticsDTO", ReadsAs<endpoints::kLevelAnalytics>},
    {"SaveEditorLevelRequestDTO", ReadsAs<endpoints::kSaveEditorLevels>},
    {"SupportDTO", ReadsAs<endpoints::kSupportTicket>},
    {"BuyCarRequestDTO", ReadsAs<endpoints::kBuyCar>},
    {"LevelDTO",
     [](const std::string& text) { return static_cast<bool>(engine::json::FromJsonStrict<LevelDTO>(text)); }},
};

TEST(JsonConformance, ValidTextsAreAcceptedAndInvalidOnesRefused) {
    const auto cases = Cases();
    ASSERT_GT(cases.size(), 300u) << "the collection is missing from tests/fixtures/json-test-suite";
    for (const auto& c : cases) {
        const auto parsed = engine::json::ParseStrict(c.text);
        // The strict rules (no NUL byte, at most 64 levels, nothing after the value) refuse no
        // valid text of the collection: none holds a raw NUL or nests that deep.
        if (c.name[0] == 'y') {
            EXPECT_TRUE(parsed) << c.name << ": " << parsed.error();
        } else if (c.name[0] == 'n') {
            EXPECT_FALSE(parsed) << c.name;
        }
        // i_ texts: either answer; reaching here without a crash or a hang is the test.
    }
}

TEST(JsonConformance, RecordReadersRefuseEveryInvalidTextAndSurviveTheRest) {
    for (const auto& c : Cases()) {
        for (const auto& [record, reads] : kRecordReaders) {
            const bool read = reads(c.text);
            if (c.name[0] == 'n') {
                EXPECT_FALSE(read) << record << " read " << c.name;
            }
        }
    }
}

}  // namespace
