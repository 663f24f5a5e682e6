/*
 * Moves a content rectangle inside a view in three ways: by dragging, by normalized position, and
 * by a step each frame for glide and spring-back. Offset is the shared measure: it says how far
 * the content would lie outside its ends after a given move, and OnDrag, Simulate and OutOfBounds
 * build on it. Position changes go through SetContentPosition, which holds locked axes still and
 * raises onValueChanged. OnBeginDrag records the start of a drag, OnDrag places the content from
 * that start, and Simulate samples the speed meanwhile, so that the glide can begin once OnEndDrag
 * clears dragging_.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

float& At(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float At(const Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// A critically damped spring toward target (the classic smooth-damp step).
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    if ((target - current > 0) == (out > target)) {  // never overshoot
        out = target;
        speed = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}

// Pulling past an end moves the content less and less, never more than one view's length.
float RubberDelta(float overStretch, float viewSize) {
    // With a view of 400, a pull of 100 gives (1 - 1 / 1.1375) * 400, about 48, and the sign of
    // the pull is kept. An empty view returns 0 before the division.
    if (viewSize <= 0) return 0;
    return (1.f - 1.f / (std::fabs(overStretch) * 0.55f / viewSize + 1.f)) * viewSize *
           (overStretch < 0 ? -1.f : 1.f);
}

}  // namespace

RectTransform* ScrollRect::View() const {
    if (viewport) return viewport.Get();
    return transform()->IsRect() ? static_cast<RectTransform*>(transform()) : nullptr;
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    Bounds b;
    if (RectTransform* v = View()) LocalRect(*v, b.min, b.max);
    return b;
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
    Bounds b;
    RectTransform* v = View();
    if (!content || !v) return b;
    Vec2 lo, hi;
    LocalRect(*content, lo, hi);
    // Corners go through world space into the view's space, so the content's scale or rotation
    // counts; the box around all four is the result.
    const Vec3 corners[4] = {
        content->TransformPoint({lo.x, lo.y, 0}), content->TransformPoint({hi.x, lo.y, 0}),
        content->TransformPoint({hi.x, hi.y, 0}), content->TransformPoint({lo.x, hi.y, 0})};
    b.min = b.max = v->InverseTransformPoint(corners[0]).xy();
    for (const Vec3& c : corners) {
        const Vec2 p = v->InverseTransformPoint(c).xy();
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    return b;
}

Vec2 ScrollRect::Offset(Vec2 delta) const {
    Vec2 offset;
    if (movementType == MovementType::Unrestricted || !content) return offset;
    const Bounds view = ViewBounds();
    Bounds c = ContentBounds();
    for (int axis = 0; axis < 2; ++axis) {
        if (!AxisOn(axis)) continue;
        float lo = At(c.min, axis) + At(delta, axis), hi = At(c.max, axis) + At(delta, axis);
        const float viewSize = At(view.max, axis) - At(view.min, axis);
        const float excess = viewSize - (hi - lo);
        if (excess > 0) {
            // Short content behaves as if it filled the view, resting by its pivot.
            const float pivot = At(content->pivot, axis);
            // With a view from 0 to 400 and content from 100 to 400, the excess is 100; a pivot of
            // 1 stretches lo to 0, so the content rests at the top with offset 0.
            lo -= excess * pivot;
            hi += excess * (1 - pivot);
        }
        if (lo > At(view.min, axis))
            At(offset, axis) = At(view.min, axis) - lo;
        else if (hi < At(view.max, axis))
            At(offset, axis) = At(view.max, axis) - hi;
    }
    return offset;
}

Vec2 ScrollRect::OutOfBounds() const {
    return Offset({0, 0});
}

Vec2 ScrollRect::ContentPosition() const {
    return content ? content->localPosition.xy() : Vec2{};
}

void ScrollRect::SetContentPosition(Vec2 p) {
    if (!content) return;
    const Vec2 before = content->localPosition.xy();
    if (!horizontal) p.x = before.x;
    if (!vertical) p.y = before.y;
    if (p == before) return;
    content->localPosition.x = p.x;
    content->localPosition.y = p.y;
    onValueChanged.Invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

// Multiplies the vertical scales from the view up to the nearest canvas, whose scaleFactor ends
// the walk. A product of zero or less becomes 1, since callers divide by it.
float ScrollRect::PixelsPerUnit() const {
    float scale = 1;
    for (const Transform* t = View(); t; t = t->parent()) {
        if (auto* canvas = t->gameObject()->GetComponent<Canvas>()) {
            scale *= canvas->scaleFactor;
            break;
        }
        scale *= t->localScale.y;
    }
    return scale > 0 ? scale : 1;
}

float ScrollRect::NormalizedPosition(int axis) const {
    const Bounds view = ViewBounds(), c = ContentBounds();
    const float viewSize = At(view.max, axis) - At(view.min, axis);
    const float contentSize = At(c.max, axis) - At(c.min, axis);
    // Content no larger than the view has no range to divide by, so the answer is just one end, 0
    // or 1.
    if (contentSize <= viewSize) return At(view.min, axis) > At(c.min, axis) ? 1.f : 0.f;
    return (At(view.min, axis) - At(c.min, axis)) / (contentSize - viewSize);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    if (!content) return;
    const Bounds view = ViewBounds(), c = ContentBounds();
    const float viewSize = At(view.max, axis) - At(view.min, axis);
    const float contentSize = At(c.max, axis) - At(c.min, axis);
    // For a view starting at 0 and 400 long, content of 1000 and a value of 0.25, the content's
    // lower edge goes to -150.
    const float wantedMin = At(view.min, axis) - Clamp01(value) * (contentSize - viewSize);
    Vec2 p = ContentPosition();
    At(p, axis) += wantedMin - At(c.min, axis);
    SetContentPosition(p);
}

void ScrollRect::OnBeginDrag(const PointerEventData& data) {
    dragging_ = true;
    velocity = {};
    pointerStart_ = data.position / PixelsPerUnit();
    contentStart_ = ContentPosition();
}

void ScrollRect::OnDrag(const PointerEventData& data) {
    if (!dragging_) return;
    const Vec2 delta = data.position / PixelsPerUnit() - pointerStart_;
    Vec2 p = contentStart_ + delta;
    const Vec2 offset = Offset(p - ContentPosition());
    // First back to the end exactly; then, for elastic movement, part of the pull is given back:
    // 100 past the end of a 400 view shows as about 48.
    p += offset;
    if (movementType == MovementType::Elastic) {
        const Bounds view = ViewBounds();
        for (int axis = 0; axis < 2; ++axis)
            if (At(offset, axis) != 0)
                At(p, axis) -= RubberDelta(At(offset, axis), At(view.max, axis) - At(view.min, axis));
    }
    SetContentPosition(p);
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity = {};
    // Otherwise the first step after enabling could take a jump made meanwhile for drag speed.
    hasPrevious_ = false;
}

void ScrollRect::LateUpdate() {
    Simulate(gameObject()->engine().time.unscaledDeltaTime);
}

void ScrollRect::Simulate(float dt) {
    if (!content || dt <= 0) return;
    const Vec2 offset = Offset({0, 0});
    Vec2 p = ContentPosition();
    if (!dragging_ && (offset != Vec2{0, 0} || velocity != Vec2{0, 0})) {
        for (int axis = 0; axis < 2; ++axis) {
            if (!AxisOn(axis)) {
                At(velocity, axis) = 0;
                continue;
            }
            if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
                float speed = At(velocity, axis);
                if (std::fabs(At(offset, axis)) < 0.5f) {
                    // Closer than half a unit: settle exactly on the end instead of creeping.
                    At(p, axis) += At(offset, axis);
                    speed = 0;
                } else {
                    // The target is the end itself, current position plus offset; speed carries
                    // over between frames through velocity.
                    At(p, axis) =
                        SmoothDamp(At(p, axis), At(p, axis) + At(offset, axis), speed, elasticity, dt);
                    if (std::fabs(speed) < 1) speed = 0;
                }
                At(velocity, axis) = speed;
            } else if (inertia) {
                // The power makes the loss depend on time, not on frame count: at 0.135, half a
                // second leaves about 0.37 of the speed.
                At(velocity, axis) *= std::pow(decelerationRate, dt);
                if (std::fabs(At(velocity, axis)) < 1) At(velocity, axis) = 0;
                At(p, axis) += At(velocity, axis) * dt;
            } else {
                At(velocity, axis) = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            // Measured from the content's present position, as p has not been written yet; an axis
            // that had to be pushed back loses its speed.
            const Vec2 clamp = Offset(p - ContentPosition());
            p += clamp;
            for (int axis = 0; axis < 2; ++axis)
                if (At(clamp, axis) != 0) At(velocity, axis) = 0;
        }
        SetContentPosition(p);
    }
    p = ContentPosition();
    if (dragging_ && inertia && hasPrevious_) {
        // The glide after a fling keeps the speed of the last moments of the drag.
        const Vec2 now = (p - previous_) / dt;
        // A step of 1/60 s mixes in a sixth of the newest speed, and one of 0.1 s or more takes it
        // whole.
        velocity = Lerp(velocity, now, std::min(1.f, dt * 10));
    }
    // Recorded when not dragging too, so a new drag has a starting point for its speed.
    previous_ = p;
    hasPrevious_ = true;
}

}  // namespace engine
