/*
 * Drives coroutines from start to end. Start wraps a Routine in a shared RoutineTask and runs it
 * to its first wait; the two Run passes bring it back through Resume once the condition stored in
 * the task is met. Finish destroys the coroutine and wakes the tasks joined to it. A resumed
 * routine may start or stop others, so loops use copies or bounded indices, and finished tasks
 * stay in tasks_ until Compact or StopAll drops them.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
thread_local RoutineTask* g_current = nullptr;
thread_local RoutineScheduler* g_currentScheduler = nullptr;
}  // namespace

RoutineTask* RoutineScheduler::Current() {
    return g_current;
}
RoutineScheduler* RoutineScheduler::CurrentScheduler() {
    return g_currentScheduler;
}

RoutineScheduler::~RoutineScheduler() {
    StopAll();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine, std::string name) {
    auto task = std::make_shared<RoutineTask>();
    if (!routine.valid()) {
        task->done = true;
        return RoutineHandle(task);
    }
    task->owner = owner;
    task->ownerless = owner == nullptr;
    task->name = std::move(name);
    task->root = routine.Release();
    task->leaf = task->root;
    task->serial = ++serial_;
    task->self = task;
    // Listed before the first step, so that a StopAll or StopNamed made by that step can find the
    // task.
    tasks_.push_back(task);
    Resume(task);  // the first step runs inside the start call
    return RoutineHandle(task);
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineTask>& task) {
    if (task->done) return;
    if (!task->ownerless && !task->owner) {
        Stop(task);
        return;
    }
    // Resumes nest: a routine can start another, or end and wake its joiners, so the outer values
    // are kept and put back afterwards.
    RoutineTask* previousTask = g_current;
    RoutineScheduler* previousScheduler = g_currentScheduler;
    g_current = task.get();
    g_currentScheduler = this;
    task->wait = WaitKind::None;
    task->running = true;
    task->leaf.resume();
    task->running = false;
    g_current = previousTask;
    g_currentScheduler = previousScheduler;
    // A Stop made during the step has only set stopped, because Finish turns back while running is
    // true; the real ending happens here.
    if (task->done || task->stopped) Finish(task);
}

void RoutineScheduler::Finish(const std::shared_ptr<RoutineTask>& task) {
    if (task->running) return;  // stopped from inside itself: finished when it suspends
    task->done = true;
    task->wait = WaitKind::None;
    task->predicate = nullptr;
    if (task->root) {
        // root is emptied before destroy, since destructors of the coroutine's locals may call
        // back into the scheduler and must not find it again.
        auto root = std::exchange(task->root, {});
        root.destroy();
    }
    dirty_ = true;
    // Routines waiting for this one go on at once, in the order they started.
    auto joiners = std::move(task->joiners);
    task->joiners.clear();
    for (auto& weak : joiners) {
        auto j = weak.lock();
        // A joiner may have been stopped or have moved to a different wait since it registered;
        // only one still waiting for this task goes on.
        if (!j || j->wait != WaitKind::Join || j->joined != task) continue;
        j->joined.reset();
        Resume(j);
    }
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineTask>& task) {
    if (!task || task->done) return;
    task->stopped = true;
    Finish(task);
}

void RoutineScheduler::StopNamed(const Component* owner, const std::string& name) {
    // Works on a copy because Stop can wake joiners that start routines, and growing tasks_ would
    // invalidate the loop.
    auto snapshot = tasks_;
    for (auto& t : snapshot)
        if (!t->done && t->name == name && t->owner.Get() == owner) Stop(t);
}

void RoutineScheduler::StopOwnedBy(const Component* owner) {
    auto snapshot = tasks_;
    // Without the ownerless test, a null owner would also match routines that belong to nobody.
    for (auto& t : snapshot)
        if (!t->done && !t->ownerless && t->owner.Get() == owner) Stop(t);
}

void RoutineScheduler::StopAll() {
    auto snapshot = tasks_;
    for (auto& t : snapshot) Stop(t);
    tasks_.clear();
}

void RoutineScheduler::RunFixedStep() {
    ++fixedSteps_;
    // The count is taken up front, so routines appended during the pass lie beyond it; the second
    // bound covers a StopAll that empties the list midway.
    const std::size_t count = tasks_.size();
    for (std::size_t i = 0; i < count && i < tasks_.size(); ++i) {
        auto& t = tasks_[i];
        if (t->wait == WaitKind::FixedStep && t->wakeFrame <= fixedSteps_) {
            // The copy keeps the task alive and the reference valid if tasks_ reallocates or is
            // cleared during the resume.
            auto keep = t;
            Resume(keep);
        }
    }
    Compact();
}

void RoutineScheduler::RunFrame() {
    const int frame = time_.frameCount;
    const std::size_t count = tasks_.size();
    for (std::size_t i = 0; i < count && i < tasks_.size(); ++i) {
        RoutineTask& t = *tasks_[i];
        bool ready = false;
        switch (t.wait) {
            case WaitKind::NextFrame:
                ready = frame >= t.wakeFrame;
                break;
            case WaitKind::GameSeconds:
                // Both must hold: at frame 10 with wakeFrame 11, a wait whose time has already
                // passed still sits out this frame.
                ready = frame >= t.wakeFrame && time_.time >= t.wakeTime;
                break;
            case WaitKind::RealSeconds:
                ready = frame >= t.wakeFrame && time_.realtimeSinceStartup >= t.wakeTime;
                break;
            case WaitKind::Until:
                // The predicate is not called once the owner is gone, as it may use that owner.
                if (!t.ownerless && !t.owner)
                    ready = true;  // Resume stops it
                else
                    ready = t.predicate && t.predicate();
                break;
            case WaitKind::Join:
                ready = !t.joined || t.joined->done;
                break;
            default:
                break;
        }
        if (ready) {
            auto keep = tasks_[i];
            Resume(keep);
        }
    }
    Compact();
}

void RoutineScheduler::CollectOrphans() {
    auto snapshot = tasks_;
    for (auto& t : snapshot)
        if (!t->done && !t->ownerless && !t->owner) Stop(t);
    Compact();
}

void RoutineScheduler::Compact() {
    if (!dirty_) return;
    dirty_ = false;
    std::erase_if(tasks_, [](const std::shared_ptr<RoutineTask>& t) { return t->done; });
}

std::size_t RoutineScheduler::ActiveCount() const {
    return static_cast<std::size_t>(
        std::count_if(tasks_.begin(), tasks_.end(), [](auto& t) { return !t->done; }));
}

}  // namespace engine
