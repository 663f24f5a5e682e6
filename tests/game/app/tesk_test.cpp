// The in-house utilities: the routine runner, safe invocation, the singleton base and the
// leveled logger.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/core/tesk/TeskActionExtension.h"
#include "game/core/tesk/TeskCoroutineController.h"
#include "game/core/tesk/TeskLogController.h"

using namespace orbit;
using engine::LogChannel;

namespace {

// Calling this only creates the routine; "start" is recorded when a runner first resumes it. With
// `frames` at 0 it runs to its end without waiting. `name` is taken by value so that the suspended
// routine owns its copy, whereas `trace` must outlive the routine.
engine::Routine Step(std::vector<std::string>* trace, std::string name, int frames) {
    trace->push_back(name + " start");
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
    trace->push_back(name + " end");
}

// The static runner calls are never handed an engine, yet ticking `e` is what moves their routines
// on. Each test gets a fresh engine and an empty trace.
struct RunnerTest : ::testing::Test {
    engine::Engine e;
    std::vector<std::string> trace;
};

}  // namespace

TEST_F(RunnerTest, DoAfterGivenTimeWaitsGameTime) {
    // At four times speed 0.15 s of game time lasts 0.0375 s of real time. Ticks of 0.005 s pass
    // that on the eighth, at 0.04 s; the tolerance allows one tick either way, and the one-second
    // limit ends the loop if the action never comes.
    e.time.timeScale = 4;
    bool called = false;
    TeskCoroutineController::DoAfterGivenTime(0.15f, [&] { called = true; });
    double real = 0;
    while (!called && real < 1) {
        e.Tick(0.005);
        real += 0.005;
    }
    EXPECT_NEAR(real, 0.04, 0.006);
    // An empty action waits and then does nothing.
    TeskCoroutineController::DoAfterGivenTime(0.01f, nullptr);
    // Five ticks cover far more than the 0.01 s wait, so a count of zero shows that the routine
    // with the null action ended instead of lingering.
    e.Advance(5, 0.01);
    EXPECT_EQ(e.routines().ActiveCount(), 0u);
}

TEST_F(RunnerTest, DoAfterFixedUpdateWaitsOnePhysicsStepOfGameTime) {
    e.time.fixedDeltaTime = 0.02f;
    int calls = 0;
    TeskCoroutineController::DoAfterFixedUpdate([&] { ++calls; });
    // The first tick stays below the 0.02 s step. The second brings the total to 0.021 s, slightly
    // past the step, so rounding cannot decide the result.
    e.Tick(0.01);
    EXPECT_EQ(calls, 0);
    e.Tick(0.011);
    EXPECT_EQ(calls, 1);
}

TEST_F(RunnerTest, RoutinesOnTheRunnerSurviveSceneChanges) {
    e.RegisterScene("A", [](engine::Engine&) {});
    e.RegisterScene("B", [](engine::Engine&) {});
    e.LoadSceneImmediate("A");
    bool called = false;
    // The wait begins in scene A and is still pending when B is requested. The ten ticks add up to
    // 0.1 s, enough for both the change of scene and the 0.05 s wait.
    TeskCoroutineController::DoAfterGivenTime(0.05f, [&] { called = true; });
    e.LoadScene("B");
    e.Advance(10, 0.01);
    EXPECT_TRUE(called);
    EXPECT_NE(e.Find("_TeskCoroutineController"), nullptr);
}

TEST_F(RunnerTest, SequentialRunnerRunsEachToItsEndInOrder) {
    bool finished = false;
    std::vector<engine::Routine> list;
    list.push_back(Step(&trace, "a", 2));
    list.push_back(Step(&trace, "b", 0));
    list.push_back(Step(&trace, "c", 1));
    TeskCoroutineController::ProcessMultipleChildCoroutines(std::move(list), [&] { finished = true; });
    // The first routine runs up to its first wait inside the call itself. "b start" is absent
    // although all three routines already exist, because each is resumed only after the one before
    // it has ended.
    EXPECT_EQ(trace, (std::vector<std::string>{"a start"}));
    e.Advance(5, 0.016);
    EXPECT_EQ(trace, (std::vector<std::string>{"a start", "a end", "b start", "b end", "c start", "c end"}));
    EXPECT_TRUE(finished);

    bool emptyDone = false;
    TeskCoroutineController::ProcessMultipleChildCoroutines({}, [&] { emptyDone = true; });
    EXPECT_TRUE(emptyDone) << "an empty list invokes the action inside the call";
}

TEST_F(RunnerTest, ProcessChildCoroutineInvokesAfterTheRoutineEnds) {
    bool after = false;
    TeskCoroutineController::ProcessChildCoroutine(Step(&trace, "x", 2), [&] { after = true; });
    // The routine waits for two frames, so it is still suspended after one tick and the action
    // must not have run yet.
    e.Tick(0.016);
    EXPECT_FALSE(after);
    e.Advance(2, 0.016);
    EXPECT_TRUE(after);
}

