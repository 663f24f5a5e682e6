/*
 * Builds the ready-made tweens and starts them. A factory for an object's property goes through
 * Make, which pairs an access struct with PropertyTween and hands the result to Launch; Launch
 * ties it to the object and passes it to Start, which gives it to the current engine's manager.
 * TweenValue goes straight to Start, having no object to watch. With a null object, an empty
 * setter or no engine, the caller still gets a tween, already killed, so chaining needs no null
 * check.
 */
#include "engine/tween/Tweens.h"

#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenLaunch.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Exists because Tween is abstract and a dead handle must still be a real object. It is killed
// before it is returned and never reaches the manager.
class InertTween final : public Tween {
public:
    InertTween() : Tween(0) {}

private:
    void Apply(float) override {}
};

// A property of an object, read when the tween starts and written every step. Access says
// which property: a Target type and static Get and Set.
template <class Access>
class PropertyTween final : public Tween {
public:
    using Target = typename Access::Target;
    using Value = typename Access::Value;
    PropertyTween(Target* object, Value to, float duration) : Tween(duration), object_(object), to_(to) {}

private:
    // Read here and not in the constructor, so a delay or an earlier sequence member can move the
    // object first: if that member ends at x = 5, this one starts from 5.
    void OnStart() override { from_ = Access::Get(*object_); }
    // eased may pass 1 on an overshooting ease, and Mix then extrapolates: from 0 to 10 at 1.1
    // gives 11.
    void Apply(float eased) override { Access::Set(*object_, Mix(from_, to_, eased)); }

    // Not owned. Launch stores the object's life token, and both Advance and Complete stop the
    // tween on a dead token before Get or Set can touch this pointer.
    Target* object_;
    Value from_{};
    Value to_;
};

// The start value is fixed at creation, unlike PropertyTween's, so there is no OnStart.
class ValueTween final : public Tween {
public:
    ValueTween(float from, float to, float duration, std::function<void(float)> setter)
        : Tween(duration), from_(from), to_(to), setter_(std::move(setter)) {}

private:
    void Apply(float eased) override {
        if (setter_) setter_(Mix(from_, to_, eased));
    }
    // The setter may capture a TweenPtr to this very tween, a cycle that would keep both alive;
    // dropping it breaks the cycle. Release puts this off while the tween is inside Show, so the
    // setter is not destroyed during its own call.
    void ReleaseResources() override {
        Tween::ReleaseResources();
        setter_ = nullptr;
    }

    float from_;
    float to_;
    std::function<void(float)> setter_;
};

struct WorldPosition {
    using Target = Transform;
    using Value = Vec3;
    static Vec3 Get(const Transform& t) { return t.position(); }
    static void Set(Transform& t, Vec3 v) { t.SetPosition(v); }
};
struct LocalPosition {
    using Target = Transform;
    using Value = Vec3;
    static Vec3 Get(const Transform& t) { return t.localPosition; }
    static void Set(Transform& t, Vec3 v) { t.localPosition = v; }
};
struct WorldX {
    using Target = Transform;
    using Value = float;
    static float Get(const Transform& t) { return t.position().x; }
    // Reads the position again at every step and replaces x alone, so a WorldY tween can run on
    // the same transform. A WorldPosition tween writes all three axes and would overwrite both.
    static void Set(Transform& t, float x) {
        Vec3 p = t.position();
        p.x = x;
        t.SetPosition(p);
    }
};
struct WorldY {
    using Target = Transform;
    using Value = float;
    static float Get(const Transform& t) { return t.position().y; }
    // Takes x and z fresh, as WorldX does with y and z.
    static void Set(Transform& t, float y) {
        Vec3 p = t.position();
        p.y = y;
        t.SetPosition(p);
    }
};
struct LocalScale {
    using Target = Transform;
    using Value = Vec3;
    static Vec3 Get(const Transform& t) { return t.localScale; }
    static void Set(Transform& t, Vec3 v) { t.localScale = v; }
};
struct SizeDelta {
    using Target = RectTransform;
    using Value = Vec2;
    static Vec2 Get(const RectTransform& r) { return r.sizeDelta; }
    static void Set(RectTransform& r, Vec2 v) { r.sizeDelta = v; }
};
struct AnchoredPosition {
    using Target = RectTransform;
    using Value = Vec2;
    static Vec2 Get(const RectTransform& r) { return r.anchoredPosition(); }
    static void Set(RectTransform& r, Vec2 v) { r.SetAnchoredPosition(v); }
};
struct GraphicAlpha {
    using Target = Graphic;
    using Value = float;
    static float Get(const Graphic& g) { return g.color.a; }
    static void Set(Graphic& g, float a) { g.color.a = a; }
};
struct GroupAlpha {
    using Target = CanvasGroup;
    using Value = float;
    static float Get(const CanvasGroup& g) { return g.alpha; }
    static void Set(CanvasGroup& g, float a) { g.alpha = a; }
};
// Writes all four channels. Next to a GraphicAlpha tween on the same Graphic, whichever is
// advanced later in the frame decides the alpha.
struct GraphicColor {
    using Target = Graphic;
    using Value = Color;
    static Color Get(const Graphic& g) { return g.color; }
    static void Set(Graphic& g, Color c) { g.color = c; }
};
struct SpriteColor {
    using Target = SpriteRenderer;
    using Value = Color;
    static Color Get(const SpriteRenderer& s) { return s.color; }
    static void Set(SpriteRenderer& s, Color c) { s.color = c; }
};

