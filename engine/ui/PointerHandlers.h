#pragma once
// What a UI component implements to hear the pointer through the event system. The event
// goes to the first component that handles it on the object under the pointer or above it.
#include "engine/core/Math.h"

namespace engine {

struct PointerEventData {
    Vec2 position;       // screen pixels, bottom-left origin
    Vec2 pressPosition;  // where the press began
    Vec2 delta;          // movement since the last event of this gesture
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& data) = 0;
    virtual void OnDrag(const PointerEventData& data) = 0;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};

// Something that can hold the focus (a text field): told when it loses it.
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;
};

}  // namespace engine
