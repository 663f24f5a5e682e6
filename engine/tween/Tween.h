#pragma once
// One animation over time. A tween waits out its delay, captures where its value starts, then
// moves the value along its easing curve, lands on the end value exactly and calls its
// completion once. It runs on game time (scaled) or on real time, and it can be tied to the
// life of the object it animates: once that object is destroyed the tween dies silently.
//
// Tweens are always held by TweenPtr; the setters chain: TweenScale(t, 1, 0.2f)->SetEase(...).
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/Ease.h"

namespace engine {

class Object;
struct LifeToken;
class Tween;
class Sequence;
class TweenManager;

using TweenPtr = std::shared_ptr<Tween>;

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    TweenPtr SetEase(Ease ease);
    // Seconds to wait (on the tween's own clock) before it starts and captures its start value.
    TweenPtr SetDelay(float seconds);
    // true: real time, unaffected by the time scale (popups animate while the game is paused).
    TweenPtr SetUpdate(bool ignoreTimeScale);
    // Called once, after the end value has been applied.
    TweenPtr OnComplete(std::function<void()> callback);
    // Called after every step that applied a value.
    TweenPtr OnUpdate(std::function<void()> callback);
    // Any address: TweenManager::Kill(target) stops every tween with it.
    TweenPtr SetTarget(const void* target);
    // An engine object as target also links the tween to its life (see LinkTo).
    TweenPtr SetTarget(const Object* target);
    // Dies silently, without touching anything, once this object is destroyed. (A factory
    // tween also always watches the object it animates, whatever is linked here.)
    TweenPtr LinkTo(const Object* object);

    // Stops the tween where it is; with complete, it first jumps to its end and completes.
    void Kill(bool complete = false);
    // Jumps to the end value and calls the completion (if the tween is still running).
    void Complete();
    // Still running: not completed, not killed and its linked object still alive.
    bool IsActive() const;
    bool IsComplete() const { return state_ == State::Completed; }
    // True once the delay is over and the start value has been captured.
    bool HasStarted() const { return started_; }

    Ease ease() const { return ease_; }
    float delay() const { return static_cast<float>(delay_); }
    float duration() const { return static_cast<float>(duration_); }
    bool ignoresTimeScale() const { return ignoreTimeScale_; }
    const void* target() const { return target_; }
    // Seconds this tween has run on its own clock, delay included.
    double elapsed() const { return elapsed_; }

protected:
    explicit Tween(float duration);

    // Captures the start value; called once, when the delay is over.
    virtual void OnStart() {}
    // Shows the value for eased progress (0 at the start, 1 at the end, beyond for overshoots).
    virtual void Apply(float eased) = 0;
    // Maps linear progress to what Apply receives; a shake eases each of its swings instead.
    virtual float Shape(float linear) const { return EvaluateEase(ease_, linear); }
    // The tween stopped without completing (sequences stop their members).
    virtual void OnKilled() {}
    // Drops callbacks and members, which may hold references back to tweens.
    virtual void ReleaseResources();
    double fullDuration() const { return delay_ + duration_; }

private:
    friend class TweenManager;
    friend class Sequence;
    friend TweenPtr Launch(TweenPtr tween, const Object* object);
    enum class State { Playing, Completed, Killed };

    // Moves the tween's clock forward by dt seconds.
    void Advance(double dt);
    // Moves the clock to a time measured from the tween's own beginning (used by sequences).
    void AdvanceTo(double localTime);
    void Show(float eased);
    void ReplaceUpdateCallback(std::function<void()> callback);
    void Finish();
    void Stop();
    bool LinkedObjectGone() const;
    void Release();
    // Adds this tween (and, for a sequence, its members) to out when it runs with target.
    virtual void CollectTargeted(const void* target, std::vector<TweenPtr>& out);

    double duration_ = 0;
    double delay_ = 0;
    double elapsed_ = 0;
    Ease ease_ = Ease::OutQuad;
    State state_ = State::Playing;
    bool started_ = false;
    bool ignoreTimeScale_ = false;
    bool nested_ = false;   // a sequence drives it, not the manager
    bool managed_ = false;  // in the manager's list
    bool releasePending_ = false;
    int busy_ = 0;  // depth of the tween's own calls on the stack
    Sequence* parent_ = nullptr;
    const void* target_ = nullptr;
    std::shared_ptr<LifeToken> animated_;  // the object a factory tween writes to
    std::shared_ptr<LifeToken> linked_;    // LinkTo
    std::function<void()> onComplete_;
    std::function<void()> onUpdate_;
    std::function<void()> retiredUpdate_;  // replaced while it was running
};

}  // namespace engine
