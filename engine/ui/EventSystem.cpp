/*
 * Turns the pointer state of each frame into presses, drags, clicks and focus changes on UI
 * components. A press raycasts the canvases and stores the button, click handler and drag handler
 * found at or above the hit object. Holding and releasing work from those stored references, and
 * the release clears them. The release raycasts again, because a click needs both ends of the
 * press to lead to the same component. ClickByName and CanReach use the same raycast to judge
 * whether a real press could land.
 */
#include "engine/ui/EventSystem.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

Vec2 ScreenSize(const Engine& e) {
    return {static_cast<float>(e.screen.width), static_cast<float>(e.screen.height)};
}

// The alpha tested is the product of the canvas groups; the graphic's own colour is not looked at,
// so a transparent graphic can still catch the pointer.
bool CatchesRays(const UiNode& node) {
    if (!node.rect || !node.blocksRaycasts || node.alpha <= 0) return false;
    for (const auto& c : node.object->components())
        if (auto* g = dynamic_cast<const Graphic*>(c.get());
            g && g->raycastTarget && g->enabled() && g->IsAlive())
            return true;
    return false;
}

// The first component of type T on the object or above it, up to its canvas.
template <class T>
T* FindUp(GameObject* object) {
    // A null object skips the loop and gives null. The canvas object's own components are searched
    // before the climb stops there.
    for (Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
        GameObject* go = t->gameObject();
        for (const auto& c : go->components())
            if (auto* found = dynamic_cast<T*>(c.get()); found && c->enabled() && c->IsAlive()) return found;
        if (go->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

}  // namespace

EventSystem::EventSystem(Engine& engine) : engine_(engine), input_(engine.Extension<Input>()) {
    // Made after the input, so it runs after the input step in every frame.
    engine_.AddSystem(this);
}

EventSystem::~EventSystem() {
    engine_.RemoveSystem(this);
}

GameObject* EventSystem::Raycast(Vec2 pixel) const {
    const std::vector<Canvas*> canvases = RootCanvases(engine_);
    const Vec2 screen = ScreenSize(engine_);
    // The list runs back to front, so it is read in reverse and the first canvas with a hit wins.
    // Within a canvas the walk cannot stop early, so each later match overwrites the one before.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        GameObject* hit = nullptr;
        WalkCanvas(**it, screen, [&](const UiNode& node) {
            if (CatchesRays(node) && ContainsScreenPoint(node, pixel)) hit = node.object;  // later = in front
        });
        if (hit) return hit;
    }
    return nullptr;
}

bool EventSystem::IsPointerOverUI() const {
    // Where the press began decides while it is held, even after the pointer slides off the UI.
    if (input_.GetPointer() && pressOnUI_) return true;
    return Raycast(input_.pointerPosition()) != nullptr;
}

Component* EventSystem::ControlAt(GameObject* hit) const {
    if (!hit) return nullptr;
    // A button ends the search even when it is dead: the result is then null, not a scroll view
    // further up.
    if (Button* b = FindUp<Button>(hit))
        return b->IsInteractable() && GroupsAllowInteraction(b->gameObject()) ? b : nullptr;
    if (auto* c = dynamic_cast<Component*>(FindUp<IPointerClickHandler>(hit))) return c;
    if (auto* c = dynamic_cast<Component*>(FindUp<IDragHandler>(hit))) return c;
    if (auto* c = dynamic_cast<Component*>(FindUp<IPointerDownHandler>(hit))) return c;
    return nullptr;
}

bool EventSystem::IsPointerOverControl() const {
    if (input_.GetPointer() && pressOnControl_) return true;
    return ControlAt(Raycast(input_.pointerPosition())) != nullptr;
}

void EventSystem::SetSelected(Component* component) {
    Component* old = selected_.Get();
    if (old == component) return;
    // Stored before the callbacks, so a handler that reads selected() already sees the new focus.
    selected_ = component;
    if (auto* h = dynamic_cast<ISelectHandler*>(old)) h->OnDeselect();
    if (auto* h = dynamic_cast<ISelectHandler*>(component)) h->OnSelect();
}

bool EventSystem::CanReach(const Button& button) const {
    const auto* rect = dynamic_cast<const RectTransform*>(button.transform());
    if (!rect) return false;
    const Vec2 screen = ScreenSize(engine_);
    Vec2 lo, hi;
    if (!ScreenRect(*rect, screen, lo, hi)) return false;
    // The centre first, then a grid over the button: a corner peeking out from under a panel
    // is as pressable for a player as the middle.
    constexpr int kSteps = 4;
    // Pass -1 tests the centre alone; passes 0 to 4 test a 5 by 5 grid at fractions 0.1, 0.3, 0.5,
    // 0.7 and 0.9. On a button 100 pixels wide those columns lie 10, 30, 50, 70 and 90 pixels from
    // its left edge.
    for (int i = -1; i <= kSteps; ++i)
        for (int j = 0; j <= kSteps; ++j) {
            const bool centre = i < 0;
            if (centre && j > 0) break;
            const float fx = centre ? 0.5f : (static_cast<float>(i) + 0.5f) / (kSteps + 1);
            const float fy = centre ? 0.5f : (static_cast<float>(j) + 0.5f) / (kSteps + 1);
            const Vec2 p{lo.x + (hi.x - lo.x) * fx, lo.y + (hi.y - lo.y) * fy};
            if (p.x < 0 || p.y < 0 || p.x > screen.x || p.y > screen.y) continue;
            // Climbing from the hit lets a label or icon inside the button count as the button
            // itself.
            if (FindUp<Button>(Raycast(p)) == &button) return true;
        }
    return false;
}

bool EventSystem::ClickByName(const std::string& objectName) {
    Button* best = nullptr;
    bool foundDead = false;
    const Vec2 screen = ScreenSize(engine_);
    for (Canvas* canvas : RootCanvases(engine_))
        WalkCanvas(*canvas, screen, [&](const UiNode& node) {
            if (node.object->name != objectName) return;
            Button* b = node.object->GetComponent<Button>();
            if (!b) return;
            // Only what a real pointer could press: nothing in front of it catches the press.
            if (b->IsInteractable() && node.blocksRaycasts && node.interactable && CanReach(*b))
                best = b;  // later canvases and later siblings are in front
            else
                foundDead = true;
        });
    if (!best) {
        // A button outside any canvas can still be clicked by automation.
        GameObject* go = engine_.Find(objectName);
        Button* b = go ? go->GetComponent<Button>() : nullptr;
        // The canvas test keeps a button that the walk rejected as covered or locked from being
        // clicked through this fallback.
        if (b && !b->gameObject()->GetComponentInParent<Canvas>() && b->IsInteractable()) best = b;
    }
    if (!best) {
        Log::Warning("ClickByName: no clickable button named '" + objectName + "'" +
                     (foundDead ? " (it exists but cannot be pressed now)" : ""));
        return false;
    }
    return best->Click();
}

void EventSystem::OnInput() {
    if (!enabled) return;
    const Vec2 p = input_.pointerPosition();
    // Down is handled before up, so a tap that starts and ends within one frame still clicks. The
    // frame of the press is not also treated as a hold.
    if (input_.GetPointerDown()) PointerDown(p);
    if (input_.GetPointer() && !input_.GetPointerDown()) PointerHeld(p);
    if (input_.GetPointerUp()) PointerUp(p);
}

void EventSystem::PointerDown(Vec2 pixel) {
    data_ = {pixel, pixel, {0, 0}};
    dragging_ = false;
    GameObject* hit = Raycast(pixel);
    pressOnUI_ = hit != nullptr;
    pressOnControl_ = ControlAt(hit) != nullptr;
    pressedButton_ = FindUp<Button>(hit);
    // A button takes the click ahead of any other click handler, even one nearer to the hit
    // object.
    Component* clicker = pressedButton_.Get();
    if (!clicker) clicker = dynamic_cast<Component*>(FindUp<IPointerClickHandler>(hit));
    clickHandler_ = clicker;
    dragHandler_ = dynamic_cast<Component*>(FindUp<IDragHandler>(hit));
    if (Button* b = pressedButton_.Get()) b->pressed_ = true;
    // Pressing anywhere but on the focused field takes the focus away from it.
    Component* focus = selected_.Get();
    if (focus && (!hit || FindUp<ISelectHandler>(hit) != dynamic_cast<ISelectHandler*>(focus)))
        SetSelected(nullptr);
    // Comes after the focus is cleared, so a handler that selects itself here keeps the focus.
    if (auto* down = FindUp<IPointerDownHandler>(hit)) down->OnPointerDown(data_);
}

void EventSystem::PointerHeld(Vec2 pixel) {
    data_.delta = pixel - data_.position;
    data_.position = pixel;
    auto* drag = dynamic_cast<IDragHandler*>(dragHandler_.Get());
    if (!drag) return;
    if (!dragging_) {
        // Measured from the press, not from the last frame. With a threshold of 10, a move from
        // (100, 100) to (106, 108) is exactly 10 long and starts the drag.
        if ((pixel - data_.pressPosition).Length() < dragThreshold) return;
        dragging_ = true;
        // A drag that is not the pressed object's own gesture cancels the press.
        if (clickHandler_.Get() != dragHandler_.Get()) {
            if (Button* b = pressedButton_.Get()) b->pressed_ = false;
            pressedButton_.Reset();
            clickHandler_.Reset();
        }
        drag->OnBeginDrag(data_);
    }
    // Also runs in the frame the drag begins, but delta holds only that frame's movement, not the
    // whole distance since the press.
    if (data_.delta.SqrLength() > 0) drag->OnDrag(data_);
}

void EventSystem::PointerUp(Vec2 pixel) {
    data_.delta = pixel - data_.position;
    data_.position = pixel;
    if (dragging_) {
        // The last movement is delivered before the drag ends, so the handler finishes at the
        // release point.
        if (auto* drag = dynamic_cast<IDragHandler*>(dragHandler_.Get())) {
            if (data_.delta.SqrLength() > 0) drag->OnDrag(data_);
            drag->OnEndDrag(data_);
        }
    }
    Button* pressed = pressedButton_.Get();
    // Cleared before the click, so listeners of onClick no longer see the button as pressed.
    if (pressed) pressed->pressed_ = false;
    Component* clicker = clickHandler_.Get();
    if (clicker) {
        GameObject* hit = Raycast(pixel);
        // Looks for a button first and a click handler second, the same order as in PointerDown;
        // otherwise the comparison could miss.
        Component* under = FindUp<Button>(hit);
        if (!under) under = dynamic_cast<Component*>(FindUp<IPointerClickHandler>(hit));
        if (under == clicker) {
            if (pressed)
                pressed->Click();
            else if (auto* h = dynamic_cast<IPointerClickHandler*>(clicker))
                h->OnPointerClick(data_);
        }
    }
    // Reached whether or not a click happened, so nothing of this press carries over into the
    // next.
    pressedButton_.Reset();
    clickHandler_.Reset();
    dragHandler_.Reset();
    dragging_ = false;
    pressOnUI_ = false;
    pressOnControl_ = false;
}

}  // namespace engine
