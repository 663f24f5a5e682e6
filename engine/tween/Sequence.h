#pragma once
// A tween made of tweens and callbacks laid on a timeline. Members run in timeline order, so
// a member that starts where another ends captures its start value after the first has landed.
// Killing a sequence stops it where it is; completing it plays every remaining member to its
// end in order. Its own timeline is linear unless SetEase says otherwise (members keep theirs).
//
// Build it before it runs: a member's delay and duration are read when it is added, and a
// member must be a fresh tween (not yet moved, not in another sequence). Members run on the
// sequence's clock, whatever their own SetUpdate says. An empty sequence completes on its
// first update.
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

class Sequence;
using SequencePtr = std::shared_ptr<Sequence>;

class Sequence final : public Tween {
public:
    Sequence();
    ~Sequence() override;

    // The tween setters, returning the sequence so that building it chains on.
    SequencePtr SetEase(Ease ease);
    SequencePtr SetDelay(float seconds);
    SequencePtr SetUpdate(bool ignoreTimeScale);
    SequencePtr OnComplete(std::function<void()> callback);
    SequencePtr OnUpdate(std::function<void()> callback);
    SequencePtr SetTarget(const void* target);
    SequencePtr SetTarget(const Object* target);
    SequencePtr LinkTo(const Object* object);

    // At the end of the timeline.
    SequencePtr Append(TweenPtr tween);
    // Alongside the tween added last (at its start).
    SequencePtr Join(TweenPtr tween);
    // At a time from the sequence's start; the timeline grows if it ends later.
    SequencePtr Insert(float at, TweenPtr tween);
    // A pause at the end of the timeline.
    SequencePtr AppendInterval(float seconds);
    // Called once when the timeline reaches its current end.
    SequencePtr AppendCallback(std::function<void()> callback);

    int memberCount() const { return static_cast<int>(items_.size()); }

private:
    struct Item {
        double start = 0;
        TweenPtr tween;                  // a member, or
        std::function<void()> callback;  // a callback
        bool fired = false;
    };

    void Apply(float eased) override;
    void OnKilled() override;
    void ReleaseResources() override;
    void CollectTargeted(const void* target, std::vector<TweenPtr>& out) override;

    SequencePtr InsertAt(double start, TweenPtr tween);
    bool Accepts(const TweenPtr& tween) const;
    void Place(double start, Item item, double end);
    SequencePtr Self();

    std::vector<Item> items_;  // sorted by start; equal starts keep the order they were added
    double lastTweenStart_ = 0;
};

// A new, empty sequence, running on the current engine's tween manager.
SequencePtr NewSequence();

}  // namespace engine
