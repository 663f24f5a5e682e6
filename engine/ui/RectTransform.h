#pragma once
// The transform of a UI object: a rectangle placed by anchors relative to its parent's
// rectangle, with a pivot, a size and an anchored position (canvas units).
#include "engine/core/Transform.h"

namespace engine {

class RectTransform : public Transform {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};

    bool IsRect() const override { return true; }
    bool WantsUpdate() const override { return false; }

    Vec2 anchoredPosition() const { return localPosition.xy() - AnchorReference(); }
    void SetAnchoredPosition(Vec2 p) {
        const Vec2 ref = AnchorReference();
        localPosition.x = ref.x + p.x;
        localPosition.y = ref.y + p.y;
    }
    // Full size of the rectangle: stretched anchors add a share of the parent's size.
    Vec2 size() const {
        const Vec2 ps = ParentSize();
        return {ps.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
                ps.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    }
    void SetSizeWithCurrentAnchors(Vec2 s) {
        const Vec2 ps = ParentSize();
        sizeDelta = {s.x - ps.x * (anchorMax.x - anchorMin.x), s.y - ps.y * (anchorMax.y - anchorMin.y)};
    }
    void Stretch() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
        SetAnchoredPosition({0, 0});
    }

    const RectTransform* parentRect() const {
        return parent() && parent()->IsRect() ? static_cast<const RectTransform*>(parent()) : nullptr;
    }

private:
    Vec2 ParentSize() const {
        const RectTransform* p = parentRect();
        return p ? p->size() : Vec2{0, 0};
    }
    // Where the anchors point, in the parent's local space (which is centred on its pivot).
    Vec2 AnchorReference() const {
        const RectTransform* p = parentRect();
        if (!p) return {0, 0};
        const Vec2 ps = p->size();
        const Vec2 a{(anchorMin.x + anchorMax.x) * 0.5f, (anchorMin.y + anchorMax.y) * 0.5f};
        return {ps.x * (a.x - p->pivot.x), ps.y * (a.y - p->pivot.y)};
    }
};

}  // namespace engine
