#pragma once
// Routines: C++20 coroutines that the engine advances on the main thread.
//
//   Routine Blink(Image* img) {
//       for (;;) { img->enabled = !img->enabled; co_await Seconds(0.5f); }
//   }
//   auto handle = component->StartRoutine(Blink(img));
//
// Starting a routine runs it at once, inside the start call, up to its first wait. A routine
// may wait for the next frame, a span of game or real time, the next physics step, a condition,
// or another routine (co_await Child() runs the child inline; co_await handle waits for a
// routine that is already running). A routine is owned by a component and ends with it.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
class RoutineScheduler;
struct RoutineTask;

class Routine {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;  // the routine that awaits this one inline
        RoutineTask* task = nullptr;           // set while running under the scheduler
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

    // co_await on a routine runs it inline as part of the awaiting routine.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const& noexcept { return Awaiter{handle_}; }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// What a suspended routine is waiting for.
enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, FixedStep, Until, Join };

struct RoutineTask {
    Ref<Component> owner;
    bool ownerless = false;
    std::string name;
    Routine::Handle root;
    std::coroutine_handle<> leaf;  // where to resume
    WaitKind wait = WaitKind::None;
    double wakeTime = 0;
    int wakeFrame = 0;
    std::function<bool()> predicate;
    std::shared_ptr<RoutineTask> joined;              // for WaitKind::Join
    std::vector<std::weak_ptr<RoutineTask>> joiners;  // routines waiting for this one
    bool running = false;                             // inside resume right now
    bool done = false;
    bool stopped = false;
    bool inFixedQueue = false;
    std::uint64_t serial = 0;
    std::weak_ptr<RoutineTask> self;
};

// A handle to a started routine: stops it, tells whether it still runs, can be awaited.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineTask> task) : task_(std::move(task)) {}
    bool IsRunning() const { return task_ && !task_->done; }
    bool empty() const { return !task_; }
    explicit operator bool() const { return static_cast<bool>(task_); }
    void Clear() { task_.reset(); }
    const std::shared_ptr<RoutineTask>& task() const { return task_; }
    bool operator==(const RoutineHandle& o) const { return task_ == o.task_; }

    struct Awaiter {
        std::shared_ptr<RoutineTask> target;
        bool await_ready() const noexcept { return !target || target->done; }
        void await_suspend(std::coroutine_handle<> h) const;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const noexcept { return Awaiter{task_}; }

private:
    std::shared_ptr<RoutineTask> task_;
};

// Awaitables. All times are in seconds.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Game time: scaled by the time scale; never ends at scale 0; a wait of 0 lasts to the next frame.
struct Seconds {
    explicit Seconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Real time: ignores the time scale.
struct RealSeconds {
    explicit RealSeconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Resumes right after the next physics step.
struct FixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Checked once a frame after Update; resumes in the first frame the predicate holds.
struct Until {
    explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

}  // namespace engine
