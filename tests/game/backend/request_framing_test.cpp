/*
 * Checks how backend requests are framed and how their answers are accepted, without any network
 * traffic. Posts are built from a record or ready JSON text and compared as body, headers and
 * timeouts; answers are hand-made responses passed to ReadAnswer. Both directions share one hash
 * helper, keyed with the salt followed by the user id, so the signing and the checking side must
 * build that key alike. The last tests cover the fail reasons and response times prepared for
 * events.
 */
#include "game/backend/RequestFraming.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>

#include "protocol/AccountDTO.h"
#include "protocol/CountryDTO.h"
#include "protocol/LeaderboardDTO.h"

using namespace protocol;

using orbit::ReadAnswer;

namespace {

// Expected signatures are computed with this same helper, so the tests pin which text and key are
// hashed, not the digest itself.
const HashStringHelper kHash("TestPrefix");

std::string Upper(std::string text) {
    // The lambda takes unsigned char because std::toupper is undefined for negative values other
    // than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// A hash of nullopt leaves the header out altogether, which is a different case from a header with
// a wrong value.
engine::HttpResponse Answer(long status, std::string body, std::optional<std::string> hash) {
    engine::HttpResponse response;
    response.statusCode = status;
    response.body = std::move(body);
    if (hash) response.headers.emplace_back("hash", *hash);
    return response;
}

}  // namespace

TEST(RequestFraming, ASignedWindowRequestHasTheExactBodyAndItsSignature) {
    // The salt is left unset on purpose: the expected body contains "12345", so the framing has to
    // write it into the record before serialising.
    GetLeaderboardRequestDTO window;
    window.min = 1;
    window.max = 50;
    // The timeouts are given as connection first, then whole request, both in seconds.
    const engine::HttpRequest request =
        orbit::FrameSignedJsonPost("http://127.0.0.1:1/getLeaderboard", {10, 15}, window, "12345", "", kHash);
    EXPECT_EQ(request.body,
              R"({"salt":"12345","serverReturnCode":-1,"jwt":"","min":1,"max":50,"country":""})");
    ASSERT_EQ(request.headers.size(), 2u);
    EXPECT_EQ(request.headers[0],
              (std::pair<std::string, std::string>{"Content-Type", "application/json; charset=UTF-8"}));
    EXPECT_EQ(request.headers[1].first, "hash");
    // The signature covers the exact body that is sent. Changing the body after signing, or
    // serialising it a second time in another form, would break it.
    EXPECT_EQ(request.headers[1].second, kHash.GetSha256Hash(request.body, "12345"));
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.connectTimeoutSeconds, 10);
    EXPECT_EQ(request.timeoutSeconds, 15);
    EXPECT_TRUE(request.cookies.empty());

    // The user id follows the salt in the signing key.
    const auto withUser = orbit::FrameSignedJsonPost("u", {10, 15}, window, "12345", "user-7", kHash);
    EXPECT_EQ(withUser.headers[1].second, kHash.GetSha256Hash(withUser.body, "12345user-7"));
}

TEST(RequestFraming, UnsignedAndEmptyPostsCarryNoSignature) {
    // With no body there is not even a Content-Type header.
    const auto empty = orbit::FrameEmptyPost("http://h/register", {3, 4});
    EXPECT_TRUE(empty.body.empty());
    EXPECT_TRUE(empty.headers.empty());
    EXPECT_EQ(empty.connectTimeoutSeconds, 3);
    EXPECT_EQ(empty.timeoutSeconds, 4);

    LoginRequestDTO login;
    login.version = 50;
    // This variant takes finished JSON text and no hash helper, so Content-Type is its only
    // header.
    const auto unsignedPost = orbit::FrameJsonPost("http://h/login", {3, 4}, engine::json::ToJson(login));
    EXPECT_EQ(unsignedPost.body, R"({"id":"","password":"","version":50,"isFbUser":false})");
    ASSERT_EQ(unsignedPost.headers.size(), 1u);
    EXPECT_EQ(unsignedPost.headers[0].first, "Content-Type");
}

