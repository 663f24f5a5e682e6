/*
 * Checks that an Event calls its handlers in the order they subscribed, and that handlers may join
 * or leave, even while it is being raised. The first two tests collect the calls in a vector and
 * compare the whole sequence, so a missing, extra or reordered call fails.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Event.h"

using engine::Event;
using engine::EventToken;

TEST(Event, HandlersRunInSubscriptionOrderAndCanLeave) {
    Event<int> ev;
    std::vector<int> calls;
    EventToken a = ev.Subscribe([&](int v) { calls.push_back(v * 1); });
    ev.Subscribe([&](int v) { calls.push_back(v * 10); });
    ev.Invoke(2);
    EXPECT_EQ(calls, (std::vector<int>{2, 20}));
    ev.Unsubscribe(a);
    ev.Unsubscribe(a);  // twice is harmless
    calls.clear();
    ev.Invoke(3);
    EXPECT_EQ(calls, (std::vector<int>{30}));
}

TEST(Event, UnsubscribingDuringTheCallIsSafe) {
    Event<> ev;
    std::vector<char> calls;
    // Declared ahead of the lambdas, which capture the tokens by reference and read them only when
    // raised, after Subscribe has filled them in.
    EventToken first = 0, second = 0, third = 0;
    first = ev.Subscribe([&] {
        calls.push_back('a');
        ev.Unsubscribe(first);   // itself
        ev.Unsubscribe(second);  // a later one: it must not run any more
    });
    second = ev.Subscribe([&] { calls.push_back('b'); });
    third = ev.Subscribe([&] {
        calls.push_back('c');
        ev.Subscribe([&] { calls.push_back('d'); });  // joins from the next raise on
    });
    ev.Invoke();
    EXPECT_EQ(calls, (std::vector<char>{'a', 'c'}));
    calls.clear();
    ev.Unsubscribe(third);
    ev.Invoke();
    EXPECT_EQ(calls, (std::vector<char>{'d'}));
}

TEST(Event, RaisingWithoutSubscribersDoesNothing) {
    Event<int, int> ev;
    EXPECT_FALSE(ev.HasSubscribers());
    ev.Invoke(1, 2);
}
