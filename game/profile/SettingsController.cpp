/*
 * Keeps the mute setting in step between memory, the device store and the sound. Start loads the
 * record and applies it; MuteAudio flips the value, applies it and saves it. Loading accepts plain
 * JSON and the older enciphered form, while saving writes plain JSON with its marker, so the first
 * toggle converts an old record.
 */
#include "game/profile/SettingsController.h"

#include "game/services/AudioController.h"

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/storage/DeviceStore.h"
#include "engine/storage/KeyValueStore.h"
#include "game/core/ControllerManager.h"
#include "game/profile/EncryptionHelper.h"
#include "game/profile/StoredKeys.h"

namespace orbit {

namespace {

void WarnDefaultSettings(const std::string& what) {
    engine::Log::Warning("Stored settings \"" + std::string(keys::kSettings) + "\" " + what +
                         "; sound stays on");
}

}  // namespace

void SettingsController::Start() {
    if (ControllerManager* registry = ControllerManager::Instance())
        _audioController = registry->AudioController;
    // Loading comes first because ApplyToAudio passes on whatever _settings holds.
    LoadSettings();
    ApplyToAudio();
}

void SettingsController::LoadSettings() {
    // With the defaults set first, each early return below leaves a complete record with the sound
    // on.
    _settings = Settings();
    engine::KeyValueStore* store = engine::DeviceStore::Get();
    if (!store || !store->HasKey(keys::kSettings)) return;  // sound on; written at the first toggle
    std::string text = store->GetString(keys::kSettings);
    // Only the presence of the marker counts; its content is not compared.
    const bool legacy = !store->HasKey(keys::kSettingsHash);
    if (legacy) {
        auto clear = EncryptionHelper::Decrypt(text);
        if (!clear) {
            WarnDefaultSettings(std::string("have no hash marker and the legacy value ") + clear.error());
            return;
        }
        text = std::move(clear).value();
    }
    auto parsed = engine::json::FromJson<Settings>(text);
    if (!parsed) {
        WarnDefaultSettings(std::string(legacy ? "(legacy form) are" : "are") + " not a settings record (" +
                            parsed.error() + ")");
        return;
    }
    // Assigned only after a successful parse, so a damaged record cannot leave half-read values
    // behind.
    _settings = parsed.value();
}

void SettingsController::SaveSettings(bool forceSave) {
    engine::KeyValueStore* store = engine::DeviceStore::Get();
    if (!store) return;
    store->SetString(keys::kSettings, engine::json::ToJson(_settings));
    // The marker has to accompany the text: without it the next load would take the plain JSON for
    // the legacy form and try to decrypt it.
    store->SetString(keys::kSettingsHash, keys::kSettingsHashValue);
    if (forceSave) store->Save();
}

void SettingsController::MuteAudio() {
    _settings.IsAudioMuted = !_settings.IsAudioMuted;
    ApplyToAudio();
    SaveSettings(false);
}

void SettingsController::ApplyToAudio() {
    auto* registry = ControllerManager::Instance();
    if (registry && registry->AudioController)
        registry->AudioController->MuteAudio(_settings.IsAudioMuted);
    else
        LogMissingController("AudioController.MuteAudio");
}

}  // namespace orbit
