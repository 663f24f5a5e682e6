// Records read straight from the text against the document reader they replace: over a table of
// texts and every parsing case of the JSONTestSuite collection, both give the same record or the
// same refusal, in the same words.
#include "engine/json/StrictReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/StrictReadCheck.h"

namespace {

using testing_support::ReadFromText;
using testing_support::ReadThroughDocument;

// The names given to Visit serve twice: they are matched against the members of the text, and they
// make up the path in an error, as in nested.blocks[1].y.
struct Block {
    int x = 0;
    int y = 0;
    template <class V>
    void Visit(V& v) {
        v("x", x);
        v("y", y);
    }
};

struct Level {
    int level = 0;
    std::vector<Block> blocks;
    template <class V>
    void Visit(V& v) {
        v("level", level);
        v("blocks", blocks);
    }
};

struct Base {
    std::string salt;
    int serverReturnCode = -1;
    template <class V>
    void Visit(V& v) {
        v("salt", salt);
        v("serverReturnCode", serverReturnCode);
    }
};

// Every member kind the records use, with defaults that differ from a zeroed record.
struct Everything : Base {
    std::string zeta = "z";
    bool flag = true;
    std::int64_t big = 5;
    float ratio = 0.5f;
    double precise = 0.25;
    // Starts with one block already in the list. A reader that appended to it, or emptied it when
    // the text doesn't mention blocks, would give a different record. The names list below starts
    // filled for the same check.
    Level nested{3, {{1, 2}}};
    std::vector<std::string> names{"kept"};
    std::vector<std::vector<int>> grid;
    std::vector<bool> flags;
    int alpha = 7;
    template <class V>
    void Visit(V& v) {
        Base::Visit(v);
        v("zeta", zeta);
        v("flag", flag);
        v("big", big);
        v("ratio", ratio);
        v("precise", precise);
        v("nested", nested);
        v("names", names);
        v("grid", grid);
        v("flags", flags);
        v("alpha", alpha);
    }
};

// Two members under one name: the document reads the same value into both.
struct SameNameTwice {
    int first = 0;
    std::int64_t second = 0;
    template <class V>
    void Visit(V& v) {
        v("n", first);
        v("n", second);
    }
};

// Builds an object around the given number of arrays, so the depth is levels + 1: Nested(63)
// reaches 64 levels exactly and Nested(64) is the first to go over. No record here has a member
// called deep, so the nesting sits in a value that is skipped.
std::string Nested(int levels) {
    return "{\"deep\":" + std::string(levels, '[') + std::string(levels, ']') + "}";
}

// The table holds no verdicts: each text goes through both readers and only their agreement is
// tested, so a new text needs no expected result. Texts with a NUL byte must be built with an
// explicit length, because a bare literal would end at the NUL. That length counts bytes after
// escapes: {"salt":"a"} is 12, and its closing NUL makes 13.
const std::vector<std::string> kTexts = {
    // Good records, in any order and spacing.
    "{}",
    " \r\n\t{ } \n",
    R"({"salt":"12345","serverReturnCode":3,"zeta":"a","flag":false,"big":-9000000000000,"ratio":0.1,)"
    R"("precise":1e-300,"nested":{"level":12,"blocks":[{"x":-4,"y":16},{"x":0}]},"names":["","x"],)"
    R"("grid":[[1,2],[],[3]],"flags":[true,false],"alpha":-2147483648})",
    R"({ "alpha" : 1 , "salt" : "s" , "nested" : { "blocks" : [ ] } })",
    "\xEF\xBB\xBF{\"alpha\":2}",
    "\xEF\xBB{\"alpha\":2}",
    "\xEF\xBB\xBF",
    // Wrong kinds, member by member.
    R"({"salt":5})",
    R"({"salt":null})",
    R"({"alpha":"1"})",
    R"({"alpha":null})",
    R"({"alpha":true})",
    R"({"flag":1})",
    R"({"flag":"true"})",
    R"({"flag":null})",
    R"({"ratio":"0.5"})",
    R"({"ratio":[]})",
    R"({"names":"a"})",
    R"({"names":[1]})",
    R"({"names":["a",null,3]})",
    R"({"nested":[]})",
    R"({"nested":{"blocks":{}}})",
    R"({"nested":{"blocks":[{"x":1},{"x":"b"},{"y":"c"}]}})",
    R"({"grid":[[1],[true]]})",
    R"({"flags":[true,1]})",
    // The first bad member in the record's own order is the one reported, whatever the text's order.
    R"({"alpha":"x","salt":5})",
    R"({"nested":{"blocks":[{"y":"b","x":"a"}]},"zeta":1})",
    // A bad member does not hide a broken text after it.
    R"({"alpha":"x","salt":})",
    R"({"alpha":"x"} x)",
    // Integer ranges and number forms.
    R"({"alpha":2147483647,"big":9223372036854775807})",
    R"({"alpha":2147483648})",
    R"({"alpha":-2147483649})",
    R"({"big":9223372036854775808})",
    R"({"big":-9223372036854775808})",
    R"({"big":-9223372036854775809})",
    R"({"big":18446744073709551615})",
    R"({"big":18446744073709551616})",
    R"({"alpha":1e3})",
    R"({"alpha":1.0})",
    R"({"alpha":-0})",
    R"({"alpha":01})",
    R"({"alpha":-})",
    R"({"alpha":1.})",
    R"({"alpha":.5})",
    R"({"alpha":+1})",
    R"({"alpha":1e})",
    R"({"ratio":-0,"precise":-0.0})",
    R"({"ratio":3.4028235677973366e38,"precise":1.7976931348623157e308})",
    R"({"ratio":1e39})",
    R"({"precise":1e400})",
    R"({"precise":-1e400})",
    R"({"precise":1e-400})",
    R"({"precise":4.9e-324,"ratio":1e-50})",
    R"({"precise":123456789012345678901234567890})",
    R"({"precise":18446744073709551615,"ratio":-9223372036854775808})",
    R"({"precise":0.1e1,"ratio":1E+2})",
    "{\"precise\":1" + std::string(400, '0') + "}",
    "{\"unknown\":1" + std::string(400, '0') + "}",
    R"({"unknown":1e400})",
    // Missing and unknown members.
    R"({"alpha":1,"unknown":{"deep":[1,2,{"x":null}]},"nested":{"blocks":[{"y":3,"extra":"?"}]}})",
    R"({"unknown":[1,2,)",
    R"({"unknown":tru})",
    R"({"unknown":nul})",
    R"({"unknown":falsey})",
    R"({"Alpha":"not alpha"})",
    R"({"alph":1,"alphaa":2,"":3})",
    // The same member twice: the document keeps the last one.
    R"({"alpha":1,"alpha":2})",
    R"({"alpha":"x","alpha":2})",
    R"({"alpha":2,"alpha":"x"})",
    R"({"nested":{"level":1},"nested":{"blocks":[]}})",
    R"({"nested":{"level":1,"level":"x","level":4}})",
    R"({"names":["a","b"],"names":[]})",
    R"({"alpha":1,"alpha":2,"broken":})",
    R"({"unknown":1,"unknown":"two"})",
    // Names and strings with escapes.
    R"({"sa\u006ct":"x","\u0061lpha":3})",
    R"({"salt":"\"\\\/\b\f\n\r\t\u00e9\ud83d\ude80"})",
    R"({"salt":"a\u0000b"})",
    R"({"salt\u0000":"x"})",
    R"({"salt":"\ud83d"})",
    R"({"salt":"\ud83dx"})",
    R"({"salt":"\ud83d\u0041"})",
    R"({"salt":"\ude80"})",
    R"({"salt":"\u12"})",
    R"({"salt":"\x"})",
    R"({"salt":"\)",
    "{\"salt\":\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x9a\x80\"}",
    "{\"salt\":\"\xc3\"}",
    "{\"salt\":\"\xc0\xaf\"}",
    "{\"salt\":\"\xed\xa0\x80\"}",
    "{\"salt\":\"\xf4\x90\x80\x80\"}",
    "{\"salt\":\"\xff\"}",
    "{\"salt\":\"tab\there\"}",
    "{\"s\xc3\xa9\":1}",
    // More than one value, trailing data and NUL bytes.
    "{} {}",
    "{}x",
    "{},",
    "{}\r\n",
    "{}\f",
    std::string("{}\0", 3),
    std::string("{\"salt\":\"a\0b\"}", 14),
    std::string("{\"salt\":\"a\"}\0", 13),
    "",
    "   ",
    // Values that are not records.
    "[]",
    "[1,2]",
    "5",
    "\"text\"",
    "null",
    "true",
    "[1,",
    "{",
    "}",
    R"({"alpha":1,})",
    R"({"alpha" 1})",
    R"({alpha:1})",
    R"({'alpha':1})",
    R"({"alpha":1 "salt":"x"})",
    R"({"names":["a",]})",
    R"({"names":[,"a"]})",
    R"({"alpha":1}/* comment */)",
    // Nesting up to the limit of 64 levels, the record's own object included.
    Nested(62),
    Nested(63),
    Nested(64),
    Nested(200),
    "{\"deep\":" + std::string(63, '[') + "{}" + std::string(63, ']') + "}",
    "{\"deep\":" + std::string(100, '[') + "}",
    R"({"deep":"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["})",
};

