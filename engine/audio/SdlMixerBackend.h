#pragma once
// The device mixer on SDL2_mixer: mono 16-bit at 44.1 kHz, as the clips are made. Every sound
// takes a free channel; when all are busy more are opened, so no sound ever cuts another.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Handle.h"
#include "engine/core/Result.h"

struct Mix_Chunk;

namespace engine {

class SdlMixerBackend : public AudioBackend {
public:
    // Opens the audio device, or says why there is none.
    static Result<std::unique_ptr<SdlMixerBackend>> Open();
    ~SdlMixerBackend() override;

    const char* name() const override { return "sdl-mixer"; }
    int Start(const AudioClipPtr& clip, float volume, bool loop) override;
    void SetVolume(int voice, float volume) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetMasterVolume(float volume) override;
    void Update(double realTime) override;
    void Pause(bool paused) override;

    int channelCount() const { return static_cast<int>(owner_.size()); }

private:
    // The open device: closed (and the audio subsystem let go) when the mixer goes, after the
    // chunks it played. Made only once the device has opened.
    class Device {
    public:
        Device() = default;
        ~Device();
        Device(const Device&) = delete;
        Device& operator=(const Device&) = delete;
    };
    struct FreeChunk {
        void operator()(Mix_Chunk* chunk) const noexcept;
    };

    SdlMixerBackend() = default;
    Mix_Chunk* ChunkFor(const AudioClipPtr& clip);
    void ApplyVolume(int channel, float volume);

    struct CachedClip {
        AudioClipPtr clip;  // keeps the samples alive while the mixer reads them
        Handle<Mix_Chunk, FreeChunk> chunk;
    };
    Device device_;  // declared before the chunks: the last to go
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
