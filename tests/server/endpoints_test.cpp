// Every path of the backend against both stores: main answers, refusals, and that a refusal
// changes nothing.
#include <gtest/gtest.h>

#include "protocol/AccountDTO.h"
#include "protocol/AnalyticsDTO.h"
#include "protocol/EditorDTO.h"
#include "protocol/Endpoints.h"
#include "protocol/FacebookDTO.h"
#include "protocol/LeaderboardDTO.h"
#include "protocol/MatchDTO.h"
#include "protocol/RemoteSettingsDTO.h"
#include "protocol/SupportDTO.h"
#include "server/api/Context.h"
#include "server/api/Crypto.h"
#include "server/rank/WeeklyRollOver.h"
#include "server/sandbox/IdentitySandbox.h"
#include "tests/server/ServerTestKit.h"

using namespace protocol;

namespace {

using namespace server_test;
using engine::json::FromJson;
using engine::json::ToJson;

// Quotes, semicolons, a backslash, printf marks and SQL placeholders: text that would break a
// statement built by joining strings. The nickname and designer level test walks the whole array;
// the support ticket test takes the first entry.
const char* const kHostile[] = {
    "Robert'); DROP TABLE accounts;--",
    "\"q\"; SELECT * FROM x; --",
    "a\\b %s %n $1 ?1 :name",
};

// Each test here runs once per kind of store, against a fresh server that SetUp builds and
// TearDown destroys. The tests go in through the network port and then look behind it, at store()
// and the boards, to see what was really kept.
class Endpoints : public testing::TestWithParam<StoreKind> {
protected:
    // A skip or a fatal failure returns from here before server_ is built. Google Test then leaves
    // out the test body but still calls TearDown.
    void SetUp() override {
        // This covers both PostgreSQL kinds, so PostgresRedis has to meet this requirement as well
        // as the Redis one below.
        if (GetParam() != StoreKind::Sqlite) {
            ORBIT_REQUIRE_POSTGRES(cluster);
        }
        if (GetParam() == StoreKind::PostgresRedis) {
            // An absent program skips the test, while one that is installed but will not start
            // fails it, so a broken Redis does not pass as a missing one.
            if (!RedisInstance::Installed())
                GTEST_SKIP() << "redis-server is absent; the boards on Redis are not tested";
            ASSERT_NE(SharedRedis(), nullptr) << "a throw-away redis-server would not start";
        }
        // The callback writes the sandbox file before it hands over the path. The temporary stream
        // closes at the end of its own statement, so the JSON is complete on disk by then.
        server_ = std::make_unique<TestServer>(GetParam(), [this](server::Settings& s) {
            sandboxFile_ = sandboxDir_.path() / "sandbox.json";
            std::ofstream(sandboxFile_) << R"({"app_id":"app1","app_secret":"s3cret","accounts":[)"
                                           R"({"id":"100","name":"Ann","friends":["200","300"]},)"
                                           R"({"id":"200","name":"Bob","friends":["100"]},)"
                                           R"({"id":"300","name":"Cy","friends":[]}]})";
            s.identity_sandbox_file = sandboxFile_.string();
            s.identity_app_id = "app1";
            // This is the file's app_id and app_secret joined by a bar; change one place and the
            // other must follow.
            s.identity_app_token = "app1|s3cret";
        });
    }
    // After a skipped SetUp the pointer is still null, and resetting a null unique_ptr does
    // nothing.
    void TearDown() override { server_.reset(); }

    // Asked of the server at each call and not kept, so requests after Restart() use whatever port
    // the server has then.
    std::uint16_t port() { return server_->port(); }

    // One finished match in first place (+20 trophies); true when the server took it.
    bool WinOneMatch(const std::string& id, const std::string& jwt) {
        // The id must be the account that the token names: the request is signed for it and the
        // answer is verified for it. The match time stays at the DTO's default.
        MatchCompleteRequestDTO match;
        match.jwt = jwt;
        match.result.resize(1);
        match.result[0].order = 1;
        match.result[0].isCompleted = true;
        return Verified<MatchCompleteResponseDTO>(PostSigned(port(), "matchComplete", match, id), id).success;
    }

    // Registers and logs in: the account id and a session token.
    std::pair<std::string, std::string> Login() {
        // Registration takes an empty, unsigned body, yet its answer is signed, for the anonymous
        // id since there is no account before the call.
        auto registered = Verified<RegisterResponseDTO>(Post(port(), "register", ""));
        EXPECT_TRUE(registered.success);
        LoginRequestDTO login;
        login.id = registered.id;
        login.password = registered.password;
        // Login is posted without a signature and its answer is read without checking one.
        auto reply = Post(port(), "login", ToJson(login));
        EXPECT_EQ(reply.status, 200u) << reply.body;
        auto answer = FromJson<LoginResponseDTO>(reply.body);
        EXPECT_TRUE(answer && answer->success);
        return {registered.id, answer->jwt};
    }

    // An account made `ageSeconds` ago, logged in: old enough for the matches it uploads.
    std::pair<std::string, std::string> LoginAged(std::int64_t ageSeconds) {
        // Registering through the server would date the account now, so the record goes straight
        // into the store with an earlier createdAt. The password is known here, so a test can log
        // in again later.
        server::Account account;
        account.id = "aged-" + std::to_string(++agedAccounts_);
        account.passwordHash = server::HashPassword("aged-password", 1000);
        account.createdAt = server::UnixNow() - ageSeconds;
        // The stored record is taken back because its seq is needed for the board row below.
        account = server_->store().CreateAccount(account);
        // The store was written behind the server's back, so the board gets its row by hand, with
        // empty texts and 0 trophies.
        server_->app().GetBoards().Put(account.seq, {account.id, "", "", 0, true});
        LoginRequestDTO login;
        login.id = account.id;
        login.password = "aged-password";
        auto answer = FromJson<LoginResponseDTO>(Post(port(), "login", ToJson(login)).body);
        EXPECT_TRUE(answer && answer->success);
        return {account.id, answer ? answer->jwt : ""};
    }

