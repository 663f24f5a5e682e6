#pragma once
// A clickable UI object. Clicks reach onClick only while the button, its object and every
// canvas group above it allow interaction.
#include "engine/core/Event.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Button : public Component {
public:
    Event<> onClick;
    bool interactable = true;
    bool WantsUpdate() const override { return false; }

    bool IsInteractable() const;
    // A press and release on the button: what a pointer or a test does. False if ignored.
    bool Click();
    // Held down by the pointer right now (the renderer darkens it a little).
    bool IsPressed() const { return pressed_ && IsInteractable(); }

private:
    friend class EventSystem;
    bool pressed_ = false;
};

}  // namespace engine
