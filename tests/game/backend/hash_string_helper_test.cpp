// Salted SHA-256 signatures: order of the parts, hexadecimal form, case-blind check, salts.
#include "protocol/HashStringHelper.h"

#include <gtest/gtest.h>

#include <limits>

using namespace protocol;

namespace {

TEST(HashStringHelper, HashesPrefixThenSaltThenInputInLowerCaseHex) {
    // SHA-256("abc") is the standard test vector; however it is split, the text is the same.
    const char* abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    EXPECT_EQ(HashStringHelper("").GetSha256Hash("abc", ""), abc);
    EXPECT_EQ(HashStringHelper("a").GetSha256Hash("c", "b"), abc);
    EXPECT_EQ(HashStringHelper("ab").GetSha256Hash("", "c"), abc);
    EXPECT_NE(HashStringHelper("c").GetSha256Hash("a", "b"), abc);
    EXPECT_EQ(HashStringHelper("").GetSha256Hash("", ""),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(HashStringHelper, VerifyIgnoresLetterCaseButNothingElse) {
    HashStringHelper helper("0123456789");
    const std::string body = R"({"salt":"12345","serverReturnCode":-1})";
    const std::string hash = helper.GetSha256Hash(body, "12345");
    std::string upper = hash;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    EXPECT_TRUE(helper.VerifySha256Hash(body, "12345", hash));
    EXPECT_TRUE(helper.VerifySha256Hash(body, "12345", upper));
    EXPECT_FALSE(helper.VerifySha256Hash(body, "12346", hash));
    EXPECT_FALSE(helper.VerifySha256Hash(body + " ", "12345", hash));
    EXPECT_FALSE(helper.VerifySha256Hash(body, "12345", ""));
    EXPECT_FALSE(helper.VerifySha256Hash(body, "12345", hash.substr(0, 63)));
    EXPECT_FALSE(helper.VerifySha256Hash(body, "12345", hash + "0"));
    EXPECT_FALSE(HashStringHelper("0123456788").VerifySha256Hash(body, "12345", hash));
    // Only letters fold: a digit turned into another character is a different hash.
    std::string tampered = hash;
    tampered[0] = tampered[0] == '0' ? '1' : '0';
    EXPECT_FALSE(helper.VerifySha256Hash(body, "12345", tampered));
}

TEST(HashStringHelper, SaltIsADecimalDrawBelowTheLargest32BitValue) {
    std::int32_t askedMin = -1, askedMax = -1;
    auto fixed = [&](std::int32_t value) {
        return [&, value](std::int32_t lo, std::int32_t hi) {
            askedMin = lo;
            askedMax = hi;
            return value;
        };
    };
    EXPECT_EQ(HashStringHelper::GetSalt(fixed(0)), "0");
    EXPECT_EQ(askedMin, 0);
    EXPECT_EQ(askedMax, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(HashStringHelper::GetSalt(fixed(2147483646)), "2147483646");
    EXPECT_EQ(HashStringHelper::GetSalt(fixed(12345)), "12345");
    // A generator that breaks its range never yields a sign or the excluded top value.
    EXPECT_EQ(HashStringHelper::GetSalt(fixed(-5)), "0");
    EXPECT_EQ(HashStringHelper::GetSalt(fixed(2147483647)), "0");
}

}  // namespace