    // Google Test makes a new fixture object per test, so ids start again at aged-1 in each one.
    int agedAccounts_ = 0;

    // Members are destroyed in reverse order, so declaring the directory before server_ makes it
    // outlive the server that was given a path inside it.
    testing_support::TempDir sandboxDir_{"orbit-sandbox"};
    std::filesystem::path sandboxFile_;
    std::unique_ptr<TestServer> server_;
};

// Thirty players with falling trophies and a tied pair give places that can be worked out by hand,
// for the whole world and for one country.
TEST_P(Endpoints, WindowsAndMainPageComeFromTheBoards) {
    for (int i = 0; i < 30; ++i) {
        // n0 has 1000 trophies, n1 990, down to n29 with 710. Odd numbers are in tr and even ones
        // in de, 15 each.
        server_->AddPlayer(std::string("n").append(std::to_string(i)), i % 2 ? "tr" : "de", 1000 - i * 10);
    }
    // Equal trophies: the older account keeps the better place.
    auto tieA = server_->AddPlayer("tieA", "tr", 705);
    // At 705 both stand below n29, in places 31 and 32, so they do not shift the window checked
    // next. tieB must be created after tieA for the tie rule to show.
    auto tieB = server_->AddPlayer("tieB", "tr", 705);

    GetLeaderboardRequestDTO window;
    // Both ends are included: 20 to 25 is six rows. Place 20 is n19, with 1000 - 19 * 10 = 810
    // trophies.
    window.min = 20;
    window.max = 25;
    auto rows = Verified<GetLeaderboardResponseDTO>(PostSigned(port(), "getLeaderboard", window));
    ASSERT_TRUE(rows.success);
    ASSERT_EQ(rows.leaderboard.size(), 6u);
    for (std::size_t i = 0; i < rows.leaderboard.size(); ++i)
        EXPECT_EQ(rows.leaderboard[i].order, 20 + int(i));
    EXPECT_EQ(rows.leaderboard[0].nickname, "n19");
    EXPECT_EQ(rows.leaderboard[0].trophy, 810);

    window.country = "TR";  // codes are folded to lower case
    window.min = 1;
    window.max = 100;
    auto country = Verified<GetLeaderboardResponseDTO>(PostSigned(port(), "getLeaderboard", window));
    ASSERT_TRUE(country.success);
    // The 15 odd-numbered players and the tied pair make 17.
    ASSERT_EQ(country.leaderboard.size(), 17u);
    for (const auto& row : country.leaderboard) EXPECT_EQ(row.country, "tr");
    // A missing id gives -1. If both tied players were absent, the check below would compare -1
    // with 0 and still fail.
    auto at = [&](const std::string& id) {
        for (const auto& row : country.leaderboard)
            if (row._id == id) return row.order;
        return -1;
    };
    EXPECT_EQ(at(tieB.id), at(tieA.id) + 1);

    // Just the empty list is checked here, not the success flag.
    window.country = "unknown";
    EXPECT_TRUE(Verified<GetLeaderboardResponseDTO>(PostSigned(port(), "getLeaderboard", window))
                    .leaderboard.empty());

    GetMainPageRequestDTO page;
    page.country = "de";
    auto main = Verified<GetMainPageResponseDTO>(PostSigned(port(), "getMainPage", page));
    ASSERT_TRUE(main.success);
    // 30 players and the pair are 32 in the world; de has the 15 even-numbered ones. The caller is
    // anonymous, hence 0 trophies of its own.
    EXPECT_EQ(main.leaderboard.size(), 32u);
    EXPECT_EQ(main.countryLeaderboard.size(), 15u);
    EXPECT_EQ(main.myTrophy, 0);
    const auto now = std::time(nullptr);
    EXPECT_NEAR(main.serverTime, now, 5);
    EXPECT_GT(main.endDate, now);
    // The period's end lies ahead, but never by more than one week.
    EXPECT_LE(main.endDate, now + 7 * 24 * 3600);

    // Windows that are not 1 <= min <= max within the limit are refused.
    for (auto [lo, hi] : {std::pair{0, 10}, {5, 4}, {1, 101}, {-3, -1}}) {
        GetLeaderboardRequestDTO bad;
        bad.min = lo;
        bad.max = hi;
        EXPECT_EQ(PostSigned(port(), "getLeaderboard", bad).status, 400u) << lo << ".." << hi;
    }
}

// Windows and the main page come from rows kept between writes: a match result shows in the very
// next answer of either, signed, and an identified caller's answer is signed for that caller.
TEST_P(Endpoints, KeptWindowsShowAMatchResultInTheirNextAnswer) {
    // Trophies 1 to 12 put s12 on top, and any single match win, worth 20, beats it.
    for (int i = 1; i <= 12; ++i) server_->AddPlayer(std::string("s").append(std::to_string(i)), "de", i);
    GetLeaderboardRequestDTO window;
    window.min = 1;
    window.max = 10;
    GetMainPageRequestDTO page;
    page.country = "de";
    // The lambda refers to the window outside it, so later changes to that request affect later
    // calls. An empty answer gives a blank player, which fails the comparison instead of reading a
    // row that is not there.
    const auto top = [&] {
        auto rows = Verified<GetLeaderboardResponseDTO>(PostSigned(port(), "getLeaderboard", window));
        EXPECT_TRUE(rows.success);
        EXPECT_EQ(rows.leaderboard.size(), 10u);
        return rows.leaderboard.empty() ? PlayerDTO() : rows.leaderboard.front();
    };
    const auto mainTop = [&] {
        auto main = Verified<GetMainPageResponseDTO>(PostSigned(port(), "getMainPage", page));
        EXPECT_TRUE(main.success);
        return main.leaderboard.empty() ? PlayerDTO() : main.leaderboard.front();
    };
    // Repeated reads make sure that rows are already kept when the match result arrives; with a
    // single write before any read, stale rows could not show.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(top().nickname, "s12");
        EXPECT_EQ(mainTop().nickname, "s12");
    }