TEST(RequestFraming, AnswersAreVerifiedAgainstTheirHashHeader) {
    const std::string body =
        R"({"salt":"777","serverReturnCode":-1,"success":true,"leaderboard":[{"_id":"a","order":1,"nickname":"n","trophy":5,"country":"de"}]})";
    // ReadAnswer is given no salt, so the key must come from the answer's own salt member, here
    // "777". The body therefore has to be parsed before its signature can be checked.
    const std::string good = kHash.GetSha256Hash(body, "777");
    std::string altered = good;
    // Swapping one digit for a different one keeps the length, so only the comparison of the
    // contents can refuse it.
    altered[10] = altered[10] == '0' ? '1' : '0';

    struct Case {
        const char* what;
        engine::HttpResponse response;
        bool success;
        // Row count is checked apart from success, to tell a record that was parsed but refused (1
        // row) from one that was never filled (0 rows).
        std::size_t rows;
    };
    // The shared body says success true, so a false result with 1 row comes from the signature
    // check alone. The appended space still parses to the same record but changes the hash. A
    // status of 404 wins over a matching signature, and one member of the wrong type discards the
    // whole answer.
    const std::vector<Case> cases = {
        {"a good signature", Answer(200, body, good), true, 1},
        {"upper-case hexadecimal digits", Answer(200, body, Upper(good)), true, 1},
        {"an altered signature", Answer(200, body, altered), false, 1},
        {"no signature header", Answer(200, body, std::nullopt), false, 1},
        {"a signature of another body", Answer(200, body + " ", good), false, 1},
        {"a 404 with a body", Answer(404, body, good), false, 0},
        {"a 200 that is no JSON", Answer(200, "<html>busy</html>", good), false, 0},
        {"a 200 with a member of the wrong type", Answer(200, R"({"success":"yes"})", good), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto answer = ReadAnswer<GetLeaderboardResponseDTO>(&c.response, &kHash, "");
        EXPECT_EQ(answer.success, c.success);
        EXPECT_EQ(answer.leaderboard.size(), c.rows)
            << "a refused signature still hands over the parsed record";
    }
    // A null response stands for no answer at all and yields the record's defaults.
    const auto none = ReadAnswer<GetLeaderboardResponseDTO>(nullptr, &kHash, "");
    EXPECT_FALSE(none.success);
    EXPECT_EQ(none.serverReturnCode, -1) << "a new, empty record";

    // The user id enters the check as it enters the request's signature.
    const std::string forUser = kHash.GetSha256Hash(body, "777user-7");
    const auto response = Answer(200, body, forUser);
    EXPECT_TRUE((ReadAnswer<GetLeaderboardResponseDTO>(&response, &kHash, "user-7").success));
    // The same answer fails without the user id, since the key is then "777" instead of
    // "777user-7".
    EXPECT_FALSE((ReadAnswer<GetLeaderboardResponseDTO>(&response, &kHash, "").success));
}

TEST(RequestFraming, UnverifiedAnswersIgnoreTheHeader) {
    // A null hash helper switches the check off, so success is kept even though the header is
    // missing.
    const auto response =
        Answer(200, R"({"success":true,"id":"i","password":"p","country":"TR"})", std::nullopt);
    const auto answer = ReadAnswer<RegisterResponseDTO>(&response, nullptr, "");
    EXPECT_TRUE(answer.success);
    EXPECT_EQ(answer.country, "TR");

    const auto country = Answer(200, R"({"status":"success","countryCode":"DE","query":"x"})", std::nullopt);
    EXPECT_EQ((ReadAnswer<FindCountryResponseDTO>(&country, nullptr, "").countryCode), "DE");
}

TEST(RequestFraming, FailReasonsOfTheNetworkEvent) {
    const auto ok = Answer(200, "{}", std::nullopt);
    const auto missing = Answer(404, "", std::nullopt);
    const auto broken = Answer(500, "", std::nullopt);
    // Without a response, the last flag decides between the two texts. With one, the flag no
    // longer matters, as the 500 case shows: success gives an empty reason, a 200 without success
    // gives "success:false", and another status gives its number.
    EXPECT_EQ(orbit::NetworkFailReason(nullptr, false, true), "response:null");
    EXPECT_EQ(orbit::NetworkFailReason(nullptr, false, false), "no_connection");
    EXPECT_EQ(orbit::NetworkFailReason(&ok, true, true), "");
    EXPECT_EQ(orbit::NetworkFailReason(&ok, false, true), "success:false");
    EXPECT_EQ(orbit::NetworkFailReason(&missing, false, true), "404");
    EXPECT_EQ(orbit::NetworkFailReason(&broken, false, false), "500");
}

TEST(RequestFraming, ResponseTimesStayInRange) {
    // The end time comes first, and seconds become milliseconds: (12.5 - 12.25) * 1000 = 250.
    EXPECT_FLOAT_EQ(orbit::ResponseTimeMilliseconds(12.5, 12.25), 250.0f);
    EXPECT_EQ(orbit::ResponseTimeMilliseconds(1.0, 2.0), 0.0f) << "a clock reset never gives a negative time";
    // The fraction is cut off, not rounded up. The large case below is 1e10 milliseconds, while a
    // 32-bit integer ends at 2,147,483,647.
    EXPECT_EQ(orbit::ResponseTimeForEvent(101000.5f), 101000);
    // Far beyond 32 bits (a device asleep for weeks): no wrap-around into negative numbers.
    EXPECT_GT(orbit::ResponseTimeForEvent(orbit::ResponseTimeMilliseconds(1e7, 0)), 100000);
    EXPECT_EQ(orbit::FormatMilliseconds(250.0f), "250");
    // A fraction is written only when there is one, so 250.0 has no decimal point.
    EXPECT_EQ(orbit::FormatMilliseconds(12.5f), "12.5");
}