TEST_F(RunnerTest, StopByHandleAndByName) {
    engine::RoutineHandle none;
    TeskCoroutineController::StopChildCoroutine(none);  // an empty handle changes nothing
    EXPECT_TRUE(none.empty());

    engine::RoutineHandle h = TeskCoroutineController::StartChildCoroutine(Step(&trace, "h", 3));
    // Stopping also empties the caller's handle. "h start" was recorded during the start call, and
    // five ticks would outlast the three waits, so the missing "h end" comes from the stop.
    TeskCoroutineController::StopChildCoroutine(h);
    EXPECT_TRUE(h.empty());
    e.Advance(5, 0.016);
    EXPECT_EQ(trace, (std::vector<std::string>{"h start"}));

    // A factory is registered rather than a routine, so starting by name can create a new one.
    TeskCoroutineController::RegisterRoutine("Pulse", [this] { return Step(&trace, "pulse", 3); });
    TeskCoroutineController::StartChildCoroutine("Pulse");
    TeskCoroutineController::StopChildCoroutine("Pulse");
    e.Advance(5, 0.016);
    EXPECT_EQ(trace.back(), "pulse start");

    engine::LogCapture log;
    TeskCoroutineController::StartChildCoroutine("Missing");
    EXPECT_TRUE(log.Contains(LogChannel::Error, "Coroutine 'Missing' couldn't be started!"));
}

TEST_F(RunnerTest, ADestroyedSingletonIsRecreatedOnTheNextRead) {
    TeskCoroutineController* first = TeskCoroutineController::Instance();
    EXPECT_EQ(TeskCoroutineController::Instance(), first);
    e.Destroy(first->gameObject());
    // The destruction has taken effect after this tick, so `first` must not be dereferenced any
    // more. The test checks that the second instance is alive instead of comparing addresses,
    // which may be reused.
    e.Tick(0.016);
    TeskCoroutineController* second = TeskCoroutineController::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsAlive());
    EXPECT_EQ(second->gameObject()->name, "_TeskCoroutineController");
    EXPECT_TRUE(second->gameObject()->dontDestroyOnLoad());
}

TEST(TeskActionExtension, SafeInvokeSkipsEmptyCallbacksAndRaisesEvents) {
    std::function<void(int, int)> empty;
    // Calling an empty std::function directly would throw std::bad_function_call.
    TeskActionExtension::SafeInvoke(empty, 1, 2);
    int sum = 0;
    std::function<void(int, int, int, int)> four = [&](int a, int b, int c, int d) { sum = a + b + c + d; };
    TeskActionExtension::SafeInvoke(four, 1, 2, 3, 4);
    EXPECT_EQ(sum, 10);
    engine::Event<int> ev;
    TeskActionExtension::SafeInvoke(ev, 5);
    ev.Subscribe([&](int v) { sum = v; });
    ev.Subscribe([&](int v) { sum += v; });
    // Subscribers run in the order they subscribed: the first sets `sum` to 5 and the second adds
    // 5, giving 10. In reverse order the result would be 5.
    TeskActionExtension::SafeInvoke(ev, 5);
    EXPECT_EQ(sum, 10);
    int value = 3;
    // Chain applies the action to the caller's own object and returns a reference to it, so 3
    // becomes 6 in `value` itself and no copy is involved.
    int& same = TeskActionExtension::Chain(value, [](int& v) { v *= 2; });
    EXPECT_EQ(&same, &value);
    EXPECT_EQ(value, 6);
}

TEST(TeskLogController, PrefixThresholdAndChannels) {
    engine::LogCapture log;
    TeskLogController::IsLoggingEnabled = true;
    // The level given here is both the threshold and the level of messages logged without one:
    // "Init" goes out as a warning, while "quiet" falls below the threshold and is dropped.
    TeskLogController logger(TeskLogLevels::Warning, "LevelController");
    logger.Log("Init");
    logger.Log(TeskLogLevels::Log, "quiet");
    logger.Log(TeskLogLevels::Error, "bad", "");
    logger.Log(TeskLogLevels::Exception, "boom");
    // A threshold of None drops even exceptions when the level is given explicitly. A message
    // without a level still gets through.
    TeskLogController silent(TeskLogLevels::None, "X");
    silent.Log(TeskLogLevels::Exception, "hidden");
    silent.Log("as info");
    // The switch is static, so it silences loggers that already exist and keeps its value after
    // this test.
    TeskLogController::IsLoggingEnabled = false;
    logger.Log(TeskLogLevels::Error, "switched off");

    // Of seven calls, "quiet", "hidden" and "switched off" leave no line. The count is asserted
    // first because the checks below index into the lines.
    ASSERT_EQ(log.lines().size(), 4u);
    EXPECT_EQ(log.lines()[0].channel, LogChannel::Warning);
    EXPECT_EQ(log.lines()[0].text, "[LevelController] -> Init");
    EXPECT_EQ(log.lines()[1].channel, LogChannel::Error);
    EXPECT_EQ(log.lines()[1].text, "bad") << "an empty base prints no prefix";
    EXPECT_EQ(log.lines()[2].channel, LogChannel::Exception);
    EXPECT_EQ(log.lines()[3].channel, LogChannel::Info)
        << "a line sent with None goes to the information log";
    EXPECT_EQ(log.lines()[3].text, "[X] -> as info");
}
