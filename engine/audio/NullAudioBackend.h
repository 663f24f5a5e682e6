#pragma once
// The headless mixer: plays nothing, but keeps the clock of every voice (a clip ends after its
// length in real time; a looped one never does) and records each start, so tests can count
// sounds and read the loudness a voice would have now.
#include <map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class NullAudioBackend : public AudioBackend {
public:
    struct Started {
        std::string clip;
        float volume;     // the voice's own volume when it started
        double realTime;  // seconds since start-up
        bool loop;
    };

    const char* name() const override { return "null"; }
    int Start(const AudioClipPtr& clip, float volume, bool loop) override;
    void SetVolume(int voice, float volume) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetMasterVolume(float volume) override { master_ = volume; }
    void Update(double realTime) override;
    void Pause(bool paused) override { paused_ = paused; }
    bool paused() const { return paused_; }

    const std::vector<Started>& started() const { return started_; }
    int CountStarted(const std::string& clipName) const;
    int playingCount() const;
    // What a listener would hear of the voice now: its volume times the master volume, 0 when
    // it is not playing.
    float AudibleVolume(int voice) const;
    float masterVolume() const { return master_; }

private:
    struct Voice {
        AudioClipPtr clip;
        float volume;
        bool loop;
        double startedAt;
    };
    std::map<int, Voice> voices_;
    std::vector<Started> started_;
    double now_ = 0;
    float master_ = 1;
    int next_ = 0;
    bool paused_ = false;
};

}  // namespace engine
