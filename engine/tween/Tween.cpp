#include "engine/tween/Tween.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Object.h"
#include "engine/log/Log.h"

namespace engine {

namespace {

// Frame lengths are floats, so sixty frames of 1/60 s may add up a hair short of one second.
// A tween that is this close to its end counts as there.
constexpr double kTimeEpsilon = 1e-6;

double SanitizedSeconds(float seconds, const char* what) {
    if (std::isfinite(seconds) && seconds >= 0) return seconds;
    Log::Warning(std::string("Tween ") + what + " must be a finite number of seconds >= 0; using 0");
    return 0;
}

}  // namespace

Tween::Tween(float duration) : duration_(SanitizedSeconds(duration, "duration")) {}

Tween::~Tween() = default;

TweenPtr Tween::SetEase(Ease ease) {
    ease_ = ease;
    return shared_from_this();
}

TweenPtr Tween::SetDelay(float seconds) {
    delay_ = SanitizedSeconds(seconds, "delay");
    return shared_from_this();
}

TweenPtr Tween::SetUpdate(bool ignoreTimeScale) {
    ignoreTimeScale_ = ignoreTimeScale;
    return shared_from_this();
}

TweenPtr Tween::OnComplete(std::function<void()> callback) {
    if (state_ == State::Playing) onComplete_ = std::move(callback);
    return shared_from_this();
}

TweenPtr Tween::OnUpdate(std::function<void()> callback) {
    if (state_ == State::Playing) ReplaceUpdateCallback(std::move(callback));
    return shared_from_this();
}

TweenPtr Tween::SetTarget(const void* target) {
    target_ = target;
    return shared_from_this();
}

TweenPtr Tween::SetTarget(const Object* target) {
    target_ = target;
    return LinkTo(target);
}

TweenPtr Tween::LinkTo(const Object* object) {
    linked_ = object ? object->Life() : nullptr;
    return shared_from_this();
}

bool Tween::LinkedObjectGone() const {
    return (animated_ && !animated_->alive) || (linked_ && !linked_->alive);
}

bool Tween::IsActive() const {
    return state_ == State::Playing && !LinkedObjectGone();
}

void Tween::Advance(double dt) {
    if (state_ != State::Playing) return;
    if (LinkedObjectGone()) {
        Stop();
        return;
    }
    if (dt > 0) elapsed_ += dt;
    if (elapsed_ + kTimeEpsilon < delay_) return;
    if (!started_) {
        started_ = true;
        OnStart();
    }
    const double run = elapsed_ - delay_;
    const bool done = duration_ <= 0 || run + kTimeEpsilon >= duration_;
    Show(done ? 1.f : Shape(static_cast<float>(run / duration_)));
    if (done && state_ == State::Playing) Finish();
}

void Tween::AdvanceTo(double localTime) {
    if (state_ != State::Playing) return;
    // Starts a member exactly at its slot, even when no time has passed on it yet.
    Advance(localTime > elapsed_ ? localTime - elapsed_ : 0);
}

void Tween::ReplaceUpdateCallback(std::function<void()> callback) {
    // The callback may be the one running right now: keep it alive until the call returns.
    if (busy_ > 0 && !retiredUpdate_) retiredUpdate_ = std::move(onUpdate_);
    onUpdate_ = std::move(callback);
}

void Tween::Show(float eased) {
    ++busy_;
    Apply(eased);
    // Not from inside its own callback: an OnUpdate that completes its tween must not recurse.
    if (busy_ == 1 && onUpdate_ && state_ == State::Playing) onUpdate_();
    --busy_;
    if (busy_ == 0) {
        retiredUpdate_ = nullptr;
        if (releasePending_) {
            releasePending_ = false;
            ReleaseResources();
        }
    }
}

void Tween::Finish() {
    state_ = State::Completed;
    // Moved out first: the callback may kill tweens, clear the manager or drop this one.
    auto callback = std::move(onComplete_);
    onComplete_ = nullptr;
    ReplaceUpdateCallback(nullptr);
    if (callback) callback();
}

void Tween::Complete() {
    if (state_ != State::Playing) return;
    if (LinkedObjectGone()) {
        Stop();
        return;
    }
    if (!started_) {
        started_ = true;
        OnStart();
    }
    if (elapsed_ < fullDuration()) elapsed_ = fullDuration();
    Show(1.f);
    if (state_ == State::Playing) Finish();
}

void Tween::Kill(bool complete) {
    if (complete) Complete();
    Stop();
}

void Tween::Stop() {
    if (state_ != State::Playing) return;
    state_ = State::Killed;
    OnKilled();
}

void Tween::Release() {
    if (busy_ > 0) {
        releasePending_ = true;
        return;
    }
    ReleaseResources();
}

void Tween::ReleaseResources() {
    onComplete_ = nullptr;
    onUpdate_ = nullptr;
}

void Tween::CollectTargeted(const void* target, std::vector<TweenPtr>& out) {
    if (target_ == target && IsActive()) out.push_back(shared_from_this());
}

}  // namespace engine
