#pragma once
// The engine's sound service: owns the mixer back end (the null one until UseBackend puts a
// device in), keeps the listener volume applied to every voice, and moves the back end's
// clock on once a frame. engine.Extension<AudioSystem>().
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Event.h"

namespace engine {

class Engine;

class AudioSystem : public EngineSystem {
public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    void UseBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }

    // Starts a voice with the listener's current volume in force.
    int Start(const AudioClipPtr& clip, float volume, bool loop);
    void ApplyListenerVolume();

    void OnInput() override;
    bool paused() const { return paused_; }

private:
    Engine& engine_;
    std::unique_ptr<AudioBackend> backend_;
    float appliedMaster_ = -1;
    bool paused_ = false;
    EventToken focusToken_ = 0;
};

}  // namespace engine
