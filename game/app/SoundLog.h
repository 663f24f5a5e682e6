#pragma once
// A mixer in front of the real one that notes every sound it starts (clip name and real time),
// so a run of the game can be asked how many sounds of each kind started in the last second:
// the hit and laser throttles must hold on the real device too, not only in the headless mixer.
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace orbit {

class SoundLog : public engine::AudioBackend {
public:
    explicit SoundLog(std::unique_ptr<engine::AudioBackend> inner);

    const char* name() const override { return inner_->name(); }
    int Start(const engine::AudioClipPtr& clip, float volume, bool loop) override;
    void SetVolume(int voice, float volume) override { inner_->SetVolume(voice, volume); }
    void Stop(int voice) override { inner_->Stop(voice); }
    bool IsPlaying(int voice) const override { return inner_->IsPlaying(voice); }
    void SetMasterVolume(float volume) override;
    void Update(double realTime) override;
    void Pause(bool paused) override { inner_->Pause(paused); }

    // Sounds started per clip name in the last `seconds` of real time (all when negative).
    std::map<std::string, int> StartedWithin(double seconds) const;
    // Voices this log started that are still sounding.
    int playingCount() const;
    float masterVolume() const { return master_; }
    engine::AudioBackend& inner() { return *inner_; }

private:
    struct Entry {
        std::string clip;
        double realTime;
        int voice;
    };
    std::unique_ptr<engine::AudioBackend> inner_;
    std::deque<Entry> started_;
    double now_ = 0;
    float master_ = 1;
};

}  // namespace orbit
