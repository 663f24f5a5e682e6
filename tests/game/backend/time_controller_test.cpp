// The game clock: whole device seconds and the backend's offset.
#include "game/backend/TimeController.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Engine.h"

namespace {

using orbit::TimeController;

// A game clock whose device time the test sets by hand. The engine is declared before time because
// the initialiser of time uses it.
struct Clock {
    engine::Engine engine;
    TimeController* time = engine.CreateGameObject("Time")->AddComponent<TimeController>();
    double now = 1'700'000'000.25;
    Clock() {
        // The lambda holds this object's address, so a Clock must stay where it was built and not
        // be copied.
        time->deviceClock = [this] { return now; };
    }
};

TEST(TimeController, WholeSecondsChangeOnlyWhenASecondHasPassed) {
    Clock c;
    EXPECT_EQ(c.time->GetClientUTCTimestamp(), 1'700'000'000);
    // The fraction goes from .25 to .99, still the same second; the next .02 carries it over to
    // the following one.
    c.now += 0.74;
    EXPECT_EQ(c.time->GetClientUTCTimestamp(), 1'700'000'000);
    c.now += 0.02;
    EXPECT_EQ(c.time->GetClientUTCTimestamp(), 1'700'000'001);
    EXPECT_EQ(c.time->GetServerUTCTimestamp(), c.time->GetClientUTCTimestamp()) << "no backend reading yet";
    c.now = -1.5;  // before 1970: cut toward zero
    EXPECT_EQ(c.time->GetClientUTCTimestamp(), -1);
    c.now = 3e9;  // past 2038: held at the end of the 32-bit range
    EXPECT_EQ(c.time->GetClientUTCTimestamp(), std::numeric_limits<std::int32_t>::max());
}

TEST(TimeController, TheBackendOffsetFollowsTheDeviceClock) {
    Clock c;
    // The offset is 100 seconds here, so 60 seconds later the backend time reads 160 past the
    // start.
    c.time->SetServerTimestamp(1'700'000'100);
    EXPECT_EQ(c.time->GetServerUTCTimestamp(), 1'700'000'100);
    c.now += 60;
    EXPECT_EQ(c.time->GetServerUTCTimestamp(), 1'700'000'160);
    EXPECT_EQ(c.time->GetClientUTCTimestamp(), 1'700'000'060);
    // A new reading replaces the old offset and may lie behind the device: here it is -1,060
    // seconds.
    c.time->SetServerTimestamp(1'699'999'000);
    EXPECT_EQ(c.time->GetServerUTCTimestamp(), 1'699'999'000);
}

TEST(TimeController, TheRealClockIsTodaysTime) {
    engine::Engine engine;
    // deviceClock is left alone, so this reads the component's default clock.
    auto* time = engine.CreateGameObject("Time")->AddComponent<TimeController>();
    EXPECT_GT(time->GetClientUTCTimestamp(), 1'600'000'000);  // after September 2020
}

}  // namespace
