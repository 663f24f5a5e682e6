#pragma once
// Where sounds are mixed: SDL_mixer on a real device, or the null back end that only records
// what was started. A voice is one playing sound; voices never cut each other.
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // Starts the clip; returns a voice id (> 0), or 0 when nothing could be started.
    virtual int Start(const AudioClipPtr& clip, float volume, bool loop) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    // Multiplies every voice, those already playing included (the listener's volume).
    virtual void SetMasterVolume(float volume) = 0;
    // Called once a frame with the real time since start-up.
    virtual void Update(double realTime) { (void)realTime; }
    // Holds every voice where it is, or lets them go on (the window lost or regained focus).
    virtual void Pause(bool paused) { (void)paused; }
};

}  // namespace engine
