#pragma once
// Turns the pointer into UI events, once a frame right after the input step. On a press it
// finds the topmost UI graphic under the pointer that catches rays (canvases front to back by
// sorting order, then the last in hierarchy order; a canvas group with blocksRaycasts off, or
// faded to alpha 0, lets the pointer through its whole subtree; inactive objects are not
// there). The press goes to the first button (or handler) on that object or above it; a
// release that lands on the same button clicks it, if it is interactable then. A drag past
// `dragThreshold` pixels goes to the first drag handler above the pressed object (a scroll
// view) and cancels the press. A per-engine service: engine.Extension<EventSystem>().
#include <string>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

class Button;
class Component;
class Engine;
class GameObject;
class Input;

class EventSystem : public EngineSystem {
public:
    explicit EventSystem(Engine& engine);
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    float dragThreshold = 10;  // pixels
    bool enabled = true;

    // The topmost UI object under a screen point that catches the pointer, or null.
    GameObject* Raycast(Vec2 pixel) const;
    // Is the pointer over a UI object that catches it right now? (So a tap on a button does
    // not also count as a tap on the game.) Also true while a press that began on UI is held.
    bool IsPointerOverUI() const;
    bool IsPointerOverUI(Vec2 pixel) const { return Raycast(pixel) != nullptr; }
    // Is the pointer over a control a player can see and press (an interactable button, a text
    // field, a scroll view), or holding a press that began on one? A panel, a picture or a
    // fading overlay in front of the game does not count: presses there belong to the game.
    bool IsPointerOverControl() const;

    // Automation: clicks the frontmost active button of that name that a player could press
    // (interactable, not behind a group that lets the pointer through, and with some point of it
    // on screen where nothing in front catches the pointer first). False, logged, if none.
    bool ClickByName(const std::string& objectName);
    // Could a pointer press this button: is it the first button above the topmost UI object
    // at some point of its rectangle on screen?
    bool CanReach(const Button& button) const;

    // The focused text field (or other focusable component), if any.
    Component* selected() const { return selected_.Get(); }
    void SetSelected(Component* component);

    void OnInput() override;

private:
    void PointerDown(Vec2 pixel);
    void PointerHeld(Vec2 pixel);
    void PointerUp(Vec2 pixel);
    // The pressable control a press on `hit` would reach, or null.
    Component* ControlAt(GameObject* hit) const;

    Engine& engine_;
    Input& input_;
    Ref<Button> pressedButton_;
    Ref<Component> clickHandler_;
    Ref<Component> dragHandler_;
    Ref<Component> selected_;
    PointerEventData data_;
    bool pressOnUI_ = false;
    bool pressOnControl_ = false;
    bool dragging_ = false;
};

}  // namespace engine
