#pragma once
// Runs the engine's tweens: once a frame, after the routines and before LateUpdate, every live
// tween moves on by the frame's scaled or real delta. Callbacks may create and kill tweens
// (their own included) at any time; a tween created during the update first moves on the next.
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

class TweenManager {
public:
    TweenManager() = default;
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Starts running a tween made outside the factories. Returns it, for chaining.
    TweenPtr Add(TweenPtr tween);

    void Update(float scaledDelta, float realDelta);
    // Kills every tween silently (scene teardown, shutdown).
    void Clear();

    // Kills the tweens whose target is target, members of sequences included; with complete,
    // each first jumps to its end and completes. Returns how many were running.
    int Kill(const void* target, bool complete = false);
    bool IsTweening(const void* target) const;
    // Running tweens the manager drives itself (a sequence counts once, with its members).
    int ActiveCount() const;

private:
    void Compact();

    std::vector<TweenPtr> tweens_;
    bool updating_ = false;
};

}  // namespace engine
