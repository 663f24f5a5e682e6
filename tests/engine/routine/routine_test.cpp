// Routines: first step inside the start call, waits in game time, real time, frames, physics
// steps and conditions, nested routines, stopping by handle, name and owner death.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

class Host : public Component {};

struct Fixture : ::testing::Test {
    Engine e;
    Host* host = e.CreateGameObject("host")->AddComponent<Host>();
    std::vector<std::string> trace;
};

// The arguments are copied into the coroutine's frame, but done stays a raw pointer, so the flag
// must outlive the last tick that can resume the routine.
Routine WaitGameSeconds(double s, bool* done) {
    co_await Seconds(s);
    *done = true;
}

}  // namespace

TEST_F(Fixture, TheFirstStepRunsInsideTheStartCall) {
    // The lambda captures nothing and gets the trace as an argument, because parameters live in
    // the coroutine's frame while captures would live in the closure.
    auto body = [](std::vector<std::string>* t) -> Routine {
        t->push_back("first");
        co_await NextFrame();
        t->push_back("second");
    };
    host->StartRoutine(body(&trace));
    EXPECT_EQ(trace, (std::vector<std::string>{"first"}));
    e.Tick(0.016);
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "second"}));
}

TEST_F(Fixture, GameSecondsFollowTheTimeScale) {
    e.time.timeScale = 4;
    bool done = false;
    host->StartRoutine(WaitGameSeconds(0.15, &done));
    double real = 0;
    // Each tick adds 0.005 * 4 = 0.02 s of game time, so 0.15 s takes 8 ticks, or 0.04 s of real
    // time. The limit of 1 s keeps a wait that never ends from hanging the test.
    while (!done && real < 1) {
        e.Tick(0.005);
        real += 0.005;
    }
    EXPECT_TRUE(done);
    EXPECT_NEAR(real, 0.04, 0.006) << "0.15 s of game time at scale 4 is about 0.04 s of real time";

    e.time.timeScale = 0;
    done = false;
    host->StartRoutine(WaitGameSeconds(0.01, &done));
    e.Advance(100, 0.016);
    EXPECT_FALSE(done) << "at time scale 0 a game-time wait never ends";
}

TEST_F(Fixture, AWaitOfZeroStillLastsToTheNextFrame) {
    bool done = false;
    host->StartRoutine(WaitGameSeconds(0, &done));
    EXPECT_FALSE(done);
    e.Tick(0.016);
    EXPECT_TRUE(done);
}

TEST_F(Fixture, RealSecondsIgnoreTheTimeScale) {
    e.time.timeScale = 0;
    bool done = false;
    auto body = [](bool* d) -> Routine {
        co_await RealSeconds(0.1);
        *d = true;
    };
    host->StartRoutine(body(&done));
    // Nine frames make 0.09 s, just short of the wait; two more reach 0.11 s, so rounding in the
    // sum of the steps cannot decide the result.
    e.Advance(9, 0.01);
    EXPECT_FALSE(done);
    e.Advance(2, 0.01);
    EXPECT_TRUE(done);
}

TEST_F(Fixture, FixedStepWaitsResumeAfterEachPhysicsStep) {
    int steps = 0;
    auto body = [](int* n) -> Routine {
        for (;;) {
            co_await FixedStep();
            ++*n;
        }
    };
    host->StartRoutine(body(&steps));
    e.time.timeScale = 4;
    e.Tick(0.01);  // four physics steps in one frame
    EXPECT_EQ(steps, 4);
    e.time.timeScale = 0;
    e.Tick(0.01);
    EXPECT_EQ(steps, 4);
}

TEST_F(Fixture, UntilAndNestedRoutines) {
    bool gate = false;
    auto child = [](std::vector<std::string>* t) -> Routine {
        t->push_back("child start");
        co_await NextFrame();
        t->push_back("child end");
    };
    auto parent = [&](std::vector<std::string>* t) -> Routine {
        // The captures are references to locals of the test, which outlive all the ticks below;
        // the condition therefore sees the later change of gate.
        co_await Until([&] { return gate; });
        t->push_back("gate open");
        co_await child(t);
        t->push_back("after child");
    };
    host->StartRoutine(parent(&trace));
    e.Advance(3, 0.016);
    EXPECT_TRUE(trace.empty());
    gate = true;
    // One tick sees the open gate, resumes the parent and runs the child's first step as well; the
    // next one ends the child and resumes the parent with no further frame between.
    e.Tick(0.016);
    EXPECT_EQ(trace, (std::vector<std::string>{"gate open", "child start"}));
    e.Tick(0.016);
    EXPECT_EQ(trace, (std::vector<std::string>{"gate open", "child start", "child end", "after child"}));
}

