#pragma once
// Where pointer and typed-text events come from: the SDL window, or nothing (headless, where
// tests and automation script the pointer through Input).
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Engine;

struct PointerEvent {
    enum class Kind { Move, Down, Up };
    Kind kind = Kind::Move;
    Vec2 position;  // screen pixels from the bottom-left corner
};

class InputBackend {
public:
    virtual ~InputBackend() = default;
    // Appends what happened since the last call. Typed text is UTF-8; a backspace arrives as
    // '\b' and the return key as '\n'.
    virtual void Poll(Engine& engine, std::vector<PointerEvent>& pointer, std::string& text) = 0;
};

}  // namespace engine
