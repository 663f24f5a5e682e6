/*
 * Plays named clips by keeping one current state and its running time, and passing the clip's
 * apply function a progress from 0 to 1. Play switches state and applies it at once; LateUpdate
 * then advances the time until a non-looping clip ends, which raises onStateFinished and may start
 * the next clip.
 */
#include "engine/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace engine {

void Animator::AddState(const std::string& stateName, AnimationClip clip) {
    states_[stateName] = std::move(clip);
}

void Animator::Play(const std::string& stateName) {
    // Asking for the current state again does not restart it, even once finished; the overload
    // with a time does.
    if (stateName == current_ && states_.count(stateName)) return;
    Play(stateName, 0);
}

void Animator::Play(const std::string& stateName, float normalizedTime) {
    auto it = states_.find(stateName);
    if (it == states_.end()) {
        Log::Error("Animator on '" + gameObject()->name + "' has no state '" + stateName + "'");
        return;
    }
    current_ = stateName;
    time_ = std::max(0.f, normalizedTime) * std::max(it->second.duration, 0.f);
    finished_ = false;
    Apply();
}

float Animator::normalizedTime() const {
    auto it = states_.find(current_);
    if (it == states_.end()) return 0;
    const float d = it->second.duration;
    return d > 0 ? time_ / d : 1.f;
}

void Animator::Start() {
    if (current_.empty() && !defaultState.empty()) Play(defaultState);
}

void Animator::LateUpdate() {
    const Time& t = gameObject()->engine().time;
    Advance((useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime) * speed);
}

void Animator::Advance(float dt) {
    auto it = states_.find(current_);
    if (it == states_.end() || finished_) return;
    time_ += std::max(0.f, dt);
    const AnimationClip& clip = it->second;
    if (!clip.loop && time_ >= clip.duration) {
        // Time past the end is discarded, not carried into the next clip.
        time_ = std::max(clip.duration, 0.f);
        finished_ = true;
        Apply();
        // Copied before the event, since a handler may call Play or AddState and change current_
        // or the clip itself. Replaying the same state clears finished_, which also stops the link
        // below.
        const std::string ended = current_;
        const std::string next = clip.next;
        onStateFinished.Invoke(ended);
        // A handler may have switched state already; otherwise follow the clip's link.
        if (current_ == ended && finished_ && !next.empty()) Play(next, 0);
        return;
    }
    Apply();
}

void Animator::Apply() {
    auto it = states_.find(current_);
    if (it == states_.end() || !it->second.apply) return;
    const AnimationClip& clip = it->second;
    float n = clip.duration > 0 ? time_ / clip.duration : 1.f;
    // Keeps only the part within the current round: 2.25 becomes 0.25.
    if (clip.loop) n -= std::floor(n);
    it->second.apply(*gameObject(), std::clamp(n, 0.f, 1.f));
}

}  // namespace engine