    auto [id, jwt] = Login();
    // The new account goes from 0 to 20 trophies and passes s12's 12.
    ASSERT_TRUE(WinOneMatch(id, jwt));
    EXPECT_EQ(top()._id, id);
    EXPECT_EQ(top().trophy, 20);
    EXPECT_EQ(mainTop()._id, id);

    // From here the request carries a token, so it has to be signed for that account. top() signs
    // anonymously and could no longer be used.
    window.jwt = jwt;
    auto mine = Verified<GetLeaderboardResponseDTO>(PostSigned(port(), "getLeaderboard", window, id), id);
    ASSERT_TRUE(mine.success);
    EXPECT_EQ(mine.leaderboard.front()._id, id);
}

// A player far down the board gets the rows around its own place, not the top ones.
TEST_P(Endpoints, IdentifiedPlayerSeesRowsAroundItselfAndItsTrophies) {
    // Trophies run from 3000 down to 2701, so 20 trophies still leave the new player in place 301.
    for (int i = 0; i < 300; ++i)
        server_->AddPlayer(std::string("x").append(std::to_string(i)), "fr", 3000 - i);
    auto [id, jwt] = Login();
    // Move the new player (0 trophies, last place) with a match: +20 for a first place.
    ASSERT_TRUE(WinOneMatch(id, jwt));

    GetMainPageRequestDTO page;
    page.jwt = jwt;
    auto main = Verified<GetMainPageResponseDTO>(PostSigned(port(), "getMainPage", page, id), id);
    ASSERT_TRUE(main.success);
    EXPECT_EQ(main.myTrophy, 20);
    ASSERT_FALSE(main.leaderboard.empty());
    EXPECT_EQ(main.leaderboard.back()._id, id);
    EXPECT_EQ(main.leaderboard.back().order, 301);
    // The list starts 50 places above the player, at 251, and ends with the player, since nobody
    // stands below.
    EXPECT_EQ(main.leaderboard.front().order, 301 - 50);
    EXPECT_TRUE(main.countryLeaderboard.empty()) << "no country yet";

    // The same request verified with another user id fails, as it would in the game.
    EXPECT_FALSE(Verified<GetMainPageResponseDTO>(PostSigned(port(), "getMainPage", page, id), "").success);
}

// Each refused request has one thing wrong with its body or its hash. Afterwards the nickname is
// looked up in the board and in the store, then the untouched body is sent to show that it was
// acceptable all along.
TEST_P(Endpoints, SignaturesThatDoNotMatchAreRefusedAndChangeNothing) {
    auto [id, jwt] = Login();
    SetNicknameRequestDTO request;
    request.jwt = jwt;
    request.nickname = "original";
    // A fixed salt lets the test compute the hash itself, over these exact bytes.
    request.salt = "777";
    const std::string body = ToJson(request);
    // The hash takes the salt followed by the account id, here "777" and then the id.
    const std::string good = HashStringHelper(kHashPrefix).GetSha256Hash(body, "777" + id);
    std::string upper = good;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string tamperedBody = body;
    // Same length and same letters, different case. A check that ignored case in the body as well
    // as in the hash would let it through.
    tamperedBody.replace(tamperedBody.find("original"), 8, "ORIGINAL");

    struct Case {
        const char* what;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
    };
    const Case refused[] = {
        {"missing", body, {}},
        {"forged", body, {{"hash", std::string(64, 'a')}}},
        {"signed for the anonymous id",
         body,
         {{"hash", HashStringHelper(kHashPrefix).GetSha256Hash(body, "777")}}},
        {"body upper-cased after signing", tamperedBody, {{"hash", good}}},
        {"body upper-cased, hash upper-cased", tamperedBody, {{"hash", upper}}},
        {"other prefix", body, {{"hash", HashStringHelper("OtherPrefx").GetSha256Hash(body, "777" + id)}}},
        {"truncated", body, {{"hash", good.substr(0, 63)}}},
    };
    for (const auto& c : refused) {
        auto reply = Post(port(), "setNickname", c.body, c.headers);
        EXPECT_EQ(reply.status, 401u) << c.what;
        EXPECT_NE(reply.body.find("\"success\":false"), std::string::npos) << c.what;
    }
    // The board holds its own copy of the nickname, so both it and the store are read.
    auto seq = server_->app().GetBoards().SeqOf(id);
    ASSERT_TRUE(seq);
    EXPECT_EQ(server_->app().GetBoards().Info(*seq)->nickname, "");
    EXPECT_EQ(server_->store().FindAccount(id)->nickname, "");

    // Upper-case hexadecimal of the right hash is the same signature (the game's check ignores case).
    EXPECT_EQ(Post(port(), "setNickname", body, {{"hash", upper}}).status, 200u);
    EXPECT_EQ(server_->store().FindAccount(id)->nickname, "original");

    // A token that is not ours, or names nobody, is refused before any signature question.
    request.jwt = jwt.substr(0, jwt.size() - 2) + (jwt.back() == 'A' ? "BB" : "AA");
    EXPECT_EQ(PostSigned(port(), "setNickname", request, id).status, 401u);
}

