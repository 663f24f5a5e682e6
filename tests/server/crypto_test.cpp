// Session tokens, stored passwords and the answer digest fed in stretches.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/HashStringHelper.h"
#include "server/api/Crypto.h"
#include "server/api/Tokens.h"

namespace {

TEST(Tokens, OnlyOurUnexpiredTokensNameAnAccount) {
    server::Tokens tokens("secret-0123456789abcdef", 60);
    const std::string token = tokens.Issue("acc1", 1000);
    EXPECT_EQ(tokens.Verify(token, 1059), "acc1");
    EXPECT_FALSE(tokens.Verify(token, 1060)) << "expired";
    EXPECT_FALSE(server::Tokens("another-secret-0123456", 60).Verify(token, 1000));
    std::string tampered = token;
    tampered[tampered.find('.') + 3] ^= 1;
    EXPECT_FALSE(tokens.Verify(tampered, 1000));
    EXPECT_FALSE(tokens.Verify("", 1000));
    EXPECT_FALSE(tokens.Verify("a.b", 1000));
    // A token that claims "alg":"none" is not ours, whatever its payload.
    const std::string none = server::Base64UrlEncode(R"({"alg":"none","typ":"JWT"})") + "." +
                             server::Base64UrlEncode(R"({"sub":"acc1","iat":0,"exp":99999})") + ".";
    EXPECT_FALSE(tokens.Verify(none, 1000));
}

std::string ToHex(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += kHex[c >> 4];
        hex += kHex[c & 0xF];
    }
    return hex;
}

// Tokens are signed with the key's padded states worked out once: the MAC must be HMAC-SHA256's
// for keys shorter than, as long as and longer than a block (RFC 4231's cases 1, 2 and 6), and the
// same as the one-shot call for every key length around the block size.
TEST(HmacSha256Key, SignsAsHmacSha256ForEveryKeyLength) {
    struct Case {
        std::string key, data, mac;
    };
    const std::vector<Case> known = {
        {std::string(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const Case& c : known) EXPECT_EQ(ToHex(server::HmacSha256Key(c.key).Sign(c.data)), c.mac);
    for (const std::size_t length : {0u, 1u, 32u, 63u, 64u, 65u, 128u, 200u}) {
        const std::string key(length, 'k');
        const server::HmacSha256Key keyed(key);
        for (const std::string& data : std::vector<std::string>{"", "a", std::string(1000, 'x')}) {
            EXPECT_EQ(keyed.Sign(data), server::HmacSha256(key, data)) << length;
            EXPECT_EQ(keyed.Sign(data), keyed.Sign(data)) << "the key's states are not used up";
        }
    }
}

TEST(Passwords, SaltedSlowHashesVerifyOnlyTheirPassword) {
    const std::string a = server::HashPassword("hunter2", 1000);
    const std::string b = server::HashPassword("hunter2", 1000);
    EXPECT_NE(a, b) << "each hash has its own salt";
    EXPECT_EQ(a.find("hunter2"), std::string::npos);
    EXPECT_TRUE(server::VerifyPassword("hunter2", a));
    EXPECT_FALSE(server::VerifyPassword("hunter3", a));
    EXPECT_FALSE(server::VerifyPassword("hunter2", "!"));
    EXPECT_FALSE(server::VerifyPassword("hunter2", "pbkdf2-sha256$0$00$00"));
    EXPECT_FALSE(server::VerifyPassword("hunter2", "pbkdf2-sha256$1000$zz$00"));
}

TEST(RandomTexts, SaltsLookLikeTheGamesSalts) {
    for (int i = 0; i < 200; ++i) {
        const std::string salt = server::RandomSalt();
        ASSERT_FALSE(salt.empty());
        EXPECT_EQ(salt.find_first_not_of("0123456789"), std::string::npos);
        EXPECT_TRUE(salt == "0" || salt[0] != '0');
        EXPECT_LT(std::stoll(salt), 2147483647LL);
    }
    EXPECT_NE(server::RandomPassword(), server::RandomPassword());
}

// An answer whose rows go out from the cache is signed in stretches: whatever the cuts, the digest
// is the game's over the whole text, and a stream opened while another is open on the same thread
// (the state is reused per thread) keeps its own state.
TEST(Sha256Stream, StretchesDigestAsTheWholeText) {
    const protocol::HashStringHelper game("Prefix1");
    std::string rows;
    for (int i = 0; i < 300; ++i) rows += R"({"_id":"p)" + std::to_string(i) + R"(","trophy":12},)";
    const std::string body = R"({"salt":"42","leaderboard":[)" + rows + "]}";
    const std::string expected = game.GetSha256Hash(body, "42user1");
    for (const std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{63}, std::size_t{64},
                                  std::size_t{65}, body.size() / 2, body.size()}) {
        server::Sha256Stream digest;
        digest.Add("Prefix1");
        digest.Add("42");
        digest.Add("user1");
        digest.Add(std::string_view(body).substr(0, cut));
        {
            server::Sha256Stream inner;
            inner.Add("something else");
            EXPECT_EQ(inner.HexDigest(), server::Sha256Hex("something else"));
        }
        digest.Add("");
        digest.Add(std::string_view(body).substr(cut));
        EXPECT_EQ(digest.HexDigest(), expected) << "cut at " << cut;
    }
}

// A request's signature is checked through the stream: it must accept and refuse exactly what the
// game's own check does (letter case ignored, nothing else folded, the whole length compared).
TEST(Sha256Stream, MatchesHexAgreesWithTheGamesCheck) {
    const protocol::HashStringHelper game("Prefix1");
    const std::string body = R"({"salt":"7","min":1,"max":50})";
    const std::string good = game.GetSha256Hash(body, "7");
    std::string upper = good;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto withAt = [&](std::size_t at, char c) {
        std::string text = good;
        text[at] = c;
        return text;
    };
    const std::size_t digit = good.find_first_of("0123456789");
    const std::size_t letter = good.find_first_of("abcdef");
    ASSERT_NE(digit, std::string::npos);
    ASSERT_NE(letter, std::string::npos);
    const std::vector<std::string> cases = {
        good,
        upper,
        withAt(0, good[0] == 'f' ? 'e' : 'f'),
        withAt(digit, static_cast<char>(good[digit] - 0x20)),  // a control byte one bit from the digit
        withAt(letter, static_cast<char>(good[letter] + 0x20 - 0x40)),  // the letter's other neighbour
        withAt(letter, static_cast<char>(good[letter] ^ 0x20)),         // upper case: still the same
        good.substr(0, 63),
        good + "0",
        "",
        std::string(64, 'g'),
    };
    for (const std::string& hex : cases) {
        server::Sha256Stream digest;
        digest.Add("Prefix1");
        digest.Add("7");
        digest.Add(body);
        EXPECT_EQ(digest.MatchesHex(hex), game.VerifySha256Hash(body, "7", hex)) << hex;
    }
}

}  // namespace
