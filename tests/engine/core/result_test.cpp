/*
 * Checks that a Result holds either a value or a message, that the failure macro both logs and
 * returns, that a Handle frees its object once, and, where asserts are compiled in, that a failed
 * one ends the process. ParseDigit and CheckEven supply results with and without a value. FreeInt
 * records freed pointers in g_freed, which outlives a single test and so is cleared before use.
 */
#include "engine/core/Result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Check.h"
#include "engine/core/Handle.h"
#include "engine/log/Log.h"

namespace {

using engine::Fail;
using engine::Ok;
using engine::Result;

Result<int> ParseDigit(char c) {
    // 'x' (120) lies above '9' (57), so it leaves here as "not a digit: x"; '7' passes and gives
    // 55 - 48 = 7 below.
    ORBIT_FAIL_IF(c < '0' || c > '9', std::string("not a digit: ") + c);
    return c - '0';
}

// FreeInt is passed as a template argument and has no state of its own, so its record lives at
// namespace scope. The entries point to deleted objects: compare them, don't read through them.
std::vector<int*> g_freed;
void FreeInt(int* p) {
    g_freed.push_back(p);
    delete p;
}

Result<void> CheckEven(int n) {
    if (n % 2 != 0) return Fail(std::to_string(n) + " is odd");
    return Ok();
}

TEST(Result, ValuesAndFailuresReadTheSameWayForEveryType) {
    struct Case {
        const char* name;
        Result<std::string> result;
        bool ok;
        std::string value;  // a failure holds the default value
        std::string error;
    };
    const std::vector<Case> cases = {
        {"value", Result<std::string>("seven"), true, "seven", ""},
        {"Ok()", Ok(std::string("seven")), true, "seven", ""},
        {"Success", Result<std::string>::Success(""), true, "", ""},  // an empty value is still a value
        {"Fail()", Fail("no such level"), false, "", "no such level"},
        {"Failure", Result<std::string>::Failure("unreadable"), false, "", "unreadable"},
        {"empty message", Fail(""), false, "", "failed"},  // a failure always says something
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result.ok(), c.ok);
        EXPECT_EQ(static_cast<bool>(c.result), c.ok);
        // Read for failures too, so value() has to hand back a default string there instead of
        // stopping.
        EXPECT_EQ(c.result.value(), c.value);
        EXPECT_EQ(c.result->size(), c.value.size());
        EXPECT_EQ(c.result.error(), c.error);
    }

    EXPECT_TRUE(CheckEven(4));
    const Result<void> odd = CheckEven(3);
    EXPECT_FALSE(odd);
    EXPECT_EQ(odd.error(), "3 is odd");
    EXPECT_EQ(Result<void>::Failure("").error(), "failed");
}

TEST(Result, CarriesValuesThatCanOnlyBeMoved) {
    auto make = [](bool give) -> Result<std::unique_ptr<int>> {
        if (!give) return Fail("none left");
        return std::make_unique<int>(42);
    };
    std::unique_ptr<int> taken = make(true).value();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, 42);
    auto none = make(false);
    EXPECT_EQ(none.value(), nullptr);
    EXPECT_EQ(none.error(), "none left");
}

TEST(Result, FailIfLogsWhereItFailedAndReturnsTheMessage) {
    engine::LogCapture log;
    EXPECT_EQ(ParseDigit('7').value(), 7);
    EXPECT_TRUE(log.lines().empty()) << "a success logs nothing";

    const auto bad = ParseDigit('x');
    EXPECT_FALSE(bad);
    EXPECT_EQ(bad.error(), "not a digit: x") << "the returned message carries no location";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].channel, engine::LogChannel::Error);
    // rfind with position 0 matches only at the start, and what follows the colon is left
    // unchecked, so moving code in this file doesn't break the test.
    EXPECT_EQ(log.lines()[0].text.rfind("not a digit: x (result_test.cpp:", 0), 0u) << log.lines()[0].text;
}

TEST(Handle, FreesItsObjectExactlyOnceAndNothingWhenEmpty) {
    g_freed.clear();
    using Owned = engine::Handle<int, engine::FreeWith<FreeInt>>;
    int* raw = new int(5);
    {
        Owned first(raw);
        Owned second = std::move(first);  // moves, never copies: one owner at a time
        EXPECT_EQ(first.get(), nullptr);
        Owned empty;
    }
    // All three handles are destroyed at the brace above, but only second still held the pointer,
    // hence one entry.
    ASSERT_EQ(g_freed.size(), 1u);
    EXPECT_EQ(g_freed[0], raw);
    static_assert(!std::is_copy_constructible_v<Owned>);
}

#if ORBIT_ASSERTS_ON
TEST(AssertDeathTest, StopsTheProgramOnAProgrammerError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    int* nothing = nullptr;
    EXPECT_DEATH(ORBIT_ASSERT(nothing != nullptr), "assertion failed: nothing != nullptr");
}
#endif

}  // namespace
