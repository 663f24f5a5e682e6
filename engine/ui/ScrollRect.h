#pragma once
// A scroll view: content larger than its viewport, dragged by the pointer, gliding on after a
// fling (inertia) and springing back when pulled past its ends (elastic), or held inside them
// (clamped). Works in the viewport's units; runs on real time so a paused game still scrolls.
// The normalized position is 0 at the bottom (or left) end and 1 at the top (or right).
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component, public IDragHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    // Held across frames: read as empty once their objects are destroyed.
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // empty = this object's rectangle
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds the spring takes, roughly
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of speed kept after one second
    Vec2 velocity;                    // viewport units a second
    Event<Vec2> onValueChanged;       // normalized position

    float verticalNormalizedPosition() const { return NormalizedPosition(1); }
    float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    bool isDragging() const { return dragging_; }
    void StopMovement() { velocity = {}; }

    // How far the content must move to sit inside its bounds (0 when it does).
    Vec2 OutOfBounds() const;

    void LateUpdate() override;
    void OnDisable() override;
    // One step of the glide and the spring, dt seconds (what LateUpdate does each frame).
    void Simulate(float dt);

    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;

private:
    struct Bounds {
        Vec2 min, max;
    };
    RectTransform* View() const;
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;   // in the viewport's coordinates
    Vec2 Offset(Vec2 delta) const;  // out-of-bounds offset if the content moved by delta
    Vec2 ContentPosition() const;
    void SetContentPosition(Vec2 p);
    float PixelsPerUnit() const;
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(float value, int axis);
    bool AxisOn(int axis) const { return axis == 0 ? horizontal : vertical; }

    bool dragging_ = false;
    Vec2 pointerStart_;  // viewport units
    Vec2 contentStart_;
    Vec2 previous_;
    bool hasPrevious_ = false;
};

}  // namespace engine
