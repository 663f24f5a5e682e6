// A signed answer is exactly what the game's own records write, and it passes the game's own
// signature check; a single changed byte fails it.
#include <gtest/gtest.h>

#include "engine/net/HttpClient.h"
#include "game/backend/RequestFraming.h"
#include "protocol/AccountDTO.h"
#include "protocol/FacebookDTO.h"
#include "protocol/LeaderboardDTO.h"
#include "tests/server/ServerTestKit.h"

using namespace protocol;

namespace {

using namespace server_test;

// The answer as the game reads it: the game's own framing code, handed the reply as its HTTP
// client would hand it over.
template <class Answer>
Answer GameReads(const Reply& reply, const std::string& userId) {
    if (!reply.received) return orbit::ReadAnswer<Answer>(nullptr, nullptr, userId);
    engine::HttpResponse response;
    response.statusCode = static_cast<long>(reply.status);
    response.body = reply.body;
    if (!reply.hash.empty()) response.headers.emplace_back("hash", reply.hash);
    const HashStringHelper hash(kHashPrefix);
    return orbit::ReadAnswer<Answer>(&response, &hash, userId);
}

template <class Answer>
void ExpectGameAccepts(const Reply& reply, const std::string& userId = "") {
    ASSERT_EQ(reply.status, 200u) << reply.body;
    ASSERT_EQ(reply.hash.size(), 64u);
    EXPECT_EQ(reply.hash.find_first_not_of("0123456789abcdef"), std::string::npos)
        << "lower-case hexadecimal";
    auto parsed = engine::json::FromJson<Answer>(reply.body);
    ASSERT_TRUE(parsed) << parsed.error();
    // Byte for byte: the game's record writes back the very text that was signed.
    EXPECT_EQ(engine::json::ToJson(*parsed), reply.body);
    EXPECT_FALSE(parsed->salt.empty());
    EXPECT_TRUE(GameReads<Answer>(reply, userId).success);

    Reply altered = reply;
    const auto digit = altered.body.find_last_of("0123456789");
    ASSERT_NE(digit, std::string::npos);
    altered.body[digit] = altered.body[digit] == '9' ? '8' : static_cast<char>(altered.body[digit] + 1);
    EXPECT_FALSE(GameReads<Answer>(altered, userId).success);
    Reply unsigned_ = reply;
    unsigned_.hash.clear();
    EXPECT_FALSE(GameReads<Answer>(unsigned_, userId).success) << "an answer without its signature";
}

TEST(ClientVerification, SignedAnswersPassTheGamesCheck) {
    TestServer server(StoreKind::Sqlite);
    server.AddPlayer("Zoë \"Z\" ü", "tr", 50);
    server.AddPlayer("plain", "de", 40);

    GetMainPageRequestDTO page;
    ExpectGameAccepts<GetMainPageResponseDTO>(PostSigned(server.port(), "getMainPage", page));

    GetLeaderboardRequestDTO window;
    window.min = 1;
    window.max = 50;
    ExpectGameAccepts<GetLeaderboardResponseDTO>(PostSigned(server.port(), "getLeaderboard", window));

    GetFriendsRequestDTO friends;
    ExpectGameAccepts<GetFriendsResponseDTO>(PostSigned(server.port(), "getFriends", friends));

    // An identified player's answers are signed with its id as well, and the game's check
    // refuses them under any other id.
    auto registered = engine::json::FromJson<RegisterResponseDTO>(Post(server.port(), "register", "").body);
    ASSERT_TRUE(registered && registered->success);
    LoginRequestDTO login;
    login.id = registered->id;
    login.password = registered->password;
    auto loggedIn = engine::json::FromJson<LoginResponseDTO>(
        Post(server.port(), "login", engine::json::ToJson(login)).body);
    ASSERT_TRUE(loggedIn && loggedIn->success);
    GetMainPageRequestDTO mine;
    mine.jwt = loggedIn->jwt;
    const Reply own = PostSigned(server.port(), "getMainPage", mine, registered->id);
    ExpectGameAccepts<GetMainPageResponseDTO>(own, registered->id);
    EXPECT_FALSE(GameReads<GetMainPageResponseDTO>(own, "").success) << "signed for its player only";

    // Two answers to the same request carry different salts, so a recorded answer cannot be
    // passed off for another one.
    // Both come from the boards' cache, answered on the I/O thread: each is signed over its own
    // salt all the same.
    auto a = PostSigned(server.port(), "getLeaderboard", window);
    auto b = PostSigned(server.port(), "getLeaderboard", window);
    ExpectGameAccepts<GetLeaderboardResponseDTO>(a);
    ExpectGameAccepts<GetLeaderboardResponseDTO>(b);
    EXPECT_NE(engine::json::FromJson<GetLeaderboardResponseDTO>(a.body)->salt,
              engine::json::FromJson<GetLeaderboardResponseDTO>(b.body)->salt);
}

}  // namespace
