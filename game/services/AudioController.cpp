/*
 * Plays the game's effects through one UI source and controls overall and music volume. Hits and
 * lasers first pass a time gate, jingles go straight through, and all of them end in PlayOneShot,
 * which skips the sound with a warning when there is no source.
 */
#include "game/services/AudioController.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/tween/Tweens.h"

namespace orbit {

void AudioController::MuteAudio(bool mute) {
    engine::AudioListener::volume = mute ? 0.f : 1.f;
    // At once, for the sounds already playing too, not from the next frame on.
    gameObject()->engine().Extension<engine::AudioSystem>().ApplyListenerVolume();
}

void AudioController::StopMusic() {
    if (!MusicAudioSource) {
        engine::Log::Warning("AudioController: no music source to fade");
        return;
    }
    engine::AudioSource* music = MusicAudioSource;
    // Ends a fade already under way, so two tweens never write the same volume; SetTarget below is
    // what ties the fade to this source.
    gameObject()->engine().tweens().Kill(music);
    // Starts from the current volume and drops fastest at first: from 1.0 it is at 0.25 after one
    // second.
    engine::TweenValue(music->volume, 0.f, kMusicFadeSeconds, [music](float v) { music->volume = v; })
        ->SetTarget(static_cast<const engine::Object*>(music))
        ->SetEase(engine::Ease::OutQuad);
}

bool AudioController::Throttle(double& last, double gap) {
    const double now = gameObject()->engine().time.realtimeSinceStartup;
    if (now - last < gap) return false;
    // A refused sound leaves the time untouched. With a gap of 0.03, hits at 10.00, 10.02 and
    // 10.04 play the first and third.
    last = now;
    return true;
}

void AudioController::PlayBrickHit() {
    if (Throttle(_lastBrickHitTime, kBrickHitGap)) PlayOneShot(AudioBrickHit, 1.f);
}

void AudioController::PlayLaser() {
    if (Throttle(_lastLaserHitTime, kLaserGap)) PlayOneShot(AudioLaser, kLaserVolume);
}

void AudioController::PlayWin() {
    PlayOneShot(AudioWin, kJingleVolume);
}

void AudioController::PlayFail() {
    PlayOneShot(AudioFail, kJingleVolume);
}

void AudioController::PlayOneShot(const engine::AudioClipPtr& clip, float volume) {
    if (!UIAudioSource) {
        engine::Log::Warning("AudioController: no UI sound source; a sound is skipped");
        return;
    }
    UIAudioSource->PlayOneShot(clip, volume);
}

}  // namespace orbit