// FromJsonStrict reads without the document too; a refusal keeps the parser's own words.
template <class T>
std::string DocumentWords(const std::string& text) {
    // The whole text is parsed before any member is looked at, so a syntax error wins over a bad
    // member. For {"alpha":"x"} x the answer is the parser's complaint about the trailing x, not
    // the wrong type of alpha.
    auto parsed = engine::json::ParseStrict(text);
    if (!parsed) return "refused: " + parsed.error();
    auto read = engine::json::FromValue<T>(*parsed);
    // The record is compared as written JSON, which covers every visited member without needing an
    // == on the records. The prefix keeps a record and a refusal from ever comparing equal.
    return read ? "read " + engine::json::ToJson(*read) : "refused: " + read.error();
}

template <class T>
std::string StrictWords(const std::string& text) {
    // Must use the same prefixes as DocumentWords, since the two strings are compared whole.
    auto read = engine::json::FromJsonStrict<T>(text);
    return read ? "read " + engine::json::ToJson(*read) : "refused: " + read.error();
}

TEST(StrictReader, GivesTheDocumentsRecordOrRefusalForEveryText) {
    for (const auto& text : kTexts) {
        EXPECT_EQ(ReadFromText<Everything>(text), ReadThroughDocument<Everything>(text)) << text;
        // Block has none of the table's top-level names, so here every member is unknown and has
        // to be skipped with its syntax still checked. {"salt":5} is refused for Everything, but
        // is a good, default Block.
        EXPECT_EQ(ReadFromText<Block>(text), ReadThroughDocument<Block>(text)) << text;
        EXPECT_EQ(ReadFromText<SameNameTwice>(text), ReadThroughDocument<SameNameTwice>(text)) << text;
        // Holds FromJsonStrict to the exact wording as well, for syntax errors and member errors
        // alike.
        EXPECT_EQ(StrictWords<Everything>(text), DocumentWords<Everything>(text)) << text;
    }
}