// Size, JSON form and field types are refused with their own statuses, so the bodies are signed
// where a bad signature could otherwise be the reason.
TEST_P(Endpoints, BodiesAreOneJsonValueAndWithinTheLimit) {
    GetLeaderboardRequestDTO window;
    window.min = 1;
    window.max = 10;
    window.salt = "5";
    const std::string body = ToJson(window);
    // Signs the text as it will be sent, with the salt 5 of the request and the anonymous id. A
    // refusal is then 400 for the body, not 401 for the hash.
    const auto sign = [](const std::string& text) {
        return std::vector<std::pair<std::string, std::string>>{
            {"hash", HashStringHelper(kHashPrefix).GetSha256Hash(text, "5")}};
    };
    EXPECT_EQ(Post(port(), "getLeaderboard", body, sign(body)).status, 200u);
    // Trailing bytes, even correctly signed, make a body that is not one value.
    for (const std::string& extended :
         {body + "{}", body + "x", body + std::string(1, '\0'), body + ",{\"min\":2}"}) {
        auto reply = Post(port(), "getLeaderboard", extended, sign(extended));
        EXPECT_EQ(reply.status, 400u) << extended;
        EXPECT_NE(reply.body.find("\"success\":false"), std::string::npos);
    }
    EXPECT_EQ(Post(port(), "getLeaderboard", "not json", sign("not json")).status, 400u);
    // The number is given as a text, and it is not converted.
    const std::string wrongType = R"({"salt":"5","min":"1","max":10})";
    EXPECT_EQ(Post(port(), "getLeaderboard", wrongType, sign(wrongType)).status, 400u);

    // Over the limit: 413 for a game path; the administrator upload takes more.
    SupportDTO big;
    big.email = "a@b.c";
    // 20 * 1024 characters of content alone are over the limit, whatever the rest of the body
    // adds.
    big.content = std::string(20 * 1024, 'x');
    EXPECT_EQ(Post(port(), "/base/supportTicket", ToJson(big)).status, 413u);
    SaveEditorLevelRequestDTO upload;
    upload.key = kAdminKey;
    upload.username = "designer";
    LevelDTO level;
    level.level = 1;
    // The first value runs from -4 to 4 and the second from -4 to 16; 400 blocks make the upload
    // large while the level stays valid.
    for (int i = 0; i < 400; ++i) level.blocks.push_back({i % 9 - 4, i % 21 - 4, 0, i});
    upload.data.push_back(LevelEditorSaveDTO::From(1, ToJson(level)));
    // Guards the next check: were the upload to shrink below 16 KiB, its acceptance would no
    // longer show that this path takes more.
    ASSERT_GT(ToJson(upload).size(), 16u * 1024);
    EXPECT_EQ(Post(port(), "adminPanel/saveEditorLevels", ToJson(upload)).status, 200u);
    // A megabyte of spaces is not a level either, so 413 instead of 400 shows that the size is
    // judged before the content.
    upload.data.push_back(LevelEditorSaveDTO::From(2, std::string(1024 * 1024, ' ')));
    EXPECT_EQ(Post(port(), "adminPanel/saveEditorLevels", ToJson(upload)).status, 413u);
}

// Nicknames refuse these texts, but designer names and level texts accept them and must give them
// back byte for byte.
TEST_P(Endpoints, HostileTextsAreStoredVerbatim) {
    auto [id, jwt] = Login();
    const auto seq = *server_->app().GetBoards().SeqOf(id);
    for (const char* text : kHostile) {
        SetNicknameRequestDTO request;
        request.jwt = jwt;
        request.nickname = text;
        // Not a nickname the game's popup would send: refused, and the board keeps the old one.
        EXPECT_EQ(PostSigned(port(), "setNickname", request, id).status, 400u) << text;
        // Store and board are both still empty after the refusal, which the next round of the loop
        // relies on too.
        EXPECT_EQ(server_->store().FindAccount(id)->nickname, "");
        EXPECT_EQ(server_->app().GetBoards().Info(seq)->nickname, "");

        SaveEditorLevelRequestDTO upload;
        upload.key = kAdminKey;
        upload.username = text;
        // A level record whose own text carries the hostile name as an unknown member.
        const std::string levelText = std::string(R"({"level":3,"version":0,"blocks":[],"note":)") +
                                      engine::json::ToJson(SupportDTO{text, "", ""}) + "}";
        upload.data.push_back(LevelEditorSaveDTO::From(3, levelText));
        ASSERT_EQ(Post(port(), "adminPanel/saveEditorLevels", ToJson(upload)).status, 200u);
        // Fetching uses the same request type with the data left empty.
        SaveEditorLevelRequestDTO fetch;
        fetch.key = kAdminKey;
        fetch.username = text;
        auto reply = Post(port(), "adminPanel/getEditorLevels", ToJson(fetch));
        auto levels = FromJson<GetEditorLevelResponseDTO>(reply.body);
        ASSERT_TRUE(levels && levels->success) << reply.body;
        // Each text is a designer of its own, so level 3 appears once in each round.
        ASSERT_EQ(levels->levelArray.size(), 1u);
        EXPECT_EQ(levels->levelArray[0].GetLevelJson(), levelText);
    }
    // The account from Login() is still there, and no hostile text has added another.
    EXPECT_EQ(server_->store().CountAccounts(), 1);
    // The table is still there for everyone else.
    EXPECT_TRUE(Verified<RegisterResponseDTO>(Post(port(), "register", "")).success);
}

