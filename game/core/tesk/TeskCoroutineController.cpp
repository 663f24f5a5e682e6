/*
 * Runs delayed, chained and sequential work on the singleton runner. The static helpers wrap a
 * routine and its follow-up action in one of the local coroutines and start that through
 * StartChildCoroutine(), which obtains the runner from Instance(). Routines can also be registered
 * as factories and then started and stopped by name.
 */
#include "game/core/tesk/TeskCoroutineController.h"

#include <memory>

#include "engine/log/Log.h"

namespace orbit {

namespace {

// The action is taken by value so that the coroutine's own frame keeps it alive during the wait; a
// reference could dangle by then. An empty action just ends the routine.
engine::Routine WaitThenInvoke(double seconds, std::function<void()> action) {
    co_await engine::Seconds(seconds);
    if (action) action();
}

engine::Routine RunThenInvoke(engine::Routine routine, std::function<void()> action) {
    // Started on the runner and awaited, so the inner routine can be stopped on its own.
    engine::RoutineHandle inner = TeskCoroutineController::StartChildCoroutine(std::move(routine));
    co_await inner;
    if (action) action();
}

engine::Routine RunInOrder(std::shared_ptr<std::vector<engine::Routine>> routines,
                           std::function<void()> action) {
    // Each routine is handed to the runner only after the one before it has been awaited, so waits
    // of 1 and 2 seconds put the action about 3 seconds away. With an empty list the action
    // follows without any wait.
    for (auto& r : *routines) {
        engine::RoutineHandle h = TeskCoroutineController::StartChildCoroutine(std::move(r));
        co_await h;
    }
    if (action) action();
}

}  // namespace

engine::RoutineHandle TeskCoroutineController::StartChildCoroutine(engine::Routine routine) {
    return Instance()->StartRoutine(std::move(routine));
}

void TeskCoroutineController::StartChildCoroutine(const std::string& methodName) {
    TeskCoroutineController* runner = Instance();
    auto it = _namedRoutines.find(methodName);
    if (it == _namedRoutines.end()) {
        engine::Log::Error("Coroutine '" + methodName + "' couldn't be started!");
        return;
    }
    // The factory makes a fresh routine for every start. Passing the name along lets
    // StopChildCoroutine(methodName) refer to it later.
    runner->StartRoutine(it->second(), methodName);
}

void TeskCoroutineController::StopChildCoroutine(engine::RoutineHandle& handle) {
    // Returning first means an empty handle never causes a runner to be created.
    if (handle.empty()) return;
    Instance()->StopRoutine(handle);
}

void TeskCoroutineController::StopChildCoroutine(const std::string& methodName) {
    Instance()->StopRoutine(methodName);
}

void TeskCoroutineController::DoAfterGivenTime(float waitTime, Action actionToInvoke) {
    StartChildCoroutine(WaitThenInvoke(waitTime, std::move(actionToInvoke)));
}

void TeskCoroutineController::DoAfterFixedUpdate(Action actionToInvoke) {
    // This is a timed wait of one fixed step's length, for instance 0.02 seconds, and not a hook
    // into the step itself.
    DoAfterGivenTime(engine::GetTime().fixedDeltaTime, std::move(actionToInvoke));
}

void TeskCoroutineController::ProcessChildCoroutine(engine::Routine coroutine, Action actionToInvoke) {
    StartChildCoroutine(RunThenInvoke(std::move(coroutine), std::move(actionToInvoke)));
}

void TeskCoroutineController::ProcessMultipleChildCoroutines(std::vector<engine::Routine> coroutines,
                                                             Action actionToInvoke) {
    auto list = std::make_shared<std::vector<engine::Routine>>(std::move(coroutines));
    StartChildCoroutine(RunInOrder(std::move(list), std::move(actionToInvoke)));
}

void TeskCoroutineController::RegisterRoutine(const std::string& methodName, RoutineFactory factory) {
    // Registering a name again replaces its factory for later starts. The table is static, so the
    // names stay registered when the runner is disposed of.
    _namedRoutines[methodName] = std::move(factory);
}

}  // namespace orbit
