#pragma once
// Where UI objects land on the screen. A root canvas (one with no canvas above it) covers the
// whole screen: its scaler picks the scale factor, its rectangle is sized to screen / scale,
// and its own position in the scene does not matter. Each object below it maps its local
// coordinates (centred on its pivot) to screen pixels from the bottom-left corner.
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Affine2D.h"

namespace engine {

class Canvas;
class Engine;
class GameObject;
class RectTransform;

// Sets the canvas's scale factor from its scaler (if any) and sizes its rectangle to the screen.
// Returns the scale factor.
float FitCanvasToScreen(Canvas& canvas, Vec2 screen);

struct UiNode {
    GameObject* object;
    const RectTransform* rect;  // null for a plain transform under a canvas
    Affine2D toScreen;          // local coordinates → screen pixels
    float alpha;                // product of every canvas group's alpha from the canvas down
    bool blocksRaycasts;        // false when a group above (or here) lets the pointer through
    bool interactable;          // false when a group above (or here) is not interactable
    int depth;
    bool clipped = false;  // a RectMask2D above limits it to [clipMin, clipMax] (pixels)
    Vec2 clipMin, clipMax;

    bool InsideClip(Vec2 pixel) const {
        return !clipped ||
               (pixel.x >= clipMin.x && pixel.x <= clipMax.x && pixel.y >= clipMin.y && pixel.y <= clipMax.y);
    }
};

// Visits the canvas's active objects in hierarchy order (parents before children, children in
// order): the drawing order, back to front.
void WalkCanvas(Canvas& canvas, Vec2 screen, const std::function<void(const UiNode&)>& visit);

// Active root canvases, back to front: by sorting order, then in scene order.
std::vector<Canvas*> RootCanvases(const Engine& engine);
// The same into `out`, with `roots` as scratch space; both keep their memory (every frame's).
void RootCanvases(const Engine& engine, std::vector<Canvas*>& out, std::vector<GameObject*>& roots);

// The rectangle of a UI object in its local coordinates (min and max corners).
void LocalRect(const RectTransform& rect, Vec2& min, Vec2& max);

// The screen rectangle of a UI object (bounding box of its corners), or false when it is not
// under an active canvas.
bool ScreenRect(const RectTransform& rect, Vec2 screen, Vec2& min, Vec2& max);

// Is the screen point inside the object's rectangle (exact for rotated rectangles too)?
bool ContainsScreenPoint(const UiNode& node, Vec2 pixel);

}  // namespace engine