// The same nickname rules apply with and without an account, but without one an accepted name is
// answered and not stored.
TEST_P(Endpoints, NicknamesAndCountriesForAnonymousAndIdentifiedPlayers) {
    SetNicknameRequestDTO anonymous;
    anonymous.nickname = "Guest1";
    EXPECT_TRUE(Verified<SetNicknameResponseDTO>(PostSigned(port(), "setNickname", anonymous)).success);
    EXPECT_EQ(server_->store().CountAccounts(), 0) << "nothing to store it on";
    // Empty, blank, too short at 2 characters, a tab, a delete character, too long at 33, then
    // non-ASCII, control, direction-changing and invisible characters, a space and an underscore.
    // The literal before "evil" is split because its first letter is a hexadecimal digit and would
    // be read as part of the escape.
    for (const char* bad : {"", "   ", "ab", "tab\there", "\x7f", "012345678901234567890123456789012",
                            "Zo\xc3\xab", "next\xc2\x85line",
                            "abc\xe2\x80\xae"
                            "evil",
                            "\xe2\x80\x8b\xe2\x80\x8b\xe2\x80\x8b", "two words", "under_score"}) {
        anonymous.nickname = bad;
        EXPECT_EQ(PostSigned(port(), "setNickname", anonymous).status, 400u) << bad;
    }
    // The bounds themselves: 3 characters are enough and 32 are still allowed, and digits alone
    // will do.
    for (const char* good : {"abc", "007", "Orbiter", "01234567890123456789012345678901"}) {
        anonymous.nickname = good;
        EXPECT_EQ(PostSigned(port(), "setNickname", anonymous).status, 200u) << good;
    }

    auto [id, jwt] = Login();
    SetCountryRequestDTO country;
    country.jwt = jwt;
    country.country = "TR";
    auto answer = Verified<SetCountryResponseDTO>(PostSigned(port(), "setCountry", country, id), id);
    ASSERT_TRUE(answer.success);
    // The folded code must appear in the answer, in the store and as the board's country key,
    // which the window below reads.
    EXPECT_EQ(answer.country, "tr");
    EXPECT_EQ(server_->store().FindAccount(id)->country, "tr");
    GetLeaderboardRequestDTO window;
    window.min = 1;
    window.max = 5;
    window.country = "tr";
    auto rows = Verified<GetLeaderboardResponseDTO>(PostSigned(port(), "getLeaderboard", window));
    // The anonymous calls above made no rows, so this one account is the whole country.
    ASSERT_EQ(rows.leaderboard.size(), 1u);
    EXPECT_EQ(rows.leaderboard[0]._id, id);
    // Two characters, but one is a digit; the earlier country stays.
    country.country = "t1";
    EXPECT_EQ(PostSigned(port(), "setCountry", country, id).status, 400u);
    EXPECT_EQ(server_->store().FindAccount(id)->country, "tr");
}

TEST_P(Endpoints, MatchResultsFollowTheTrophyRuleAndCountOnce) {
    // Six matches of 95 seconds are 570 seconds, well within the hour this account has existed.
    auto [id, jwt] = LoginAged(3600);
    MatchCompleteRequestDTO match;
    match.jwt = jwt;
    for (int order : {1, 1, 2, 4, 3, 1}) {
        MatchResultDTO result;
        result.order = order;
        result.time = 95;
        result.isCompleted = true;
        match.result.push_back(result);
    }
    // 0 -> 20 -> 40 -> 50 -> 30 -> 20 -> 40; gold of arena 1 for places 1,1,2,4,3,1.
    match.salt = "42";
    const std::string body = ToJson(match);
    const std::vector<std::pair<std::string, std::string>> headers = {
        {"hash", HashStringHelper(kHashPrefix).GetSha256Hash(body, "42" + id)}};
    // The same bytes and hash are sent three times. Later attempts must repeat the first answer,
    // gold included, not just refuse or report no gain.
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto answer = Verified<MatchCompleteResponseDTO>(Post(port(), "matchComplete", body, headers), id);
        ASSERT_TRUE(answer.success);
        EXPECT_EQ(answer.trophy, 40) << "attempt " << attempt;
        EXPECT_EQ(answer.gold, 40 + 40 + 30 + 10 + 20 + 40);
    }
    auto stored = server_->store().FindAccount(id);
    EXPECT_EQ(stored->trophy, 40);
    // The peak came after the third match and stays when the later losses lower the trophies.
    EXPECT_EQ(stored->maxTrophy, 50);
    // There are three first places in the upload, but just one since the last other place, so the
    // value is a running streak and not a total.
    EXPECT_EQ(stored->winSequence, 1);

    // Anonymous players have no account to count matches on.
    match.jwt.clear();
    EXPECT_EQ(PostSigned(port(), "matchComplete", match).status, 401u);
}

// Unlike the test above, the bytes and the hash differ at each attempt, so the repeat has to be
// recognised by the match results themselves.
TEST_P(Endpoints, ARetriedUploadWithAFreshSaltAndTokenCountsOnce) {
    auto [id, jwt] = LoginAged(3600);
    MatchCompleteRequestDTO match;
    match.jwt = jwt;
    // Two first places are worth 2 * 20 = 40 trophies, which all three attempts must report.
    match.result.resize(2);
    for (auto& result : match.result) {
        result.order = 1;
        result.time = 120;
        result.isCompleted = true;
    }
    // The game's retry: a fresh salt each time (PostSigned draws one), and after a new login a
    // fresh token too.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The token is part of the body, so logging in again alters the upload without altering
        // its results.
        if (attempt == 2) {
            LoginRequestDTO login;
            login.id = id;
            login.password = "aged-password";
            match.jwt = FromJson<LoginResponseDTO>(Post(port(), "login", ToJson(login)).body)->jwt;
        }
        auto answer = Verified<MatchCompleteResponseDTO>(PostSigned(port(), "matchComplete", match, id), id);
        ASSERT_TRUE(answer.success) << "attempt " << attempt;
        EXPECT_EQ(answer.trophy, 40) << "attempt " << attempt;
    }
    // Other matches count.
    match.result[1].time = 121;
    EXPECT_EQ(Verified<MatchCompleteResponseDTO>(PostSigned(port(), "matchComplete", match, id), id).trophy,
              80);
    EXPECT_EQ(server_->store().FindAccount(id)->trophy, 80);
}