TEST(StrictReader, KeepsTheDocumentsAnswersOnTheTestSuite) {
    // The path is fixed at build time, so the source tree must still be there when the test runs.
    // A missing folder makes the iterator throw, which fails the test.
    const auto folder =
        std::filesystem::path(ORBIT_SOURCE_DIR) / "tests/fixtures/json-test-suite/test_parsing";
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // The bytes must arrive unchanged, line endings and malformed sequences included, as they
        // are what is being tested.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string name = entry.path().filename().string();
        // Reports the file name, not the text, because the content may be unprintable. The order
        // in which the folder is listed is unspecified and doesn't matter here.
        EXPECT_EQ(ReadFromText<Everything>(text.str()), ReadThroughDocument<Everything>(text.str())) << name;
        ++files;
    }
    // Without this, an empty or half-copied folder would pass with little or nothing compared.
    EXPECT_GT(files, 300u);
}

// The cases the table checks only against the document, spelled out.
TEST(StrictReader, ReadsMembersLikeTheDocument) {
    Everything record;
    std::string error;
    // ReadStrict fills the record it is given instead of returning a new one. The wrong type of
    // the first alpha must not be reported, because a good value for the same member follows it.
    ASSERT_EQ(engine::json::ReadStrict(R"({"alpha":"x","alpha":2,"nested":{"level":9}})", record, error),
              engine::json::StrictRead::Read)
        << error;
    EXPECT_EQ(record.alpha, 2) << "the last of a doubled member counts";
    EXPECT_EQ(record.nested.level, 9);
    // nested is present in the text but names only level, so the reader goes into the existing
    // Level and leaves the default block alone instead of starting from an empty one.
    ASSERT_EQ(record.nested.blocks.size(), 1u) << "members the text leaves out keep the record's values";
    EXPECT_EQ(record.names, std::vector<std::string>{"kept"});

    // The call above wrote into record, so the next case starts from fresh defaults.
    record = Everything();
    EXPECT_EQ(engine::json::ReadStrict(R"({"zeta":1,"salt":[]})", record, error),
              engine::json::StrictRead::BadRecord);
    // zeta comes first in the text, but Base::Visit runs before it, so salt is the member
    // reported.
    EXPECT_EQ(error, "salt: expected a string");

    record = Everything();
    // The empty first block is good and keeps its defaults; the fault is in the second, which has
    // index 1.
    EXPECT_EQ(engine::json::ReadStrict(R"({"nested":{"blocks":[{},{"y":1.5}]}})", record, error),
              engine::json::StrictRead::BadRecord);
    EXPECT_EQ(error, "nested.blocks[1].y: expected a 32-bit integer");

    record = Everything();
    // An array is sound JSON, so the answer is BadRecord and not NotOneValue. The fault lies in
    // the outermost value, so the message has no member path in front.
    EXPECT_EQ(engine::json::ReadStrict("[]", record, error), engine::json::StrictRead::BadRecord);
    EXPECT_EQ(error, "expected an object");

    record = Everything();
    EXPECT_EQ(engine::json::ReadStrict(R"({"ratio":-0})", record, error), engine::json::StrictRead::Read);
    // An equality check couldn't tell the two apart, since -0.0 == 0.0; only the sign bit shows
    // which one was stored.
    EXPECT_FALSE(std::signbit(record.ratio)) << "-0 is the integer 0, as in the document";

    // 101 levels in all. Going past the default limit is answered like a broken text, not like a
    // bad member, and raising the limit to 200 lets the same text through.
    const std::string deep = Nested(100);
    EXPECT_EQ(engine::json::ReadStrict(deep, record, error), engine::json::StrictRead::NotOneValue);
    record = Everything();
    EXPECT_EQ(engine::json::ReadStrict(deep, record, error, 200), engine::json::StrictRead::Read);
}

}  // namespace
