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

// A letter key pressed with its modifiers (shortcuts such as Ctrl+Z); `key` is lower case.
struct KeyPress {
    char key = 0;
    bool ctrl = false;
    bool shift = false;

    bool operator==(const KeyPress&) const = default;
};

class InputBackend {
public:
    virtual ~InputBackend() = default;
    // Appends what happened since the last call. Typed text is UTF-8; a backspace arrives as
    // '\b' and the return key as '\n'. Letters pressed with Ctrl also arrive in `keys`.
    virtual void Poll(Engine& engine, std::vector<PointerEvent>& pointer, std::string& text,
                      std::vector<KeyPress>& keys) = 0;
};

}  // namespace engine
