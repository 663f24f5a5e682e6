// The JSON record layer: member order, defaults, type and range checks, and bad texts.
#include "engine/json/Json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using engine::json::FromJson;
using engine::json::FromJsonStrict;
using engine::json::ToJson;

// Visit is the record's whole schema: it names the members for reading and writing alike, and the
// order of its calls is the order of the written text. A member left out of it is neither written
// nor read.
struct Block {
    int x = 0;
    int y = 0;
    int type = 0;
    int health = 0;
    template <class V>
    void Visit(V& v) {
        v("x", x);
        v("y", y);
        v("type", type);
        v("health", health);
    }
};

struct Level {
    int level = 0;
    int version = 0;
    std::vector<Block> blocks;
    template <class V>
    void Visit(V& v) {
        v("level", level);
        v("version", version);
        v("blocks", blocks);
    }
};

struct Base {
    std::string salt;
    // Starting at -1 keeps a text without this member distinguishable from one that says 0.
    int serverReturnCode = -1;
    template <class V>
    void Visit(V& v) {
        v("salt", salt);
        v("serverReturnCode", serverReturnCode);
    }
};

// Declared out of alphabetical order on purpose: the text must follow the declaration.
struct Everything : Base {
    std::string zeta = "z";
    bool flag = true;
    std::int64_t big = 0;
    float ratio = 0.5f;
    double precise = 0.25;
    Level nested;
    std::vector<std::string> names;
    std::vector<std::vector<int>> grid;
    // A std::vector<bool> hands out proxies, not bool references, so its elements can't be visited
    // the way those of the other lists are.
    std::vector<bool> flags;
    int alpha = 7;
    template <class V>
    void Visit(V& v) {
        // This Visit hides the one in Base, so without the call the inherited members would drop
        // out; making it first puts them ahead of zeta.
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

TEST(JsonRecord, WritesDeclarationOrderInheritedFirstWithoutWhiteSpace) {
    EXPECT_EQ(ToJson(Everything()),
              R"({"salt":"","serverReturnCode":-1,"zeta":"z","flag":true,"big":0,"ratio":0.5,)"
              R"("precise":0.25,"nested":{"level":0,"version":0,"blocks":[]},"names":[],"grid":[],)"
              R"("flags":[],"alpha":7})");
}

TEST(JsonRecord, RoundTripsEveryMemberKind) {
    Everything e;
    e.salt = "12345";
    e.serverReturnCode = 3;
    // Covers the characters that need escaping, a control character without a short escape, and
    // two-byte and four-byte UTF-8. The space after \x01 also ends the hex escape.
    e.zeta = "a\"b\\c\n\t\x01 é ü 🚀";
    e.flag = false;
    // Too large for 32 bits, so a detour through int would change it.
    e.big = -9'000'000'000'000LL;
    // 0.1 has no exact binary form; the text must carry enough digits to come back as the very
    // same float.
    e.ratio = 0.1f;
    e.precise = 1e-300;
    e.nested.level = 12;
    e.nested.blocks = {{-4, 16, 13, 250}, {0, 0, 0, 1}};
    e.names = {"", "x"};
    e.grid = {{1, 2}, {}, {3}};
    e.flags = {true, false};
    e.alpha = std::numeric_limits<int>::min();

    const std::string text = ToJson(e);
    auto back = FromJson<Everything>(text);
    ASSERT_TRUE(back) << back.error();
    // Comparing the two texts covers every visited member at once. The direct comparisons below
    // catch a mistake that writing and reading would make alike and so cancel out.
    EXPECT_EQ(ToJson(*back), text);
    EXPECT_EQ(back->zeta, e.zeta);
    EXPECT_EQ(back->big, e.big);
    EXPECT_EQ(back->ratio, 0.1f);
    EXPECT_EQ(back->precise, 1e-300);
    EXPECT_EQ(back->nested.blocks[0].health, 250);
    EXPECT_EQ(back->grid, e.grid);
    EXPECT_EQ(back->flags, e.flags);
}

TEST(JsonRecord, EscapesLikeJsonAndRepairsBrokenUtf8) {
    Base b;
    b.salt = std::string("q\"s\\;\x1f\x7f") + "\xff" + "ok";
    EXPECT_EQ(ToJson(b), "{\"salt\":\"q\\\"s\\\\;\\u001f\x7f\xEF\xBF\xBDok\",\"serverReturnCode\":-1}");
    auto back = FromJson<Base>(R"({"salt":"\u00e9\ud83d\ude80\/"})");
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->salt, "é🚀/");
}

TEST(JsonRecord, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    auto parsed = FromJson<Everything>(
        R"({"alpha":1,"unknown":{"deep":[1,2,{"x":null}]},"nested":{"blocks":[{"y":3,"extra":"?"}]}})");
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_EQ(parsed->alpha, 1);
    EXPECT_EQ(parsed->serverReturnCode, -1);
    EXPECT_EQ(parsed->zeta, "z");
    EXPECT_TRUE(parsed->flag);
    // The list comes from the text, but its block names only y, so x keeps the default of a new
    // Block.
    ASSERT_EQ(parsed->nested.blocks.size(), 1u);
    EXPECT_EQ(parsed->nested.blocks[0].y, 3);
    EXPECT_EQ(parsed->nested.blocks[0].x, 0);

    // Member order in the text does not matter.
    auto reordered = FromJson<Block>(R"({"health":4,"type":2,"y":1,"x":-1})");
    ASSERT_TRUE(reordered);
    EXPECT_EQ(ToJson(*reordered), R"({"x":-1,"y":1,"type":2,"health":4})");
}

TEST(JsonRecord, IntegersAreRangeChecked) {
    struct Case {
        const char* text;
        bool ok;
    };
    // Each integer type is tried at its limits and one step past them. 1e3 is a whole number in
    // value, yet its floating-point form is refused for an integer member. The last text is 2 to
    // the power 64, which doesn't fit an unsigned 64-bit integer either.
    const Case cases[] = {
        {R"({"alpha":2147483647})", true},
        {R"({"alpha":-2147483648})", true},
        {R"({"alpha":2147483648})", false},
        {R"({"alpha":-2147483649})", false},
        {R"({"alpha":1e3})", false},
        {R"({"alpha":1.5})", false},
        {R"({"big":9223372036854775807})", true},
        {R"({"big":9223372036854775808})", false},
        {R"({"big":18446744073709551616})", false},
    };
    for (const auto& c : cases) {
        auto parsed = FromJson<Everything>(c.text);
        EXPECT_EQ(parsed.ok(), c.ok) << c.text << " -> " << parsed.error();
    }
    // 4294967296 is 2 to the power 32 and would turn into a harmless-looking 0 if cut to 32 bits.
    // The error has to name the path to the member, with list indexes counted from 0.
    auto nested = FromJson<Level>(R"({"blocks":[{"x":1},{"x":4294967296}]})");
    ASSERT_FALSE(nested);
    EXPECT_NE(nested.error().find("blocks[1].x"), std::string::npos) << nested.error();
}

TEST(JsonRecord, WrongMemberTypesAreErrors) {
    const char* texts[] = {
        R"({"alpha":"1"})",
        R"({"alpha":null})",
        R"({"flag":1})",
        R"({"zeta":5})",
        R"({"names":"a"})",
        R"({"names":[1]})",
        R"({"nested":[]})",
        R"({"ratio":"0.5"})",
        R"({"grid":[[1],[true]]})",
        R"({"nested":{"blocks":{}}})",
    };
    for (const char* text : texts) {
        auto parsed = FromJson<Everything>(text);
        EXPECT_FALSE(parsed) << text;
        EXPECT_FALSE(parsed.error().empty());
        EXPECT_EQ(parsed->alpha, 7) << "a failed read hands back defaults";
    }
    // Integers are accepted where a floating-point member is declared.
    auto parsed = FromJson<Everything>(R"({"ratio":2,"precise":-3})");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->ratio, 2.0f);
}