template <class Access>
TweenPtr Make(const char* what, typename Access::Target* object, typename Access::Value to, float duration) {
    // Must come before Launch, which calls object->Life() without a check.
    if (!object) return DeadTween(what);
    return Launch(std::make_shared<PropertyTween<Access>>(object, to, duration), object);
}

}  // namespace

// tween must not be null: the branch without an engine calls Kill on it. Add only queues the tween
// and does not advance it, so it is still fresh enough to go into a Sequence right after its
// factory returns.
TweenPtr Start(TweenPtr tween) {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) {
        Log::Error("Tweens need a running engine; this one will not play");
        tween->Kill();
        return tween;
    }
    return engine->tweens().Add(std::move(tween));
}

TweenPtr Launch(TweenPtr tween, const Object* object) {
    // Set directly, because SetTarget would also fill linked_. With the token in animated_
    // instead, a later LinkTo by the caller cannot replace the watch on the animated object. Both
    // are set before Start, since Add reads the token through IsActive.
    tween->target_ = object;
    tween->animated_ = object->Life();
    return Start(std::move(tween));
}

TweenPtr DeadTween(const char* what) {
    Log::Error(std::string(what) + ": nothing to animate (null object)");
    auto tween = std::make_shared<InertTween>();
    // Once killed, the tween ignores OnComplete and OnUpdate, so callbacks chained on it are
    // neither stored nor called.
    tween->Kill();
    return tween;
}

TweenPtr TweenValue(float from, float to, float duration, std::function<void(float)> setter) {
    if (!setter) {
        Log::Error("TweenValue: no setter to animate");
        auto tween = std::make_shared<InertTween>();
        tween->Kill();
        return tween;
    }
    // No life token is set here. A setter that writes to an Object needs a LinkTo from the caller,
    // or it goes on being called after that object is destroyed.
    return Start(std::make_shared<ValueTween>(from, to, duration, std::move(setter)));
}

// The name serves only the log line of DeadTween. A duration of 0, or one the Tween constructor
// turns into 0, lands on the target at the first update after any delay.
TweenPtr TweenMove(Transform* transform, Vec3 to, float duration) {
    return Make<WorldPosition>("TweenMove", transform, to, duration);
}
TweenPtr TweenLocalMove(Transform* transform, Vec3 to, float duration) {
    return Make<LocalPosition>("TweenLocalMove", transform, to, duration);
}
TweenPtr TweenMoveX(Transform* transform, float to, float duration) {
    return Make<WorldX>("TweenMoveX", transform, to, duration);
}
TweenPtr TweenMoveY(Transform* transform, float to, float duration) {
    return Make<WorldY>("TweenMoveY", transform, to, duration);
}
TweenPtr TweenScale(Transform* transform, Vec3 to, float duration) {
    return Make<LocalScale>("TweenScale", transform, to, duration);
}
TweenPtr TweenScale(Transform* transform, float to, float duration) {
    return Make<LocalScale>("TweenScale", transform, Vec3{to, to, to}, duration);
}
TweenPtr TweenSize(RectTransform* rect, Vec2 to, float duration) {
    return Make<SizeDelta>("TweenSize", rect, to, duration);
}
TweenPtr TweenAnchorPos(RectTransform* rect, Vec2 to, float duration) {
    return Make<AnchoredPosition>("TweenAnchorPos", rect, to, duration);
}
// Only the end is given: fading to 0 a graphic whose alpha is 0.4 when the tween starts runs from
// 0.4.
TweenPtr TweenFade(Graphic* graphic, float alpha, float duration) {
    return Make<GraphicAlpha>("TweenFade", graphic, alpha, duration);
}
TweenPtr TweenFade(CanvasGroup* group, float alpha, float duration) {
    return Make<GroupAlpha>("TweenFade", group, alpha, duration);
}
// The alpha in to is a target as well; pass the current alpha to change the hue and keep the
// opacity.
TweenPtr TweenColor(Graphic* graphic, Color to, float duration) {
    return Make<GraphicColor>("TweenColor", graphic, to, duration);
}
TweenPtr TweenColor(SpriteRenderer* sprite, Color to, float duration) {
    return Make<SpriteColor>("TweenColor", sprite, to, duration);
}

}  // namespace engine
