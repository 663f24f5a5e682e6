#pragma once
// Shared by the tween factories: how a made tween is tied to its object and started, and the
// dead tween handed out when there is nothing to animate.
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class Object;

// Starts the tween on the current engine's manager; with no engine running it logs and
// hands the tween back dead.
TweenPtr Start(TweenPtr tween);
// Targets the tween at object, watches the object's life and starts it. object is not null.
TweenPtr Launch(TweenPtr tween, const Object* object);

// A tween that is already dead (logged under what): setters chain on it, nothing ever moves.
TweenPtr DeadTween(const char* what);

// Mixes that land exactly on a at 0 and on b at 1 (a + (b - a)·t may miss b by a rounding step).
inline float Mix(float a, float b, float t) {
    return a * (1 - t) + b * t;
}
inline Vec2 Mix(Vec2 a, Vec2 b, float t) {
    return {Mix(a.x, b.x, t), Mix(a.y, b.y, t)};
}
inline Vec3 Mix(Vec3 a, Vec3 b, float t) {
    return {Mix(a.x, b.x, t), Mix(a.y, b.y, t), Mix(a.z, b.z, t)};
}
inline Color Mix(Color a, Color b, float t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}

}  // namespace engine
