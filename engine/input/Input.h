#pragma once
// The pointer as the game sees it in a frame: pressed this frame, held, released this frame,
// and where, in screen pixels from the BOTTOM-LEFT corner of the screen (y up). The mouse's
// left button and the first finger of a touch screen are the same pointer.
//
// Events are applied at the start of a frame (the engine's input step), in order, up to and
// including the first press or release; the rest wait for the next frame. So a press and a
// release that arrive together (a quick tap, or Press then Release in a test) show as a press
// in one frame and a release in the next, no edge is missed, and a press is seen where it
// happened. Scripted calls (Press, Move, Release, TypeText) are
// queued the same way and take effect at the next frame's input step.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/input/InputBackend.h"

namespace engine {

class Camera;
class Engine;

class Input : public EngineSystem {
public:
    explicit Input(Engine& engine);
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Events from a device (the SDL window); without one only scripted input arrives.
    void UseBackend(std::unique_ptr<InputBackend> backend);

    bool GetPointerDown() const { return down_; }
    bool GetPointer() const { return held_; }
    bool GetPointerUp() const { return up_; }
    Vec2 pointerPosition() const { return position_; }
    // Movement of the pointer during this frame's input step.
    Vec2 pointerDelta() const { return delta_; }
    // Text typed this frame ('\b' = backspace, '\n' = return).
    const std::string& typedText() const { return typed_; }
    // Letter shortcuts pressed this frame (Ctrl+Z...).
    const std::vector<KeyPress>& keysPressed() const { return keys_; }
    bool GetKeyDown(KeyPress chord) const;

    // Scripted input for tests and automation.
    void Press(float x, float y);
    void Move(float x, float y);
    void Release(float x, float y);
    void TypeText(const std::string& utf8);
    void PressKey(KeyPress chord);
    // Drops queued events and lets go of the pointer at once (scene resets in tests).
    void Reset();

    // The point of the board plane (z = 0) under a screen pixel.
    static Vec3 ScreenToWorld(const Camera& camera, Vec2 pixel);

    void OnInput() override;

private:
    Engine& engine_;
    std::unique_ptr<InputBackend> backend_;
    std::deque<PointerEvent> queue_;
    std::vector<PointerEvent> polled_;
    std::string pendingText_, polledText_, typed_;
    std::vector<KeyPress> pendingKeys_, keys_;
    Vec2 position_;
    Vec2 delta_;
    bool down_ = false, held_ = false, up_ = false;
};

}  // namespace engine
