#pragma once
// The game's few sounds on the registry, so the same sources serve every scene: ball hits on
// bricks, laser shots, the win and fail jingles, the click of every button, and the menu's
// fade-out of the music. All clips play as overlapping one-shots on the UI source.
//
// Hit and laser sounds are throttled on real time (the game's time scale does not matter): a
// stream of balls starts at most one hit sound per 0.03 s and one laser sound per 0.05 s.
#include <limits>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {
class AudioSource;
}

namespace orbit {

class AudioController : public engine::Component {
public:
    static constexpr double kBrickHitGap = 0.03;
    static constexpr double kLaserGap = 0.05;
    static constexpr float kLaserVolume = 0.15f;
    static constexpr float kJingleVolume = 0.5f;
    static constexpr float kMusicFadeSeconds = 2.f;

    // Scene configuration of the registry object.
    engine::AudioClipPtr AudioBrickHit;
    engine::AudioClipPtr AudioBrickExplode;  // assigned, not played: explosions are silent
    engine::AudioClipPtr AudioLaser;
    engine::AudioClipPtr AudioFail;
    engine::AudioClipPtr AudioWin;
    engine::AudioClipPtr AudioOpen;
    engine::AudioSource* UIAudioSource = nullptr;
    engine::AudioSource* BallAudioSource = nullptr;  // not used
    engine::AudioSource* MusicAudioSource = nullptr;

    // Every source, music included, through the listener's volume: 0 or 1.
    void MuteAudio(bool mute);
    // Fades the music to silence over 2 s of game time; nothing raises it again.
    void StopMusic();
    void PlayBrickHit();
    void PlayLaser();
    void PlayBrickExplode() {}
    void PlayWin();
    void PlayFail();
    void PlayOneShot(const engine::AudioClipPtr& clip) { PlayOneShot(clip, 1.f); }
    void PlayOneShot(const engine::AudioClipPtr& clip, float volume);

private:
    // True (and the time kept) when at least `gap` real seconds have passed since `last`.
    bool Throttle(double& last, double gap);

    // Real seconds since start-up when the last sound of each kind started; the first one
    // always plays.
    double _lastBrickHitTime = -std::numeric_limits<double>::infinity();
    double _lastLaserHitTime = -std::numeric_limits<double>::infinity();
};

}  // namespace orbit