// Limits on count, match length and total time are tried one after another on two accounts that
// stay at 0 trophies until the accepted uploads at the end.
TEST_P(Endpoints, ImplausibleUploadsAreRefusedAndChangeNothing) {
    // Builds a number of first places with the same time. The token is left out because the
    // account depends on the case.
    const auto placed = [](int count, std::int32_t time) {
        MatchCompleteRequestDTO match;
        match.result.resize(static_cast<std::size_t>(count));
        for (auto& result : match.result) {
            result.order = 1;
            result.time = time;
            result.isCompleted = true;
        }
        return match;
    };
    auto [fresh, freshJwt] = Login();
    auto [aged, agedJwt] = LoginAged(24 * 3600);
    struct Case {
        const char* what;
        bool agedAccount;
        MatchCompleteRequestDTO match;
    };
    // The last case is about the sum: 50 * 1800 = 90000 seconds is more than the 86400 in a day,
    // although 1800 seconds is far below the two hours refused above.
    std::vector<Case> cases = {
        {"100 first places from a new account", false, placed(100, 0)},
        {"101 results", true, placed(101, 60)},
        {"a match of two hours", true, placed(1, 7200)},
        {"a negative time", true, placed(1, -5)},
        {"more match time than a day-old account has had", true, placed(50, 1800)},
    };
    MatchCompleteRequestDTO abandonedWin = placed(1, 60);
    // The place stays 1 while the match is marked unfinished; those two contradict each other.
    abandonedWin.result[0].isCompleted = false;
    cases.push_back({"a place in a match not played to its end", true, abandonedWin});
    for (auto& c : cases) {
        const std::string& id = c.agedAccount ? aged : fresh;
        c.match.jwt = c.agedAccount ? agedJwt : freshJwt;
        auto reply = PostSigned(port(), "matchComplete", c.match, id);
        EXPECT_EQ(reply.status, 400u) << c.what;
        // The text shows that the results were the reason, since a malformed body is answered with
        // 400 as well.
        EXPECT_NE(reply.body.find("implausible match results"), std::string::npos) << c.what << reply.body;
        EXPECT_EQ(server_->store().FindAccount(id)->trophy, 0) << c.what;
    }
    // What a day-old account can have played is taken.
    auto ok = placed(40, 600);
    ok.jwt = agedJwt;
    EXPECT_EQ(Verified<MatchCompleteResponseDTO>(PostSigned(port(), "matchComplete", ok, aged), aged).trophy,
              800);
    // A new account's first win.
    auto first = placed(1, 45);
    first.jwt = freshJwt;
    EXPECT_EQ(
        Verified<MatchCompleteResponseDTO>(PostSigned(port(), "matchComplete", first, fresh), fresh).trophy,
        20);
}

// The Facebook id in the request counts for nothing by itself: the provider must confirm that the
// token belongs to it.
TEST_P(Endpoints, FacebookConnectTrustsOnlyTheProvider) {
    auto* sandbox = server_->app().GetSandbox();
    ASSERT_NE(sandbox, nullptr);
    FbConnectRequestDTO connect;
    connect.fbId = "100";

    // A token the provider does not know, and a real token of another Facebook id.
    connect.accessToken = "made-up";
    auto reply = PostSigned(port(), "fbConnect", connect);
    EXPECT_EQ(reply.status, 401u);
    EXPECT_FALSE(Verified<FbConnectResponseDTO>(reply).success);
    // The token is genuine but was issued for 200, while the request still says 100.
    connect.accessToken = sandbox->IssueToken("200");
    EXPECT_EQ(PostSigned(port(), "fbConnect", connect).status, 401u);
    EXPECT_EQ(server_->store().CountAccounts(), 0);

    connect.accessToken = sandbox->IssueToken("100");
    auto first = Verified<FbConnectResponseDTO>(PostSigned(port(), "fbConnect", connect));
    ASSERT_TRUE(first.success);
    EXPECT_FALSE(first.userId.empty());
    EXPECT_FALSE(first.password.empty());
    // Connecting again finds the same account by its Facebook id and gives it a new password.
    auto second = Verified<FbConnectResponseDTO>(PostSigned(port(), "fbConnect", connect));
    ASSERT_TRUE(second.success);
    EXPECT_EQ(second.userId, first.userId);
    EXPECT_NE(second.password, first.password);
    EXPECT_EQ(server_->store().CountAccounts(), 1);

    // The rotated password is the only one that logs in.
    LoginRequestDTO login;
    login.id = first.userId;
    login.password = first.password;
    // The first password was valid until the second connect replaced it.
    EXPECT_EQ(Post(port(), "login", ToJson(login)).status, 401u);
    login.password = second.password;
    EXPECT_EQ(Post(port(), "login", ToJson(login)).status, 200u);

    // Friends: the accounts among the given ids.
    FbConnectRequestDTO bob;
    bob.fbId = "200";
    bob.accessToken = sandbox->IssueToken("200");
    ASSERT_TRUE(Verified<FbConnectResponseDTO>(PostSigned(port(), "fbConnect", bob)).success);
    GetFriendsRequestDTO friends;
    // 200 has connected just above. 300 is known to the provider but has no account, 999 is in
    // neither, and the malformed id is passed over without failing the request. 100 has an account
    // but was not asked for.
    friends.friendFbIds = {"200", "300", "999", "bad id'"};
    auto list = Verified<GetFriendsResponseDTO>(PostSigned(port(), "getFriends", friends));
    ASSERT_TRUE(list.success);
    ASSERT_EQ(list.friends.size(), 1u);
    EXPECT_EQ(list.friends[0].fbId, "200");
}

