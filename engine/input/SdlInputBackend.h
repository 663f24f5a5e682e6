#pragma once
// Pointer and text events from SDL: the left mouse button and the first finger of a touch
// screen drive the one pointer (mouse events that SDL makes up from touches are ignored, so a
// tap is not seen twice). Closing the window asks the engine to quit; the window's focus going
// and coming back is reported to the engine (Engine::SetFocus). Pumps SDL's event queue,
// so it is the one place that reads SDL events.
#include <cstdint>

#include "engine/input/InputBackend.h"

namespace engine {

class SdlInputBackend : public InputBackend {
public:
    SdlInputBackend();
    ~SdlInputBackend() override;
    // Holds a start of SDL's event subsystem, given back once.
    SdlInputBackend(const SdlInputBackend&) = delete;
    SdlInputBackend& operator=(const SdlInputBackend&) = delete;
    void Poll(Engine& engine, std::vector<PointerEvent>& pointer, std::string& text,
              std::vector<KeyPress>& keys) override;

private:
    bool fingerDown_ = false;
    std::int64_t finger_ = 0;
    bool ok_ = false;
};

}  // namespace engine
