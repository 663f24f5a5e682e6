#pragma once
// The tweens game code starts, on the current engine. Each one targets the object it animates
// (so TweenManager::Kill(object) stops it) and dies silently once that object is destroyed.
// Start values are read when a tween starts (after its delay), not when it is made.
// A missing object is logged and gives a tween that is already dead, so chains stay safe.
#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class Transform;
class RectTransform;
class Graphic;
class CanvasGroup;
class SpriteRenderer;

// from → to through setter; it has no target until SetTarget (or LinkTo) gives it one.
TweenPtr TweenValue(float from, float to, float duration, std::function<void(float)> setter);

// World position.
TweenPtr TweenMove(Transform* transform, Vec3 to, float duration);
TweenPtr TweenLocalMove(Transform* transform, Vec3 to, float duration);
// One world axis; the other axes stay free for other tweens.
TweenPtr TweenMoveX(Transform* transform, float to, float duration);
TweenPtr TweenMoveY(Transform* transform, float to, float duration);
// Local scale.
TweenPtr TweenScale(Transform* transform, Vec3 to, float duration);
TweenPtr TweenScale(Transform* transform, float to, float duration);

// sizeDelta and anchored position of a UI rectangle.
TweenPtr TweenSize(RectTransform* rect, Vec2 to, float duration);
TweenPtr TweenAnchorPos(RectTransform* rect, Vec2 to, float duration);

// Alpha only, or the whole colour (alpha included).
TweenPtr TweenFade(Graphic* graphic, float alpha, float duration);
TweenPtr TweenFade(CanvasGroup* group, float alpha, float duration);
TweenPtr TweenColor(Graphic* graphic, Color to, float duration);
TweenPtr TweenColor(SpriteRenderer* sprite, Color to, float duration);

// Random punches on the local scale, up to strength on each axis, vibrato punches a second,
// each turning away from the last by 180° ± randomness°; with fadeOut they shrink to nothing.
// The punches come from the engine's seedable generator when the shake is made; it ends
// exactly on the scale it started from. The easing shapes each swing.
TweenPtr ShakeScale(Transform* transform, float duration, Vec3 strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
TweenPtr ShakeScale(Transform* transform, float duration, float strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);

}  // namespace engine
