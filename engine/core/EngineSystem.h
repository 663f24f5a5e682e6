#pragma once
// A module that plugs into the frame loop at fixed points: input, the physics step, drawing.
// Physics, input devices and renderers implement it; the engine knows them only through this.
namespace engine {

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void OnInput() {}
    // One physics step of dt game seconds, contacts dispatched after it.
    virtual void OnFixedStep(float dt) { (void)dt; }
    virtual void OnRender() {}
};

}  // namespace engine
