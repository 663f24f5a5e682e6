// The legacy decryption against values enciphered by the openssl command line
// (tests/fixtures/legacy/make_legacy_fixtures.sh), and every way such a value can be unusable.
#include "game/profile/EncryptionHelper.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "protocol/Base64.h"
#include "tests/game/profile/ProfileTestSupport.h"

using namespace protocol;

namespace {

using orbit::EncryptionHelper;
using Failure = EncryptionHelper::Failure;
using profile_tests::Fixture;

TEST(LegacyDecryption, ReadsWhatAnIndependentToolEnciphered) {
    // "not_a_record" belongs here too: Decrypt only recovers text and does not judge its content,
    // so refusing a wrong kind of text is left to the caller.
    for (const char* name : {"user_record", "match_results", "settings", "not_a_record"}) {
        const std::string cipher = Fixture(std::string(name) + ".cipher.txt");
        auto clear = EncryptionHelper::Decrypt(cipher);
        ASSERT_TRUE(clear) << name << ": " << clear.error();
        EXPECT_EQ(clear.value(), Fixture(std::string(name) + ".clear.txt")) << name;
    }
}

TEST(LegacyDecryption, NonAsciiTextComesBackAsUtf8WithSurrogatePairs) {
    auto clear = EncryptionHelper::Decrypt(Fixture("user_record.cipher.txt"));
    ASSERT_TRUE(clear);
    // The bytes are UTF-8 for U+00EB, U+2604 and U+1F680. The last lies above U+FFFF, so in UTF-16
    // it takes a surrogate pair and here four bytes.
    EXPECT_NE(clear.value().find("\"NickName\":\"Zo\xC3\xAB \xE2\x98\x84 \xF0\x9F\x9A\x80\""),
              std::string::npos);
}

TEST(LegacyDecryption, SpacesAreReadAsPlus) {
    std::string cipher = Fixture("user_record.cipher.txt");
    // Without a '+' the replacement would change nothing and the test would pass without showing
    // anything.
    ASSERT_NE(cipher.find('+'), std::string::npos) << "the fixture must contain a '+' to show this";
    std::replace(cipher.begin(), cipher.end(), '+', ' ');
    auto clear = EncryptionHelper::Decrypt(cipher);
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear.value(), Fixture("user_record.clear.txt"));
}

TEST(LegacyDecryption, UnusableValuesSayWhy) {
    const std::string good = Fixture("settings.cipher.txt");
    const std::string goodBytes = *DecodeBase64(good);
    std::string flipped = goodBytes;
    // XOR with a nonzero value is certain to change the byte, while the length stays at whole
    // blocks, so this case differs from the one that is cut short.
    flipped.back() = static_cast<char>(flipped.back() ^ 0x5A);  // ruins the padding
    struct Case {
        std::string cipher;
        Failure failure;
    };
    // Dropping one character breaks the groups of four that Base64 needs. The empty string is
    // valid Base64 but holds nothing to decipher, so it fails at the later stage.
    const Case cases[] = {
        {"not base64 at all!", Failure::NotBase64},
        {good.substr(0, good.size() - 1), Failure::NotBase64},
        {"", Failure::DoesNotDecrypt},
        {EncodeBase64(goodBytes.substr(0, 10)), Failure::DoesNotDecrypt},  // not whole blocks
        {EncodeBase64(flipped), Failure::DoesNotDecrypt},
    };
    for (const auto& c : cases) {
        auto clear = EncryptionHelper::Decrypt(c.cipher);
        // The error is exactly the description of the failure, so callers can build it into their
        // own messages.
        EXPECT_EQ(clear.error(), EncryptionHelper::Describe(c.failure)) << c.cipher;
    }
    // Another build's key: the value does not decrypt (or, rarely, not to text); never a crash.
    orbit::LegacyKey other{"0123456789", std::vector<unsigned char>(13, 7)};
    EXPECT_FALSE(EncryptionHelper::Decrypt(Fixture("user_record.cipher.txt"), other));
}

TEST(LegacyDecryption, Utf16LittleEndianConversion) {
    std::string out;
    // The length is given because the text contains zero bytes, which would otherwise end it. Low
    // bytes come first, so 3D D8 80 DE reads as D83D DE80, and 0x10000 + (0x3D << 10) + 0x280 is
    // 0x1F680.
    ASSERT_TRUE(orbit::Utf16LeToUtf8(std::string("A\0\xE9\0\x3D\xD8\x80\xDE", 8), out));
    EXPECT_EQ(out, "A\xC3\xA9\xF0\x9F\x9A\x80");  // A, é, U+1F680
    // The literal is split because an 'A' straight after \xD8 would be read as another hexadecimal
    // digit. The result must replace what the previous call left in the output.
    ASSERT_TRUE(orbit::Utf16LeToUtf8(std::string("\x3D\xD8"
                                                 "A\0",
                                                 4),
                                     out));
    EXPECT_EQ(out,
              "\xEF\xBF\xBD"
              "A")
        << "a lone high surrogate becomes U+FFFD";
    // Three bytes are one and a half UTF-16 units, so the conversion refuses them.
    EXPECT_FALSE(orbit::Utf16LeToUtf8(std::string("A\0B", 3), out)) << "odd byte count";
}

}  // namespace
