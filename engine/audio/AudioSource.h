#pragma once
// A sound source. PlayOneShot starts a clip that overlaps everything else the source plays
// (starting one never cuts another); Play starts the source's own clip (music, looped when
// `loop` is set), replacing only the previous Play. `volume` scales all of it, at once for
// sounds already playing (a fade is a tween on it), and the listener's volume scales that.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    AudioClipPtr clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;  // plays `clip` when the source is first enabled
    bool mute = false;

    void Play();
    // Stops everything the source is playing, one-shots included.
    void Stop();
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1);

    // The source's own clip (Play) is sounding.
    bool isPlaying() const;
    int playingOneShots() const;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Voice {
        int id;
        float scale;
    };
    float Loudness(float scale) const;
    void Prune();

    int main_ = 0;
    std::vector<Voice> oneShots_;
    float appliedVolume_ = 1;
    bool appliedMute_ = false;
};

}  // namespace engine