TEST(JsonRecord, BadTextsAreErrorValues) {
    // Besides broken syntax, the list holds complete JSON values that aren't objects, such as []
    // and 5, and bytes that aren't UTF-8: \xc3 announces a second byte, but the closing quote
    // follows.
    const std::string texts[] = {"",        "{",          "{\"alpha\":}", "[]",
                                 "5",       "null",       "{} {}",        "{}x",
                                 "{'a':1}", "{\"a\":1,}", "\xff\xfe",     "{\"salt\":\"\xc3\"}"};
    for (const auto& text : texts) {
        EXPECT_FALSE(FromJson<Everything>(text)) << text;
    }
    EXPECT_TRUE(FromJson<Everything>(" \n{}\t "));
}

TEST(JsonRecord, StrictParseRefusesNulAndDeepNesting) {
    // The explicit length keeps the NUL in the string: 12 bytes of JSON and one more. Built from
    // the bare literal, the text would end before it and be a good record.
    const std::string withNul("{\"salt\":\"a\"}\0", 13);
    EXPECT_TRUE(FromJson<Base>(R"({"salt":"a"})"));
    EXPECT_FALSE(FromJsonStrict<Base>(withNul));
    EXPECT_FALSE(FromJsonStrict<Base>(std::string("{\"salt\":\"a\0b\"}", 14)));
    EXPECT_FALSE(FromJsonStrict<Base>(R"({"salt":"a"}{"salt":"b"})"));
    EXPECT_FALSE(FromJsonStrict<Base>(R"({"salt":"a"}  x)"));
    EXPECT_TRUE(FromJsonStrict<Base>("{\"salt\":\"a\"}\r\n"));

    // The object and 100 arrays make 101 levels, too many for the default limit but within 200.
    // Base has no member x, so depth counts inside ignored values too.
    std::string deep = "{\"x\":" + std::string(100, '[') + std::string(100, ']') + "}";
    EXPECT_FALSE(FromJsonStrict<Base>(deep));
    EXPECT_TRUE(FromJsonStrict<Base>(deep, 200));
}

}  // namespace
