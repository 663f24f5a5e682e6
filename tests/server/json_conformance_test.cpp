// Every parsing case of the JSONTestSuite collection (tests/fixtures/json-test-suite) through the
// strict body reader and the record readers the server uses: what must be accepted is, what must
// be refused is, and nothing crashes or hangs on the texts where either answer is allowed. The
// server reads its bodies straight from the text; that reader gives the document reader's record
// or refusal on all of them and on a table of request bodies.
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
#include "tests/support/StrictReadCheck.h"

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

// The outcomes of a body read for a row's request record both ways, when they differ.
template <const auto& Row>
std::string Difference(const std::string& text) {
    using Request = typename std::remove_cvref_t<decltype(Row)>::Request;
    if constexpr (std::is_same_v<Request, NoBody>) {
        return {};
    } else {
        const std::string document = testing_support::ReadThroughDocument<Request>(text);
        const std::string straight = testing_support::ReadFromText<Request>(text);
        if (document == straight) return {};
        return "document: " + document + "\n   text: " + straight;
    }
}

// The rows of the endpoint table whose request records the server reads, each with both checks.
struct RowReaders {
    const char* record;
    std::function<bool(const std::string&)> reads;
    std::function<std::string(const std::string&)> difference;
};

template <const auto& Row>
RowReaders ReadersOf(const char* record) {
    return {record, ReadsAs<Row>, Difference<Row>};
}

const std::vector<RowReaders> kRows = {
    ReadersOf<endpoints::kLogin>("LoginRequestDTO"),
    ReadersOf<endpoints::kSetCountry>("SetCountryRequestDTO"),
    ReadersOf<endpoints::kSetNickname>("SetNicknameRequestDTO"),
    ReadersOf<endpoints::kFbConnect>("FbConnectRequestDTO"),
    ReadersOf<endpoints::kGetMainPage>("GetMainPageRequestDTO"),
    ReadersOf<endpoints::kGetLeaderboard>("GetLeaderboardRequestDTO"),
    ReadersOf<endpoints::kGetLastWeekLeaderboard>("TokenDTO"),
    ReadersOf<endpoints::kMatchComplete>("MatchCompleteRequestDTO"),
    ReadersOf<endpoints::kGetFriends>("GetFriendsRequestDTO"),
    ReadersOf<endpoints::kLevelAnalytics>("LevelAnalyticsDTO"),
    ReadersOf<endpoints::kSaveEditorLevels>("SaveEditorLevelRequestDTO"),
    ReadersOf<endpoints::kSupportTicket>("SupportDTO"),
    ReadersOf<endpoints::kBuyCar>("BuyCarRequestDTO"),
};

// The rows' readers and the level record inside a designer upload.
const std::vector<std::pair<const char*, std::function<bool(const std::string&)>>> kRecordReaders = [] {
    std::vector<std::pair<const char*, std::function<bool(const std::string&)>>> readers;
    for (const RowReaders& row : kRows) readers.emplace_back(row.record, row.reads);
    readers.emplace_back("LevelDTO", [](const std::string& text) {
        return static_cast<bool>(engine::json::FromJsonStrict<LevelDTO>(text));
    });
    return readers;
}();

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

// Request bodies as the game sends them and as they go wrong.
const std::vector<std::string> kBodies = {
    R"({"salt":"1804289383","serverReturnCode":-1,"jwt":"","min":500000,"max":500099,"country":""})",
    R"({"salt":"1804289383","serverReturnCode":-1,"jwt":"","country":"tr"})",
    R"({"salt":"7","serverReturnCode":-1,"jwt":"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJ1In0.c2ln","result":[)"
    R"({"time":61,"order":1,"isVideoWatched":false,"record":"match-7","carId":2,)"
    R"("level":{"level":12,"version":3,"blocks":[{"x":-4,"y":16,"type":13,"health":250},{"x":0,"y":1}]},)"
    R"("isCompleted":true}],"version":50})",
    R"({"result":[{"order":1},{"order":"2"},{"level":{"blocks":[{"health":4294967296}]}}]})",
    R"({"result":[{"level":{"blocks":[{"x":1,"x":"two"}]}}]})",
    R"({"result":[],"result":[{"order":4}]})",
    R"({"result":{}})",
    R"({"min":"1","max":2})",
    R"({"min":1.5})",
    R"({"min":2147483648,"max":-2147483649})",
    R"({"min":1,"max":100,"min":"x"})",
    R"({"country":null})",
    R"({"salt":1804289383})",
    R"({"jwt":["a"]})",
    R"({"salt":"x","extra":{"deep":[[[[1]]]]},"more":null})",
    R"({"salt":"x"} {"salt":"y"})",
    R"({"salt":"x"})"
    "\r\n",
    std::string("{\"salt\":\"x\"}\0", 13),
    "{\"salt\":\"x\",\"deep\":" + std::string(63, '[') + std::string(63, ']') + "}",
    "{\"salt\":\"x\",\"deep\":" + std::string(64, '[') + std::string(64, ']') + "}",
    "",
    "[]",
};

TEST(JsonConformance, BodiesReadStraightFromTheTextAsFromTheDocument) {
    std::vector<std::string> texts = kBodies;
    for (const auto& c : Cases()) texts.push_back(c.text);
    for (const auto& text : texts) {
        for (const RowReaders& row : kRows) {
            const std::string differs = row.difference(text);
            EXPECT_TRUE(differs.empty()) << row.record << " on " << text << "\n" << differs;
        }
    }
}

}  // namespace