TEST_F(Fixture, AwaitingAStartedRoutineResumesWhenItEnds) {
    bool childDone = false;
    auto waiter = [](RoutineHandle h, std::vector<std::string>* t) -> Routine {
        co_await h;
        t->push_back("joined");
    };
    RoutineHandle child = host->StartRoutine(WaitGameSeconds(0.05, &childDone));
    host->StartRoutine(waiter(child, &trace));
    // 0.03 s leaves the child waiting; the next three frames bring it to 0.06 s, past its 0.05 s,
    // and the waiter follows within them.
    e.Advance(3, 0.01);
    EXPECT_TRUE(trace.empty());
    e.Advance(3, 0.01);
    EXPECT_TRUE(childDone);
    EXPECT_EQ(trace, (std::vector<std::string>{"joined"}));
}

TEST_F(Fixture, StoppingByHandleClearsItAndEndsTheRoutine) {
    bool done = false;
    RoutineHandle h = host->StartRoutine(WaitGameSeconds(0.05, &done));
    EXPECT_TRUE(h.IsRunning());
    // StopRoutine empties the handle it is given, so a copy is needed to ask afterwards whether
    // the routine itself has ended.
    RoutineHandle copy = h;
    host->StopRoutine(h);
    EXPECT_TRUE(h.empty());
    EXPECT_FALSE(copy.IsRunning());
    e.Advance(10, 0.01);
    EXPECT_FALSE(done);
    RoutineHandle empty;
    host->StopRoutine(empty);  // an empty handle changes nothing
    EXPECT_EQ(e.routines().ActiveCount(), 0u);
}

TEST_F(Fixture, StoppingByNameTouchesOnlyThatName) {
    bool a = false, b = false;
    host->StartRoutine(WaitGameSeconds(0.02, &a), "a");
    host->StartRoutine(WaitGameSeconds(0.02, &b), "b");
    host->StopRoutine("a");
    e.Advance(5, 0.01);
    EXPECT_FALSE(a);
    EXPECT_TRUE(b);
}

TEST_F(Fixture, ADestroyedOwnerStopsItsRoutines) {
    bool done = false;
    // A local of the coroutine lives in its frame, so this destructor runs when the frame is
    // destroyed, even if the body never gets past its wait.
    struct Guard {
        bool* freed;
        ~Guard() { *freed = true; }
    };
    bool freed = false;
    auto body = [](bool* d, bool* f) -> Routine {
        Guard g{f};
        co_await Seconds(0.05);
        *d = true;
    };
    host->StartRoutine(body(&done, &freed));
    e.Destroy(host->gameObject());
    // One frame of 0.01 s is shorter than the 0.05 s wait, so freed can only turn true through the
    // owner's destruction, not by the body finishing.
    e.Tick(0.01);
    EXPECT_TRUE(freed) << "the routine's frame is released with its owner";
    e.Advance(10, 0.01);
    EXPECT_FALSE(done);
    EXPECT_EQ(e.routines().ActiveCount(), 0u);
}

TEST_F(Fixture, ARoutineMayStopItselfAndStartOthers) {
    // Filled only when StartRoutine returns, after the first step has already run; the body's
    // NextFrame before StopRoutine makes sure it holds the handle by then.
    RoutineHandle self;
    auto other = [](std::vector<std::string>* t) -> Routine {
        t->push_back("other starts");
        co_await Seconds(0.02);
        t->push_back("other done");
    };
    auto body = [&](std::vector<std::string>* t) -> Routine {
        t->push_back("run");
        co_await NextFrame();
        host->StartRoutine(other(t));
        host->StopRoutine(self);
        t->push_back("after stop");  // runs on until the next wait
        co_await NextFrame();
        t->push_back("never");
    };
    self = host->StartRoutine(body(&trace));
    e.Advance(10, 0.016);
    EXPECT_EQ(trace, (std::vector<std::string>{"run", "other starts", "after stop", "other done"}))
        << "the routine started by the stopped one runs to its end";
    EXPECT_EQ(e.routines().ActiveCount(), 0u);
}