// Both designer paths check the key before anything else is done, and an upload is stored whole or
// not at all.
TEST_P(Endpoints, DesignerLevelsNeedTheKeyAndAValidLevel) {
    SaveEditorLevelRequestDTO upload;
    upload.username = "ann";
    upload.data.push_back(LevelEditorSaveDTO::From(
        5, R"({"level":5,"version":0,"blocks":[{"x":1,"y":2,"type":0,"health":3}]})"));
    for (const char* key : {"", "test-admin-kez", "test-admin-key ", "TEST-ADMIN-KEY"}) {
        upload.key = key;
        auto reply = Post(port(), "adminPanel/saveEditorLevels", ToJson(upload));
        EXPECT_EQ(reply.status, 401u) << key;
        // The same body goes to the reading path, which must not answer without the key either.
        EXPECT_EQ(Post(port(), "adminPanel/getEditorLevels", ToJson(upload)).status, 401u);
    }
    EXPECT_TRUE(server_->store().GetEditorLevels("ann").empty());

    upload.key = kAdminKey;
    ASSERT_EQ(Post(port(), "adminPanel/saveEditorLevels", ToJson(upload)).status, 200u);
    // Upserted per designer and level: a second upload replaces level 5 and adds 7.
    upload.data[0] = LevelEditorSaveDTO::From(5, R"({"level":5,"version":1,"blocks":[]})");
    // A level with neither version nor blocks is accepted, so those members may be left out.
    upload.data.push_back(LevelEditorSaveDTO::From(7, R"({"level":7})"));
    ASSERT_EQ(Post(port(), "adminPanel/saveEditorLevels", ToJson(upload)).status, 200u);
    auto stored = server_->store().GetEditorLevels("ann");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].level, 5);
    // Level 5 now holds the second text, which shows that it was replaced and not kept beside the
    // first.
    EXPECT_EQ(stored[0].levelData, upload.data[0].levelData);

    // One bad entry refuses the whole upload.
    const std::pair<int, std::string> bad[] = {{8, "not base64!"},
                                               {8, LevelEditorSaveDTO::From(8, "{\"level\":").levelData},
                                               {8, LevelEditorSaveDTO::From(8, R"({"level":"8"})").levelData},
                                               {0, upload.data[0].levelData}};
    for (const auto& [number, data] : bad) {
        SaveEditorLevelRequestDTO mixed = upload;
        mixed.data.push_back({9, upload.data[0].levelData});
        mixed.data.push_back({number, data});
        EXPECT_EQ(Post(port(), "adminPanel/saveEditorLevels", ToJson(mixed)).status, 400u) << data;
    }
    // Still levels 5 and 7: level 9 comes before the bad entry in the upload and was not stored
    // either.
    EXPECT_EQ(server_->store().GetEditorLevels("ann").size(), 2u);
}

// Covers the paths outside the game's main loop, and checks by record counts that refused calls
// left no rows.
TEST_P(Endpoints, AnalyticsSupportArchiveAndOperatorPaths) {
    LevelAnalyticsDTO analytics;
    analytics.levelId = 12;
    analytics.levelVersion = 4;
    analytics.isLevelSuccess = true;
    // An empty session cookie passes as an anonymous caller, while one with a made-up value is
    // refused below even though the signature is right.
    auto reply = PostSigned(port(), "app/levelAnalytics", analytics, "", {{"Cookie", "__session="}});
    EXPECT_EQ(reply.status, 200u);
    EXPECT_EQ(
        PostSigned(port(), "app/levelAnalytics", analytics, "", {{"Cookie", "__session=forged"}}).status,
        401u);
    // Two calls, one record: the refused one was not written.
    EXPECT_EQ(server_->store().CountRecords("level_analytics"), 1);

    SupportDTO ticket;
    ticket.email = "player@example.com";
    ticket.content = kHostile[0];
    // The doubled slash at the start must lead to the same place as the plain path used below.
    reply = Send(port(), boost::beast::http::verb::post, "//base/supportTicket", ToJson(ticket));
    auto sync = FromJson<SyncResponseDTO>(reply.body);
    ASSERT_TRUE(sync && sync->success) << reply.body;
    ticket.content.clear();
    EXPECT_EQ(Post(port(), "base/supportTicket", ToJson(ticket)).status, 400u);
    EXPECT_EQ(server_->store().CountRecords("support_tickets"), 1);

    // Last week's board is the archive of the previous period.
    server_->AddPlayer("champ", "us", 999);
    // Archives the present board under the number of the week before, so the test need not wait
    // for a week to end.
    const std::int32_t previous = server::PeriodOf(std::time(nullptr), 0) - 1;
    ASSERT_TRUE(server_->app().GetRollOver().ArchivePeriod(previous));
    EXPECT_FALSE(server_->app().GetRollOver().ArchivePeriod(previous)) << "the first archive stands";
    auto lastWeek =
        Verified<LastWeekLeaderboardResponseDTO>(PostSigned(port(), "getLastWeekLeaderboard", TokenDTO()));
    ASSERT_TRUE(lastWeek.success);
    EXPECT_EQ(lastWeek.sequence, previous);
    EXPECT_EQ(lastWeek.date, server::PeriodEnd(previous, 0));
    // Nobody registers in this test, so champ is the whole board.
    ASSERT_EQ(lastWeek.leaderboard.size(), 1u);
    EXPECT_EQ(lastWeek.leaderboard[0].nickname, "champ");

    for (const char* path : {"findOpponent", "buyCar", "claimFreeGift", "claimCrownGift", "exitGameEvent"}) {
        reply = PostSigned(port(), path, TokenDTO());
        EXPECT_EQ(reply.status, 501u) << path;
        EXPECT_NE(reply.body.find("not supported"), std::string::npos);
    }
    // An unknown path and a known path called with the wrong method are told apart: 404 and 405.
    EXPECT_EQ(Post(port(), "noSuchPath", "{}").status, 404u);
    EXPECT_EQ(Send(port(), boost::beast::http::verb::get, "/getMainPage", "").status, 405u);

    auto settings =
        FromJson<RemoteSettingsDTO>(Send(port(), boost::beast::http::verb::get, "/remoteSettings", "").body);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->Timeout, 15);
    EXPECT_EQ(settings->ConnectionTimeout, 10);
    EXPECT_NE(Send(port(), boost::beast::http::verb::get, "/healthz", "").body.find("\"status\":\"ok\""),
              std::string::npos);
    // The count is exactly 1 because the loop above calls findOpponent once; another call to it in
    // this test would change the expected line.
    const std::string metrics = Send(port(), boost::beast::http::verb::get, "/metrics", "").body;
    EXPECT_NE(metrics.find("orbit_http_requests_total{path=\"findOpponent\",status=\"501\"} 1"),
              std::string::npos);
    // Prometheus histograms need this last bucket, which takes in all durations.
    EXPECT_NE(metrics.find("orbit_http_request_duration_seconds_bucket{le=\"+Inf\"}"), std::string::npos);
}

