/*
 * Turns the source's clip, volume and mute fields into voices on the audio back end. Play keeps
 * its voice id in main_, PlayOneShot stores ids with their scales in oneShots_, and both start
 * through AudioSystem. Update carries later field changes to those voices, and disabling or
 * destroying the source stops them.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace engine {

namespace {
AudioSystem* SystemOf(const Component& c) {
    if (!c.IsAlive()) return nullptr;
    return &c.gameObject()->engine().Extension<AudioSystem>();
}
}  // namespace

// The scale has no upper limit here, only a floor of 0: volume 0.5 with scale 2 gives 1. Muting
// yields loudness 0 and leaves the voice running.
float AudioSource::Loudness(float scale) const {
    if (mute) return 0;
    return std::clamp(volume, 0.f, 1.f) * std::max(scale, 0.f);
}

void AudioSource::Awake() {
    appliedVolume_ = volume;
    appliedMute_ = mute;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::Play() {
    AudioSystem* audio = SystemOf(*this);
    if (!audio) return;
    if (!clip) {
        Log::Warning("AudioSource on '" + gameObject()->name + "' has no clip to play");
        return;
    }
    // Stop the old voice before its id is overwritten, or this source could no longer reach it.
    if (main_) audio->backend().Stop(main_);
    main_ = audio->Start(clip, Loudness(1), loop);
}

void AudioSource::Stop() {
    AudioSystem* audio = SystemOf(*this);
    if (!audio) return;
    if (main_) audio->backend().Stop(main_);
    main_ = 0;
    for (const Voice& v : oneShots_) audio->backend().Stop(v.id);
    oneShots_.clear();
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    AudioSystem* audio = SystemOf(*this);
    if (!audio || !oneShot) return;
    // Drops the ids of finished voices, so the list does not grow with every one-shot.
    Prune();
    if (const int id = audio->Start(oneShot, Loudness(volumeScale), false))
        oneShots_.push_back({id, volumeScale});
}

bool AudioSource::isPlaying() const {
    AudioSystem* audio = SystemOf(*this);
    return audio && main_ && audio->backend().IsPlaying(main_);
}

int AudioSource::playingOneShots() const {
    AudioSystem* audio = SystemOf(*this);
    if (!audio) return 0;
    return static_cast<int>(std::count_if(oneShots_.begin(), oneShots_.end(),
                                          [&](const Voice& v) { return audio->backend().IsPlaying(v.id); }));
}

void AudioSource::Prune() {
    AudioSystem* audio = SystemOf(*this);
    if (!audio) return;
    std::erase_if(oneShots_, [&](const Voice& v) { return !audio->backend().IsPlaying(v.id); });
    if (main_ && !audio->backend().IsPlaying(main_)) main_ = 0;
}

void AudioSource::Update() {
    if (volume == appliedVolume_ && mute == appliedMute_) return;
    appliedVolume_ = volume;
    appliedMute_ = mute;
    AudioSystem* audio = SystemOf(*this);
    Prune();
    if (main_) audio->backend().SetVolume(main_, Loudness(1));
    // The stored scale is applied afresh: volume going from 1 to 0.5 takes a one-shot of scale 0.6
    // from 0.6 to 0.3.
    for (const Voice& v : oneShots_) audio->backend().SetVolume(v.id, Loudness(v.scale));
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace engine
