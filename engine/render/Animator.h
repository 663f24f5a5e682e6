#pragma once
// Named animation states played by name. A state is a clip written in code: a length, a loop
// flag and a function that poses the object at a normalized time 0..1. A clip that does not
// loop holds its last pose, or moves on to its `next` state when it names one.
#include <functional>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {

struct AnimationClip {
    float duration = 1;  // seconds
    bool loop = false;
    std::function<void(GameObject&, float)> apply;  // (object, normalized time)
    std::string next;                               // state that follows a finished clip; empty = hold
};

class Animator : public Component {
public:
    std::string defaultState;  // played when the animator starts, if set
    float speed = 1;
    bool useUnscaledTime = false;
    // Raised with the state's name when a clip that does not loop reaches its end.
    Event<const std::string&> onStateFinished;

    void AddState(const std::string& stateName, AnimationClip clip);
    bool HasState(const std::string& stateName) const { return states_.count(stateName) > 0; }
    // Switches to a state and poses its first frame. Playing the state already running
    // carries on; an unknown name is logged and changes nothing.
    void Play(const std::string& stateName);
    // Switches (or restarts) at a chosen normalized time.
    void Play(const std::string& stateName, float normalizedTime);

    const std::string& currentStateName() const { return current_; }
    bool IsInState(const std::string& stateName) const { return current_ == stateName; }
    // Time through the current clip: 0..1 (grows past 1 only for looping clips' laps).
    float normalizedTime() const;
    bool isPlaying() const { return !current_.empty() && !finished_; }

    void Start() override;
    void LateUpdate() override;
    // Moves the current clip on by dt seconds (what LateUpdate does with the frame's delta).
    void Advance(float dt);

private:
    void Apply();

    std::map<std::string, AnimationClip> states_;
    std::string current_;
    float time_ = 0;
    bool finished_ = false;
};

}  // namespace engine
