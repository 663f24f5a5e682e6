/*
 * Connects coroutine suspension to the scheduler's tasks. Each timed, stepped, conditional or join
 * wait records in the current task where to resume and what to wait for, then suspends. Awaiting a
 * Routine directly instead transfers control to the child, whose end transfers it back to the
 * parent, all within the same task.
 */
#include <cstdio>

#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {

namespace {
RoutineTask* RequireTask() {
    RoutineTask* task = RoutineScheduler::Current();
    if (!task) {
        // Awaiting outside a started routine would leave the coroutine dangling for ever.
        std::fprintf(stderr, "routine awaited outside a running routine\n");
        std::terminate();
    }
    return task;
}
}  // namespace

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    // A child returns straight to its parent; only a routine without one marks the task done.
    if (auto next = h.promise().continuation) return next;
    if (RoutineTask* task = RoutineScheduler::Current()) {
        task->done = true;
        task->wait = WaitKind::None;
    }
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrowing recovers the exception's type for the log. It goes no further: the routine
        // ends normally and an awaiting parent carries on.
        throw;
    } catch (const std::exception& e) {
        Log::Exception(std::string("routine failed: ") + e.what());
    } catch (...) {
        Log::Exception("routine failed with an unknown exception");
    }
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(std::coroutine_handle<> parent) noexcept {
    // Must be set before the child runs, since its final suspend reads it to find the way back.
    child.promise().continuation = parent;
    return child;
}

void RoutineHandle::Awaiter::await_suspend(std::coroutine_handle<> h) const {
    RoutineTask* task = RequireTask();
    // The innermost suspended coroutine, which may be a nested child rather than the task's root.
    task->leaf = h;
    task->wait = WaitKind::Join;
    task->joined = target;
    // The scheduler owns every task, so a shared_ptr to the awaiting one is always there.
    target->joiners.push_back(task->self);
}

void NextFrame::await_suspend(std::coroutine_handle<> h) const {
    RoutineTask* task = RequireTask();
    task->leaf = h;
    task->wait = WaitKind::NextFrame;
    // Suspended in frame 10, it gets wake frame 11.
    task->wakeFrame = RoutineScheduler::CurrentScheduler()->time().frameCount + 1;
}

void Seconds::await_suspend(std::coroutine_handle<> h) const {
    RoutineTask* task = RequireTask();
    const Time& t = RoutineScheduler::CurrentScheduler()->time();
    task->leaf = h;
    task->wait = WaitKind::GameSeconds;
    task->wakeTime = t.time + seconds;
    // Keeps a wait of zero seconds from ending within the current frame.
    task->wakeFrame = t.frameCount + 1;
}

void RealSeconds::await_suspend(std::coroutine_handle<> h) const {
    RoutineTask* task = RequireTask();
    const Time& t = RoutineScheduler::CurrentScheduler()->time();
    task->leaf = h;
    task->wait = WaitKind::RealSeconds;
    task->wakeTime = t.realtimeSinceStartup + seconds;
    task->wakeFrame = t.frameCount + 1;
}

void FixedStep::await_suspend(std::coroutine_handle<> h) const {
    RoutineTask* task = RequireTask();
    task->leaf = h;
    task->wait = WaitKind::FixedStep;
    // Counts physics steps here, not rendered frames.
    task->wakeFrame = static_cast<int>(RoutineScheduler::CurrentScheduler()->fixedStepCount() + 1);
}

void Until::await_suspend(std::coroutine_handle<> h) const {
    RoutineTask* task = RequireTask();
    task->leaf = h;
    task->wait = WaitKind::Until;
    // Reached only after await_ready found the predicate false; the task keeps its own copy for
    // later checks.
    task->predicate = predicate;
}

}  // namespace engine
