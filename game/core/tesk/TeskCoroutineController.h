#pragma once
// The process-wide runner of delayed, chained and sequential routines. Routines started here
// belong to the runner, which survives scene changes, so they outlive the scene that asked.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "game/core/tesk/TeskSingleton.h"

namespace orbit {

class TeskCoroutineController : public TeskSingleton<TeskCoroutineController> {
public:
    static const char* TypeName() { return "TeskCoroutineController"; }
    using Action = std::function<void()>;
    using RoutineFactory = std::function<engine::Routine()>;

    static engine::RoutineHandle StartChildCoroutine(engine::Routine routine);
    // Starts the runner's routine registered under that name; an unknown name logs an error.
    static void StartChildCoroutine(const std::string& methodName);
    static void StopChildCoroutine(engine::RoutineHandle& handle);
    static void StopChildCoroutine(const std::string& methodName);

    static void DoAfterGivenTime(float waitTime, Action actionToInvoke);
    static void DoAfterFixedUpdate(Action actionToInvoke);
    static void ProcessChildCoroutine(engine::Routine coroutine, Action actionToInvoke);
    static void ProcessMultipleChildCoroutines(std::vector<engine::Routine> coroutines,
                                               Action actionToInvoke);

    // Names that StartChildCoroutine(string) can find on the runner.
    static void RegisterRoutine(const std::string& methodName, RoutineFactory factory);
    static void Forget() { Dispose(); }

private:
    static inline std::map<std::string, RoutineFactory> _namedRoutines;
};

}  // namespace orbit
