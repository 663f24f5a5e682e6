#pragma once
// Runs routines: starts them, resumes them when their waits are over, stops them by handle,
// by name or when their owner dies. One per engine.
#include <memory>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"

namespace engine {

struct Time;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // owner may be null for a routine that belongs to nobody (it runs until it ends).
    RoutineHandle Start(Component* owner, Routine routine, std::string name = {});
    void Stop(const std::shared_ptr<RoutineTask>& task);
    void StopNamed(const Component* owner, const std::string& name);
    void StopOwnedBy(const Component* owner);
    void StopAll();

    // The two places in the frame where waiting routines come back.
    void RunFixedStep();
    void RunFrame();
    // Drops routines whose owner has been destroyed; called after the frame's destroys.
    void CollectOrphans();

    std::size_t ActiveCount() const;

    // The routine being resumed right now (the awaitables register their waits on it).
    static RoutineTask* Current();
    static RoutineScheduler* CurrentScheduler();
    const Time& time() const { return time_; }
    long long fixedStepCount() const { return fixedSteps_; }

private:
    friend struct Routine::promise_type::FinalAwaiter;
    void Resume(const std::shared_ptr<RoutineTask>& task);
    void Finish(const std::shared_ptr<RoutineTask>& task);
    void Compact();

    const Time& time_;
    std::vector<std::shared_ptr<RoutineTask>> tasks_;
    long long fixedSteps_ = 0;
    std::uint64_t serial_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
