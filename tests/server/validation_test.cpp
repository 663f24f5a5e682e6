// The texts players and designers send: what the nickname popup accepts, and names that would
// hide, reorder or break the rows they are shown in.
#include <gtest/gtest.h>

#include "protocol/NicknameRule.h"
#include "server/api/Validation.h"

namespace {

struct Case {
    const char* text;
    bool accepted;
};

TEST(Validation, NicknamesAreWhatTheGamePopupAccepts) {
    const Case cases[] = {
        {"abc", true},
        {"Orbiter", true},
        {"007", true},
        {"a1B2c3", true},
        {"01234567890123456789012345678901", true},
        {"", false},
        {"ab", false},
        {"012345678901234567890123456789012", false},
        {"two words", false},
        {"under_score", false},
        {"dot.", false},
        {"Zo\xc3\xab", false},                            // an accented letter
        {"abc\xc2\x85", false},                           // U+0085, next line
        {"abc\xe2\x80\xae", false},                       // U+202E, right-to-left override
        {"\xe2\x80\x8b\xe2\x80\x8b\xe2\x80\x8b", false},  // zero-width spaces only
        {"abc\n", false},
    };
    for (const auto& c : cases) EXPECT_EQ(protocol::IsValidNickname(c.text), c.accepted) << c.text;
}

TEST(Validation, DesignerNamesRefuseControlDirectionAndInvisibleOnly) {
    const Case cases[] = {
        {"Ay\xc5\x9f"
         "e",
         true},  // letters outside ASCII are fine for designers
        {"Robert'); DROP TABLE x;--", true},
        {"a b", true},
        {"", false},
        {"   ", false},
        {"tab\there", false},
        {"\x7f", false},
        {"next\xc2\x85line", false},  // U+0085
        {"\xc2\x9f", false},          // U+009F, the last C1 control
        {"abc\xe2\x80\xae"
         "cba",
         false},                              // U+202E
        {"abc\xe2\x81\xa6", false},           // U+2066, an isolate
        {"\xe2\x80\x8b\xe2\x80\x8d", false},  // zero-width space and joiner only
        {"\xc2\xa0\xe3\x80\x80", false},      // no-break and ideographic spaces only
        {"\xef\xbb\xbf", false},              // a byte-order mark alone
        {"\xe3\x85\xa4", false},              // the Hangul filler alone
    };
    for (const auto& c : cases) EXPECT_EQ(server::IsValidName(c.text, 32), c.accepted) << c.text;
    EXPECT_FALSE(server::IsValidName(std::string(33, 'a'), 32));
}

}  // namespace
