/*
 * Simulates playback with a map of voices stamped with their start time. A voice counts as playing
 * while it is in the map; Stop or Update takes it out, but its entry in started_ stays.
 */
#include "engine/audio/NullAudioBackend.h"

namespace engine {

int NullAudioBackend::Start(const AudioClipPtr& clip, float volume, bool loop) {
    if (!clip) return 0;
    // Ids begin at 1, which leaves 0 to mean that nothing started.
    const int id = ++next_;
    voices_[id] = {clip, volume, loop, now_};
    started_.push_back({clip->name, volume, now_, loop});
    return id;
}

void NullAudioBackend::SetVolume(int voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

void NullAudioBackend::Stop(int voice) {
    voices_.erase(voice);
}

bool NullAudioBackend::IsPlaying(int voice) const {
    return voices_.count(voice) > 0;
}

void NullAudioBackend::Update(double realTime) {
    now_ = realTime;
    // A 0.5 s clip started at 2.0 goes at the first Update whose time is 2.5 or later.
    std::erase_if(voices_, [&](const auto& v) {
        return !v.second.loop && now_ - v.second.startedAt >= static_cast<double>(v.second.clip->length());
    });
}

int NullAudioBackend::CountStarted(const std::string& clipName) const {
    int n = 0;
    for (const auto& s : started_)
        if (s.clip == clipName) ++n;
    return n;
}

int NullAudioBackend::playingCount() const {
    return static_cast<int>(voices_.size());
}

float NullAudioBackend::AudibleVolume(int voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.f : it->second.volume * master_;
}

}  // namespace engine
