#include "engine/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int kInitialChannels = 32;
constexpr int kMostChannels = 256;
}  // namespace

void SdlMixerBackend::FreeChunk::operator()(Mix_Chunk* chunk) const noexcept {
    Mix_FreeChunk(chunk);
}

SdlMixerBackend::Device::~Device() {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Result<std::unique_ptr<SdlMixerBackend>> SdlMixerBackend::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Fail(std::string("no audio: ") + SDL_GetError());
    // Asking for exactly the clips' format; SDL converts for the device behind the scenes.
    if (Mix_OpenAudioDevice(AudioClip::kSampleRate, AUDIO_S16SYS, 1, 1024, nullptr, 0) != 0) {
        std::string why = std::string("the audio device did not open: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return Fail(why);
    }
    std::unique_ptr<SdlMixerBackend> backend(new SdlMixerBackend());
    backend->owner_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kInitialChannels)), 0);
    return backend;
}

SdlMixerBackend::~SdlMixerBackend() {
    // Silence first: a chunk must not be freed while a channel still reads it.
    Mix_HaltChannel(-1);
}

Mix_Chunk* SdlMixerBackend::ChunkFor(const AudioClipPtr& clip) {
    auto it = chunks_.find(clip.get());
    if (it != chunks_.end()) return it->second.chunk.get();
    if (clip->samples.empty()) return nullptr;
    // The chunk reads the clip's own samples; the cache holds the clip so they stay put.
    auto* bytes = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(clip->samples.data()));
    Mix_Chunk* chunk =
        Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(clip->samples.size() * sizeof(std::int16_t)));
    if (chunk) chunks_[clip.get()] = CachedClip{clip, Handle<Mix_Chunk, FreeChunk>(chunk)};
    return chunk;
}

void SdlMixerBackend::ApplyVolume(int channel, float volume) {
    const float v = std::clamp(volume * master_, 0.f, 1.f);
    Mix_Volume(channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

int SdlMixerBackend::Start(const AudioClipPtr& clip, float volume, bool loop) {
    if (!clip) return 0;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return 0;
    // Set the volume on the channel before the sound starts, so no loud first samples slip out.
    int channel = -1;
    for (std::size_t c = 0; c < owner_.size(); ++c)
        if (!Mix_Playing(static_cast<int>(c))) {
            channel = static_cast<int>(c);
            break;
        }
    if (channel < 0 && static_cast<int>(owner_.size()) < kMostChannels) {
        const int before = static_cast<int>(owner_.size());
        owner_.assign(static_cast<std::size_t>(Mix_AllocateChannels(std::min(kMostChannels, before * 2))), 0);
        for (auto& [id, voice] : voices_) owner_[static_cast<std::size_t>(voice.channel)] = id;
        channel = before;
    }
    if (channel < 0) return 0;  // hundreds of sounds at once: this one is dropped
    ApplyVolume(channel, volume);
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return 0;
    const int id = ++next_;
    if (const int previous = owner_[static_cast<std::size_t>(channel)]) voices_.erase(previous);
    owner_[static_cast<std::size_t>(channel)] = id;
    voices_[id] = {channel, volume};
    return id;
}

void SdlMixerBackend::SetVolume(int voice, float volume) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.volume = volume;
    ApplyVolume(it->second.channel, volume);
}

void SdlMixerBackend::Stop(int voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Mix_HaltChannel(it->second.channel);
    owner_[static_cast<std::size_t>(it->second.channel)] = 0;
    voices_.erase(it);
}

bool SdlMixerBackend::IsPlaying(int voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && owner_[static_cast<std::size_t>(it->second.channel)] == voice &&
           Mix_Playing(it->second.channel);
}

void SdlMixerBackend::SetMasterVolume(float volume) {
    master_ = volume;
    for (auto& [id, voice] : voices_) ApplyVolume(voice.channel, voice.volume);
}

void SdlMixerBackend::Update(double) {
    std::erase_if(voices_, [&](const auto& v) {
        if (Mix_Playing(v.second.channel)) return false;
        owner_[static_cast<std::size_t>(v.second.channel)] = 0;
        return true;
    });
    // Clips nobody else holds any more, and that no channel plays, are let go.
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        bool inUse = it->second.clip.use_count() > 1;
        for (std::size_t c = 0; !inUse && c < owner_.size(); ++c)
            inUse = owner_[c] != 0 && Mix_GetChunk(static_cast<int>(c)) == it->second.chunk.get();
        if (inUse)
            ++it;
        else
            it = chunks_.erase(it);
    }
}

}  // namespace engine

namespace engine {

void SdlMixerBackend::Pause(bool paused) {
    // Every channel at once (-1): music and effects alike hold and resume where they were.
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace engine
