/*
 * Plays tweens and callbacks from one clock. Tweens are checked by Accepts, and Place keeps items_
 * sorted by start and stretches duration_ to the latest end. The inherited Advance then calls
 * Apply, which gives each member reached so far its own local time. The sequence owns its members
 * through items_; they point back through a raw parent_, cleared on release or destruction.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/log/Log.h"
#include "engine/tween/TweenLaunch.h"

namespace engine {

namespace {
// Slack for rounding: an item at 1.0 s counts as reached at 0.9999995 s.
constexpr double kTimeEpsilon = 1e-6;
}

// Replaces the base default, OutQuad, under which the timeline would run fast early and slow late.
Sequence::Sequence() : Tween(0) {
    ease_ = Ease::Linear;
}

// A member may outlive the sequence through someone else's TweenPtr; a stale parent_ would send
// the walk in Accepts into freed memory.
Sequence::~Sequence() {
    for (auto& item : items_)
        if (item.tween) item.tween->parent_ = nullptr;
}

SequencePtr Sequence::SetEase(Ease ease) {
    Tween::SetEase(ease);
    return Self();
}
SequencePtr Sequence::SetDelay(float seconds) {
    Tween::SetDelay(seconds);
    return Self();
}
SequencePtr Sequence::SetUpdate(bool ignoreTimeScale) {
    Tween::SetUpdate(ignoreTimeScale);
    return Self();
}
SequencePtr Sequence::OnComplete(std::function<void()> callback) {
    Tween::OnComplete(std::move(callback));
    return Self();
}
SequencePtr Sequence::OnUpdate(std::function<void()> callback) {
    Tween::OnUpdate(std::move(callback));
    return Self();
}
SequencePtr Sequence::SetTarget(const void* target) {
    Tween::SetTarget(target);
    return Self();
}
SequencePtr Sequence::SetTarget(const Object* target) {
    Tween::SetTarget(target);
    return Self();
}
SequencePtr Sequence::LinkTo(const Object* object) {
    Tween::LinkTo(object);
    return Self();
}

// Needs a shared_ptr owner already in place: shared_from_this throws without one, so no chaining
// setter can be called in the constructor.
SequencePtr Sequence::Self() {
    return std::static_pointer_cast<Sequence>(shared_from_this());
}

bool Sequence::Accepts(const TweenPtr& tween) const {
    if (!tween) {
        Log::Error("Sequence: cannot add an empty tween");
        return false;
    }
    if (!IsActive()) {
        Log::Error("Sequence: cannot add to a sequence that has completed or been killed");
        return false;
    }
    // elapsed_ catches a tween still waiting out its delay, whose clock has moved though started_
    // is false.
    if (!tween->IsActive() || tween->nested_ || tween->started_ || tween->elapsed_ > 0) {
        Log::Error("Sequence: a member must be a fresh tween, not one that ran, ended or is in a sequence");
        return false;
    }
    // Starts at this sequence and climbs through its parents. Adding an ancestor would make a loop
    // of owners that never frees and recurses without end.
    for (const Tween* up = this; up; up = up->parent_)
        if (up == tween.get()) {
            Log::Error("Sequence: cannot contain itself");
            return false;
        }
    return true;
}

void Sequence::Place(double start, Item item, double end) {
    if (item.tween) {
        item.tween->nested_ = true;  // the manager lets go of it at its next compaction
        item.tween->parent_ = this;
        // Set for tweens only, so a callback or interval in between does not change where Join
        // places the next one.
        lastTweenStart_ = start;
    }
    item.start = start;
    // upper_bound lands behind equal starts: with starts 0, 1, 1, a new 1 goes to index 3.
    auto at = std::upper_bound(items_.begin(), items_.end(), start,
                               [](double s, const Item& other) { return s < other.start; });
    items_.insert(at, std::move(item));
    if (end > duration_) duration_ = end;
}

SequencePtr Sequence::Append(TweenPtr tween) {
    return InsertAt(duration_, std::move(tween));
}

SequencePtr Sequence::Join(TweenPtr tween) {
    return InsertAt(lastTweenStart_, std::move(tween));
}

SequencePtr Sequence::Insert(float at, TweenPtr tween) {
    if (!std::isfinite(at) || at < 0) {
        Log::Warning("Sequence::Insert: the time must be a finite number of seconds >= 0; using 0");
        at = 0;
    }
    return InsertAt(at, std::move(tween));
}

SequencePtr Sequence::InsertAt(double start, TweenPtr tween) {
    if (!Accepts(tween)) return Self();
    // Must be read before tween is moved from. The delay counts: a 2 s tween with a 0.5 s delay,
    // placed at 1, ends at 3.5.
    const double end = start + tween->fullDuration();
    Item item;
    item.tween = std::move(tween);
    Place(start, std::move(item), end);
    return Self();
}

SequencePtr Sequence::AppendInterval(float seconds) {
    // Adds no item, only length: after 2 s of timeline, an interval of 0.5 makes the next Append
    // start at 2.5.
    if (IsActive() && std::isfinite(seconds) && seconds > 0) duration_ += seconds;
    return Self();
}

SequencePtr Sequence::AppendCallback(std::function<void()> callback) {
    if (!IsActive()) {
        Log::Error("Sequence: cannot add to a sequence that has completed or been killed");
        return Self();
    }
    Item item;
    item.callback = std::move(callback);
    Place(duration_, std::move(item), duration_);
    return Self();
}

void Sequence::Apply(float eased) {
    // The timeline only runs forward: an overshooting ease cannot rewind members.
    const double position = std::clamp(static_cast<double>(eased), 0.0, 1.0) * duration_;
    // By index: a callback may add members, and this keeps what it added in order too.
    for (std::size_t i = 0; i < items_.size() && state_ == State::Playing; ++i) {
        // Items are sorted by start, so none after this one is due either.
        if (items_[i].start > position + kTimeEpsilon) break;
        if (items_[i].tween) {
            // The copy keeps the member alive if its callbacks make items_ reallocate or empty. At
            // position 1.5, a member placed at 1 gets local time 0.5; one that has ended ignores
            // the call.
            TweenPtr member = items_[i].tween;
            member->AdvanceTo(position - items_[i].start);
        } else if (!items_[i].fired) {
            // Marked and moved out before the call: the callback may add items, moving this slot
            // in memory, or complete the sequence, which enters Apply again and must not fire it
            // twice.
            items_[i].fired = true;
            auto callback = std::move(items_[i].callback);
            items_[i].callback = nullptr;
            if (callback) callback();
        }
    }
}

void Sequence::OnKilled() {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].tween) items_[i].tween->Stop();
}

void Sequence::ReleaseResources() {
    Tween::ReleaseResources();
    // Emptied first, so anything that reaches back here while members and captures are destroyed
    // finds no items. Release waits for a member whose own call is still on the stack.
    auto items = std::move(items_);
    items_.clear();
    for (auto& item : items)
        if (item.tween) {
            item.tween->parent_ = nullptr;
            item.tween->Release();
        }
}

// The manager skips nested tweens when it searches, so members are found only through their
// sequence.
void Sequence::CollectTargeted(const void* target, std::vector<TweenPtr>& out) {
    Tween::CollectTargeted(target, out);
    if (!IsActive()) return;
    for (auto& item : items_)
        if (item.tween) item.tween->CollectTargeted(target, out);
}

SequencePtr NewSequence() {
    auto sequence = std::make_shared<Sequence>();
    Start(sequence);
    return sequence;
}

}  // namespace engine
