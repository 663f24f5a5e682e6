// The service controllers of the registry: sound, advertising, notifications.
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "game/core/ControllerManager.h"
#include "game/scenes/RegistryParts.h"
#include "game/services/AdServiceBinding.h"
#include "game/services/AdvertisementController.h"
#include "game/services/AudioController.h"
#include "game/services/GameSounds.h"
#include "game/services/NotificationController.h"
#include "platform/ads/SandboxAdMediation.h"

namespace orbit {

namespace {

engine::AudioSource* AddSource(engine::Engine& e, const char* name, engine::GameObject& registryObject) {
    return e.CreateGameObject(name, registryObject.transform())->AddComponent<engine::AudioSource>();
}

// Three sources on the registry serve every scene; the clips are made once, here.
void AddAudio(engine::Engine& e, engine::GameObject& registryObject, ControllerManager& registry) {
    auto* audio = registryObject.AddComponent<orbit::AudioController>();
    const GameSounds sounds = SynthesiseGameSounds();
    audio->AudioBrickHit = sounds.brickHit;
    audio->AudioBrickExplode = sounds.brickExplode;
    audio->AudioLaser = sounds.laser;
    audio->AudioFail = sounds.fail;
    audio->AudioWin = sounds.win;
    audio->AudioOpen = sounds.open;
    audio->UIAudioSource = AddSource(e, "UIAudioSource", registryObject);
    audio->BallAudioSource = AddSource(e, "BallAudioSource", registryObject);
    audio->MusicAudioSource = AddSource(e, "MusicAudioSource", registryObject);
    // The music sounds from the loading screen on, until the menu fades it out.
    audio->MusicAudioSource->clip = sounds.music;
    audio->MusicAudioSource->loop = true;
    audio->MusicAudioSource->volume = 0.6f;
    audio->MusicAudioSource->playOnAwake = true;
    registry.AudioController = audio;
}

// The ad service runs next to its controller on the registry, so both live exactly as long.
void AddAdvertising(engine::GameObject& registryObject, ControllerManager& registry) {
    auto* service = registryObject.AddComponent<platform::SandboxAdMediation>();
    auto* controller = registryObject.AddComponent<orbit::AdvertisementController>();
    StartAdService(*service, *controller, DefaultAdSettings());
    registry.AdvertisementController = controller;
}

}  // namespace

void AddServiceControllers(engine::Engine& e, engine::GameObject& registryObject,
                           ControllerManager& registry) {
    AddAudio(e, registryObject, registry);
    AddAdvertising(registryObject, registry);
    registry.NotificationController = registryObject.AddComponent<orbit::NotificationController>();
}

}  // namespace orbit
