/*
 * Links the engine's clock, focus event and listener volume to whichever back end is installed.
 * OnInput passes on real time and then the volume, while Start forwards to the back end and
 * returns its voice id. The destructor undoes both registrations, because the focus callback
 * captures this.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"

namespace engine {

AudioSystem::AudioSystem(Engine& engine) : engine_(engine), backend_(std::make_unique<NullAudioBackend>()) {
    engine_.AddSystem(this);
    // Sound stops with the game when the window loses the focus, and goes on when it returns.
    focusToken_ = engine_.focusChanged.Subscribe([this](bool) {
        paused_ = engine_.paused();
        backend_->Pause(paused_);
    });
}

AudioSystem::~AudioSystem() {
    engine_.focusChanged.Unsubscribe(focusToken_);
    engine_.RemoveSystem(this);
}

void AudioSystem::UseBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    // -1 lies outside the 0..1 that Effective returns, so the new back end is certain to receive
    // the master volume below.
    appliedMaster_ = -1;
    if (paused_) backend_->Pause(true);
    backend_->Update(engine_.time.realtimeSinceStartup);
    ApplyListenerVolume();
}

void AudioSystem::ApplyListenerVolume() {
    const float master = AudioListener::Effective();
    if (master == appliedMaster_) return;
    appliedMaster_ = master;
    backend_->SetMasterVolume(master);
}

int AudioSystem::Start(const AudioClipPtr& clip, float volume, bool loop) {
    // Picks up a listener change made since the last OnInput before the voice begins.
    ApplyListenerVolume();
    return backend_->Start(clip, volume, loop);
}

void AudioSystem::OnInput() {
    backend_->Update(engine_.time.realtimeSinceStartup);
    ApplyListenerVolume();
}

}  // namespace engine
