#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"

namespace engine {

AudioSystem::AudioSystem(Engine& engine) : engine_(engine), backend_(std::make_unique<NullAudioBackend>()) {
    engine_.AddSystem(this);
}

AudioSystem::~AudioSystem() {
    engine_.RemoveSystem(this);
}

void AudioSystem::UseBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    appliedMaster_ = -1;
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
    ApplyListenerVolume();
    return backend_->Start(clip, volume, loop);
}

void AudioSystem::OnInput() {
    backend_->Update(engine_.time.realtimeSinceStartup);
    ApplyListenerVolume();
}

}  // namespace engine
