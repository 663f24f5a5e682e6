#pragma once
// The device mixer on SDL2_mixer: mono 16-bit at 44.1 kHz, as the clips are made. Every sound
// takes a free channel; when all are busy more are opened, so no sound ever cuts another.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

class SdlMixerBackend : public AudioBackend {
public:
    // Opens the audio device; null (with the reason) when there is none.
    static std::unique_ptr<SdlMixerBackend> Open(std::string* error);
    ~SdlMixerBackend() override;

    const char* name() const override { return "sdl-mixer"; }
    int Start(const AudioClipPtr& clip, float volume, bool loop) override;
    void SetVolume(int voice, float volume) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetMasterVolume(float volume) override;
    void Update(double realTime) override;

    int channelCount() const { return static_cast<int>(owner_.size()); }

private:
    SdlMixerBackend() = default;
    Mix_Chunk* ChunkFor(const AudioClipPtr& clip);
    void ApplyVolume(int channel, float volume);

    struct CachedClip {
        AudioClipPtr clip;  // keeps the samples alive while the mixer reads them
        Mix_Chunk* chunk;
    };
    struct Voice {
        int channel;
        float volume;
    };
    std::map<const AudioClip*, CachedClip> chunks_;
    std::map<int, Voice> voices_;
    std::vector<int> owner_;  // voice on each channel, 0 = none
    float master_ = 1;
    int next_ = 0;
};

}  // namespace engine