// The rows the protocol keeps but this backend does not serve are signed rows like any other:
// only a correctly signed call learns that they are not supported.
TEST_P(Endpoints, UnservedRowsCheckTheSignatureBeforeSayingSo) {
    BuyCarRequestDTO car;
    car.carId = 3;
    // The paths come from the protocol's own table, so a renamed path is followed here.
    const std::pair<std::string_view, std::string> rows[] = {
        {endpoints::kFindOpponent.path(), ToJson(TokenDTO())},
        {endpoints::kBuyCar.path(), ToJson(car)},
        {endpoints::kClaimFreeGift.path(), ToJson(TokenDTO())},
        {endpoints::kClaimCrownGift.path(), ToJson(TokenDTO())},
        {endpoints::kExitGameEvent.path(), ToJson(TokenDTO())},
    };
    for (const auto& [path, body] : rows) {
        const std::string where(path);
        // Besides the 401, the text must not say that the path is unsupported, or an unsigned
        // caller would learn it.
        const auto refused = [&](const Reply& reply, const char* what) {
            EXPECT_EQ(reply.status, 401u) << where << ", " << what;
            EXPECT_NE(reply.body.find("\"success\":false"), std::string::npos) << where << ", " << what;
            EXPECT_EQ(reply.body.find("not supported"), std::string::npos) << where << ", " << what;
        };
        refused(Post(port(), where, body), "unsigned");
        refused(Post(port(), where, body, {{"hash", std::string(64, 'a')}}), "forged hash");
        refused(Post(port(), where, body, {{"hash", HashStringHelper("OtherPrefx").GetSha256Hash(body, "")}}),
                "signed with another prefix");

        // The requests set neither salt nor token, so nothing is added to the hashed text for
        // them.
        auto signedReply =
            Post(port(), where, body, {{"hash", HashStringHelper(kHashPrefix).GetSha256Hash(body, "")}});
        EXPECT_EQ(signedReply.status, 501u) << where;
        EXPECT_NE(signedReply.body.find("not supported by this backend"), std::string::npos) << where;
        // A caller that verifies answers must therefore go by the status here.
        EXPECT_TRUE(signedReply.hash.empty()) << where << ": a refusal is not signed";
    }
    // A signed call with a token that names nobody is refused as on every signed row.
    TokenDTO stranger;
    // It has the three parts of a token, but the server did not issue it.
    stranger.jwt = "not.a.token";
    EXPECT_EQ(PostSigned(port(), std::string(endpoints::kClaimFreeGift.path()), stranger).status, 401u);
}

// Accounts, trophies and board order must come back from the store, as nothing is added after the
// restart.
TEST_P(Endpoints, EverythingSurvivesARestart) {
    auto [id, jwt] = Login();
    ASSERT_TRUE(WinOneMatch(id, jwt));
    // 10 trophies put this player below the winner's 20, which fixes the order expected below.
    server_->AddPlayer("other", "tr", 10);
    server_->Restart();

    GetMainPageRequestDTO page;
    page.jwt = jwt;  // the token outlives the process: it is checked with the secret alone
    auto main = Verified<GetMainPageResponseDTO>(PostSigned(port(), "getMainPage", page, id), id);
    ASSERT_TRUE(main.success);
    EXPECT_EQ(main.myTrophy, 20);
    ASSERT_EQ(main.leaderboard.size(), 2u);
    EXPECT_EQ(main.leaderboard[0]._id, id);
    EXPECT_EQ(main.leaderboard[1].nickname, "other");
}

// Runs every Endpoints test on all three kinds. StoreName supplies the end of each test's name,
// and Google Test requires those names to be unique.
INSTANTIATE_TEST_SUITE_P(Stores, Endpoints,
                         testing::Values(StoreKind::Sqlite, StoreKind::Postgres, StoreKind::PostgresRedis),
                         StoreName);

}  // namespace
