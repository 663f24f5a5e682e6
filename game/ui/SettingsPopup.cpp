/*
 * Carries out the buttons of the settings popup by passing each on to a controller, the platform's
 * link opener or the device store. Start fetches the controllers and draws the sound icon. A
 * handler whose main controller is still null fetches them again before giving up, so a press can
 * work even if the controllers appeared after Start. Analytics is optional throughout: without it
 * the action still runs and the click goes unreported.
 */
#include "game/ui/SettingsPopup.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/storage/DeviceStore.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Graphic.h"
#include "game/core/ClientSettings.h"
#include "game/core/ControllerManager.h"
#include "game/core/SceneLoadingController.h"
#include "game/core/SceneNames.h"
#include "game/core/tesk/TeskCoroutineController.h"
#include "game/profile/AnalyticsController.h"
#include "game/profile/SettingsController.h"
#include "game/services/AudioController.h"
#include "game/ui/PopupController.h"
#include "platform/links/LinkOpener.h"

namespace orbit {

namespace {
constexpr const char* kSoundOnGlyph = "\xE2\x99\xAB";  // ♫
constexpr const char* kSoundOffGlyph = "\xC3\x97";     // ×
}  // namespace

// Refreshes all the pointers together. With no registry it leaves them as they were, so callers
// check their pointer again afterwards.
void SettingsPopup::TakeControllers() {
    ControllerManager* registry = ControllerManager::Instance();
    if (!registry) return;
    _settingsController = registry->SettingsController;
    _analyticsController = registry->AnalyticsController;
    _audioController = registry->AudioController;
    _popupController = registry->PopupController;
    _userController = registry->UserController;
    _facebookController = registry->FacebookController;
    _networkController = registry->NetworkController;
    _sceneLoadingController = registry->SceneLoadingController;
}

void SettingsPopup::Start() {
    TakeControllers();
    RefreshMuteIcon();
}

// The icon is derived from the controller's state on every call, with no copy kept here. Without a
// settings controller it shows sound on. The image and the glyph are each optional.
void SettingsPopup::RefreshMuteIcon() {
    const bool muted = _settingsController && _settingsController->IsAudioMuted();
    if (MuteImage) MuteImage->sprite = muted ? MuteSprite : UnMuteSprite;
    if (MuteGlyph) MuteGlyph->text = muted ? kSoundOffGlyph : kSoundOnGlyph;
}

void SettingsPopup::OnAudioClicked() {
    if (!_settingsController) TakeControllers();
    if (!_settingsController) {
        engine::Log::Error("SettingsPopup: no settings controller; the sound stays as it is");
        return;
    }
    // Must come before the refresh, which reads the mute state back from the controller.
    _settingsController->MuteAudio();
    RefreshMuteIcon();
    // On the next frame, once the new setting is applied: a player who just unmuted hears it.
    AudioController* audio = _audioController;
    // The delayed call captures this reference and not the popup, so it still works if the popup
    // closes within the frame; if the audio controller is gone by then, the sound is skipped.
    engine::Ref<AudioController> alive(audio);
    TeskCoroutineController::DoAfterGivenTime(0.f, [alive] {
        if (AudioController* a = alive.Get()) a->PlayOneShot(a->AudioOpen);
    });
    if (_analyticsController) _analyticsController->SendClickEvent(kAudioClick);
}

void SettingsPopup::OnSupportClicked() {
    if (!_audioController) TakeControllers();
    if (_audioController) _audioController->PlayOneShot(_audioController->AudioOpen);
    platform::Links().OpenMail(SupportEmailAddress());
    if (_analyticsController) _analyticsController->SendClickEvent(kSupportClick);
}

void SettingsPopup::OnResetButtonClicked() {
    PlayClickButtonAudio();
    engine::KeyValueStore* store = engine::DeviceStore::Get();
    if (!store) {
        engine::Log::Error("SettingsPopup: no device store; nothing was reset");
        return;
    }
    // Clears the whole device store, not just the settings: the rated flag that RateUsPopup keeps
    // there goes too, so that question counts as unanswered again.
    store->DeleteAll();
    // Written at once: the game ends next, and nothing may bring a key back before it does.
    if (!store->Save()) {
        engine::Log::Error("SettingsPopup: the reset could not be stored; the game keeps running");
        return;
    }
    engine::Log::Info("SettingsPopup: every stored key deleted; quitting");
    // Reached only after a successful save, so the game never quits here on a reset that was not
    // stored.
    gameObject()->engine().Quit();
}

void SettingsPopup::OnLevelEditorButtonClicked() {
    if (!_sceneLoadingController) TakeControllers();
    if (!_sceneLoadingController) {
        engine::Log::Error("SettingsPopup: no scene loader; the level editor cannot open");
        return;
    }
    // Runs before the scene opens, so the designer already finds its level number at 0. The check
    // matters because calling an empty std::function throws.
    if (ResetDesignerLevel) ResetDesignerLevel();
    _sceneLoadingController->OpenScene(scenes::kLevelDesigner);
}

void SettingsPopup::OnDevPanelButtonClicked() {
    if (!_popupController) TakeControllers();
    if (_popupController) _popupController->ShowDevPagePopup();
}

void SettingsPopup::OnFeedbackButtonClicked() {
    PlayClickButtonAudio();
    if (!_popupController) TakeControllers();
    if (_popupController) _popupController->ShowSuggestionPopup();
}

void SettingsPopup::OnCloseButtonClicked() {
    PlayClickButtonAudio();
    if (!_popupController) TakeControllers();
    // Left as the last step because closing destroys the popup; no member may be touched after it.
    if (_popupController) _popupController->CloseActivePopup(true, nullptr);
}

}  // namespace orbit
