#pragma once
// The player's settings (whether sound is muted): loaded on the first frame, applied to the
// sound, toggled by the settings popup.
#include "engine/core/Component.h"
#include "game/profile/Settings.h"

namespace orbit {

class AudioController;

class SettingsController : public engine::Component {
public:
    void Start() override;

    bool IsAudioMuted() const { return _settings.IsAudioMuted; }
    // Toggles the mute setting, tells the sound and stores the record (no flush).
    void MuteAudio();

    const Settings& GetSettings() const { return _settings; }

private:
    void LoadSettings();
    void SaveSettings(bool forceSave);
    void ApplyToAudio();

    Settings _settings;
    orbit::AudioController* _audioController = nullptr;
};

}  // namespace orbit
