// Single tweens on the engine's clock: default easing, scaled and real time, delays and the
// moment the start value is read, completion at the exact end, zero durations, kills by
// target, destroyed targets, and callbacks that reshape the tween list while it runs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

// Frames of 1/8 s: sums of them are exact, so times in the tests are exact too.
constexpr double kFrame = 0.125;

struct TweenTest : ::testing::Test {
    Engine e;
    GameObject* thing = e.CreateGameObject("thing");
    Transform* t = thing->transform();
};

}  // namespace

TEST_F(TweenTest, TheDefaultEaseIsOutQuad) {
    auto move = TweenLocalMove(t, {8, 0, 0}, 1);
    float value = 0;
    auto tween = TweenValue(0, 8, 1, [&](float v) { value = v; });
    EXPECT_EQ(move->ease(), Ease::OutQuad);
    EXPECT_EQ(tween->ease(), Ease::OutQuad);
    e.Advance(4, kFrame);
    EXPECT_FLOAT_EQ(t->localPosition.x, 6.f) << "out-quad is at 3/4 of the way at half time";
    EXPECT_FLOAT_EQ(value, 6.f);
}

TEST_F(TweenTest, RealTimeTweensRunAtTimeScaleZeroAndScaledOnesDoNot) {
    GameObject* popup = e.CreateGameObject("popup");
    auto scaled = TweenLocalMove(t, {1, 0, 0}, 0.5f)->SetEase(Ease::Linear);
    auto real = TweenLocalMove(popup->transform(), {1, 0, 0}, 0.5f)->SetEase(Ease::Linear)->SetUpdate(true);
    EXPECT_TRUE(real->ignoresTimeScale());

    e.time.timeScale = 0;
    e.Advance(2, kFrame);
    EXPECT_EQ(t->localPosition.x, 0.f);
    EXPECT_FLOAT_EQ(popup->transform()->localPosition.x, 0.5f);
    e.Advance(2, kFrame);
    EXPECT_TRUE(real->IsComplete());
    EXPECT_EQ(popup->transform()->localPosition.x, 1.f);
    EXPECT_TRUE(scaled->IsActive());

    e.time.timeScale = 2;  // game time runs at twice the real pace
    e.Advance(1, kFrame);
    EXPECT_FLOAT_EQ(t->localPosition.x, 0.5f);
}

TEST_F(TweenTest, ADelayWaitsAndTheStartValueIsReadWhenItEnds) {
    auto move = TweenLocalMove(t, {10, 0, 0}, 1)->SetEase(Ease::Linear)->SetDelay(0.5f);
    e.Advance(2, kFrame);
    EXPECT_FALSE(move->HasStarted());
    t->localPosition.x = 4;  // moved by someone else while the tween waits
    e.Advance(2, kFrame);    // the delay is over: the tween starts from 4, not from 0
    EXPECT_TRUE(move->HasStarted());
    EXPECT_EQ(t->localPosition.x, 4.f);
    e.Advance(4, kFrame);
    EXPECT_FLOAT_EQ(t->localPosition.x, 7.f);

    // A frame that runs past the end of a delay spends the rest of its time on the tween.
    auto late = TweenLocalMove(t, {0, 8, 0}, 1)->SetEase(Ease::Linear)->SetDelay(0.125f);
    e.Tick(0.25);
    EXPECT_FLOAT_EQ(t->localPosition.y, 1.f);
}

TEST_F(TweenTest, ATweenLandsExactlyOnItsEndValueAndCompletesOnce) {
    // 0.1 → 0.7 is the kind of pair where a + (b − a)·1 misses b by a rounding step, and 1/60 s
    // frames do not add up to the duration exactly.
    for (Ease ease : {Ease::Linear, Ease::OutQuad, Ease::InOutBack, Ease::OutElastic, Ease::OutBounce}) {
        SCOPED_TRACE(EaseName(ease));
        std::vector<float> values;
        int completions = 0;
        float valueAtCompletion = -1;
        auto tween = TweenValue(0.1f, 0.7f, 0.3f, [&](float v) { values.push_back(v); })
                         ->SetEase(ease)
                         ->OnComplete([&] {
                             ++completions;
                             valueAtCompletion = values.back();
                         });
        e.Advance(18, 1.0 / 60);
        ASSERT_EQ(completions, 1) << "18 frames of 1/60 s make the 0.3 s";
        EXPECT_EQ(valueAtCompletion, 0.7f);
        EXPECT_EQ(values.back(), 0.7f);
        EXPECT_TRUE(tween->IsComplete());
        EXPECT_FALSE(tween->IsActive());
        const std::size_t calls = values.size();
        e.Advance(10, 1.0 / 60);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(values.size(), calls) << "a completed tween never writes again";
        tween->Complete();
        tween->Kill(true);
        EXPECT_EQ(completions, 1);
    }
    EXPECT_EQ(e.tweens().ActiveCount(), 0);

    // The same for a world move and a colour.
    auto* sprite = thing->AddComponent<SpriteRenderer>();
    TweenMove(t, {0.1f, 0.7f, 0.3f}, 0.2f);
    TweenColor(sprite, {0.3f, 0.7f, 0.1f, 0.9f}, 0.2f);
    e.Advance(12, 1.0 / 60);
    EXPECT_EQ(t->position(), (Vec3{0.1f, 0.7f, 0.3f}));
    EXPECT_EQ(sprite->color, (Color{0.3f, 0.7f, 0.1f, 0.9f}));
}

TEST_F(TweenTest, ZeroDurationCompletesOnItsFirstUpdateWithTheEndValue) {
    float value = 0;
    int completions = 0;
    auto tween = TweenValue(1, 5, 0, [&](float v) { value = v; })->OnComplete([&] { ++completions; });
    EXPECT_EQ(value, 0.f) << "nothing moves before the first update";
    e.time.timeScale = 0;  // even when no game time passes
    e.Tick(kFrame);
    EXPECT_EQ(value, 5.f);
    EXPECT_EQ(completions, 1);

    LogCapture log;
    auto negative = TweenLocalMove(t, {3, 0, 0}, -1);
    EXPECT_TRUE(
        log.Contains(LogChannel::Warning, "Tween duration must be a finite number of seconds >= 0; using 0"));
    e.Tick(kFrame);
    EXPECT_EQ(t->localPosition.x, 3.f);
    EXPECT_TRUE(negative->IsComplete());
}

TEST_F(TweenTest, ATweenMadeDuringTheUpdateFirstMovesOnTheNext) {
    std::vector<float> second;
    TweenValue(0, 1, 0.25f, [](float) {})->OnComplete([&] {
        TweenValue(0, 1, 1, [&](float v) { second.push_back(v); })->SetEase(Ease::Linear);
    });
    e.Advance(2, kFrame);  // the first completes in the second frame and makes the next one
    EXPECT_TRUE(second.empty());
    e.Tick(kFrame);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_FLOAT_EQ(second[0], 0.125f) << "its first move covers one frame, not two";
}

TEST_F(TweenTest, CallbacksMayKillAndMakeTweensIncludingTheirOwn) {
    GameObject* other = e.CreateGameObject("other");
    auto otherMove = TweenLocalMove(other->transform(), {2, 0, 0}, 1);

    // A tween that kills itself from its own update callback, which holds the last other
    // reference to it (the manager must not free it mid-call).
    int selfUpdates = 0;
    {
        TweenPtr self = TweenValue(0, 1, 1, [](float) {});
        self->OnUpdate([&selfUpdates, self] {
            ++selfUpdates;
            self->Kill();
        });
    }
    // A completion that kills another tween by target (completing it) and starts a new one.
    int otherCompletions = 0;
    otherMove->OnComplete([&] { ++otherCompletions; });
    TweenPtr follow;
    TweenValue(0, 1, 0.125f, [](float) {})->OnComplete([&] {
        EXPECT_EQ(e.tweens().Kill(other->transform(), true), 1);
        follow = TweenLocalMove(t, {0, 4, 0}, 0.25f);
    });
    // An update callback that completes its own tween.
    int ownCompletions = 0;
    auto completesItself = TweenValue(0, 1, 1, [](float) {})->OnComplete([&] { ++ownCompletions; });
    completesItself->OnUpdate([&] { completesItself->Complete(); });

    e.Tick(kFrame);
    EXPECT_EQ(selfUpdates, 1);
    EXPECT_EQ(otherCompletions, 1);
    EXPECT_EQ(other->transform()->localPosition.x, 2.f);
    EXPECT_EQ(ownCompletions, 1);
    ASSERT_TRUE(follow);
    EXPECT_TRUE(follow->IsActive());
    EXPECT_EQ(e.tweens().ActiveCount(), 1);
    e.Advance(2, kFrame);
    EXPECT_EQ(t->localPosition.y, 4.f);

    // A callback that clears the whole manager mid-update stops everything cleanly.
    int afterClear = 0;
    TweenValue(0, 1, 1, [&](float) { e.tweens().Clear(); });
    TweenValue(0, 1, 1, [&](float) { ++afterClear; });
    e.Tick(kFrame);
    EXPECT_EQ(afterClear, 0);
    EXPECT_EQ(e.tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, KillByTargetStopsThatTargetsTweensWhereTheyAreOrAtTheirEnd) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "complete" : "stop");
        t->localPosition = {};
        t->localScale = Vec3::One();
        GameObject* bystander = e.CreateGameObject("bystander");
        int completions = 0;
        TweenLocalMove(t, {4, 0, 0}, 1)->SetEase(Ease::Linear)->OnComplete([&] { ++completions; });
        TweenScale(t, 3, 1)->SetEase(Ease::Linear)->OnComplete([&] { ++completions; });
        auto spared = TweenLocalMove(bystander->transform(), {4, 0, 0}, 1);
        e.Advance(2, kFrame);
        EXPECT_TRUE(e.tweens().IsTweening(t));

        EXPECT_EQ(e.tweens().Kill(t, complete), 2);
        EXPECT_FALSE(e.tweens().IsTweening(t));
        EXPECT_EQ(completions, complete ? 2 : 0);
        const Vec3 position = complete ? Vec3{4, 0, 0} : Vec3{1, 0, 0};
        const Vec3 scale = complete ? Vec3{3, 3, 3} : Vec3{1.5f, 1.5f, 1.5f};
        e.Advance(4, kFrame);
        EXPECT_EQ(t->localPosition, position);
        EXPECT_EQ(t->localScale, scale);
        EXPECT_TRUE(spared->IsActive());
        EXPECT_EQ(e.tweens().Kill(t, complete), 0) << "nothing left to kill";
        spared->Kill();
    }
    EXPECT_EQ(e.tweens().Kill(nullptr), 0) << "untargeted tweens are not everyone's";

    // A value tween gets a target only when asked; an engine object as target also links it.
    int anchor = 0;
    TweenValue(0, 1, 1, [](float) {})->SetTarget(&anchor);
    EXPECT_EQ(e.tweens().Kill(&anchor), 1);
}

TEST_F(TweenTest, ADestroyedTargetStopsItsTweenWithoutTouchingIt) {
    int completions = 0;
    auto move = TweenLocalMove(t, {4, 0, 0}, 1)->OnComplete([&] { ++completions; });
    GameObject* ui = e.CreateUIObject("label");
    auto* text = ui->AddComponent<Text>();
    // Retargeted at the object, the fade still watches the component it writes to.
    auto fade = TweenFade(text, 0, 1)->SetTarget(ui)->OnComplete([&] { ++completions; });
    int valueCalls = 0;
    auto linked = TweenValue(0, 1, 1, [&](float) { ++valueCalls; })->LinkTo(ui);

    e.Tick(kFrame);
    e.Destroy(thing);
    e.Destroy(text);  // the component alone; its object stays
    e.Tick(kFrame);   // destroyed at the end of this frame
    EXPECT_FALSE(move->IsActive());
    EXPECT_FALSE(fade->IsActive());
    EXPECT_TRUE(linked->IsActive());
    e.DestroyImmediate(ui);
    const int callsBefore = valueCalls;
    e.Advance(10, kFrame);  // the freed objects must not be written (ASan watches)
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(valueCalls, callsBefore);
    EXPECT_FALSE(move->IsComplete());
    EXPECT_FALSE(linked->IsActive());
    EXPECT_EQ(e.tweens().ActiveCount(), 0);
    move->Complete();
    move->Kill(true);
    EXPECT_EQ(completions, 0) << "completing a dead object's tween does nothing";
}

TEST_F(TweenTest, EachFactoryDrivesItsOwnProperty) {
    GameObject* parent = e.CreateGameObject("parent");
    parent->transform()->localPosition = {10, 20, 0};
    parent->transform()->localScale = {2, 2, 1};
    t->SetParent(parent->transform(), false);
    t->localPosition = {1, 1, 0};

    GameObject* ui = e.CreateUIObject("panel");
    auto* rect = static_cast<RectTransform*>(ui->transform());
    auto* image = ui->AddComponent<Image>();
    auto* group = ui->AddComponent<CanvasGroup>();
    auto* badgeImage = e.CreateUIObject("badge")->AddComponent<Image>();
    auto* sprite = thing->AddComponent<SpriteRenderer>();

    struct Case {
        const char* name;
        std::function<TweenPtr()> start;
        const void* target;
        std::function<void()> checkEnd;
    };
    const Case cases[] = {
        {"TweenMove (world)",
         [&] {
             return TweenMove(t, {14, 30, 0}, 0.5f);
         },
         t,
         [&] {
             EXPECT_EQ(t->position(), (Vec3{14, 30, 0}));
         }},
        {"TweenLocalMove",
         [&] {
             return TweenLocalMove(t, {-1, 3, 2}, 0.5f);
         },
         t,
         [&] {
             EXPECT_EQ(t->localPosition, (Vec3{-1, 3, 2}));
         }},
        {"TweenMoveX keeps y",
         [&] {
             auto x = TweenMoveX(t, 4, 0.5f);
             TweenMoveY(t, 25, 0.25f);  // runs alongside on the other axis
             return x;
         },
         t,
         [&] {
             EXPECT_EQ(t->position().x, 4.f);
             EXPECT_EQ(t->position().y, 25.f);
         }},
        {"TweenScale",
         [&] {
             return TweenScale(t, Vec3{2, 3, 1}, 0.5f);
         },
         t,
         [&] {
             EXPECT_EQ(t->localScale, (Vec3{2, 3, 1}));
         }},
        {"TweenScale uniform", [&] { return TweenScale(t, 0.5f, 0.5f); }, t,
         [&] {
             EXPECT_EQ(t->localScale, (Vec3{0.5f, 0.5f, 0.5f}));
         }},
        {"TweenSize",
         [&] {
             return TweenSize(rect, {0, 0}, 0.5f);
         },
         rect,
         [&] {
             EXPECT_EQ(rect->sizeDelta, (Vec2{0, 0}));
         }},
        {"TweenAnchorPos",
         [&] {
             return TweenAnchorPos(rect, {30, -40}, 0.5f);
         },
         rect,
         [&] {
             EXPECT_EQ(rect->anchoredPosition(), (Vec2{30, -40}));
         }},
        {"TweenFade graphic keeps rgb",
         [&] {
             image->color = {0.2f, 0.4f, 0.6f, 1};
             return TweenFade(image, 0.25f, 0.5f);
         },
         image,
         [&] {
             EXPECT_EQ(image->color, (Color{0.2f, 0.4f, 0.6f, 0.25f}));
         }},
        {"TweenFade group", [&] { return TweenFade(group, 0, 0.5f); }, group,
         [&] { EXPECT_EQ(group->alpha, 0.f); }},
        {"TweenColor graphic", [&] { return TweenColor(badgeImage, Color::Black(), 0.5f); }, badgeImage,
         [&] { EXPECT_EQ(badgeImage->color, Color::Black()); }},
        {"TweenColor sprite",
         [&] {
             return TweenColor(sprite, {1, 0, 0, 0.5f}, 0.5f);
         },
         sprite,
         [&] {
             EXPECT_EQ(sprite->color, (Color{1, 0, 0, 0.5f}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenPtr tween = c.start();
        EXPECT_EQ(tween->target(), c.target);
        e.Advance(2, kFrame);
        EXPECT_TRUE(tween->IsActive()) << "half way";
        e.Advance(2, kFrame);
        EXPECT_TRUE(tween->IsComplete());
        c.checkEnd();
    }
}

TEST_F(TweenTest, AMissingObjectIsLoggedAndGivesADeadTween) {
    LogCapture log;
    int completions = 0;
    auto move = TweenMove(nullptr, {1, 1, 0}, 1)->SetEase(Ease::InBack)->OnComplete([&] { ++completions; });
    auto fade = TweenFade(static_cast<Graphic*>(nullptr), 0, 1);
    auto value = TweenValue(0, 1, 1, nullptr);
    EXPECT_TRUE(log.Contains(LogChannel::Error, "TweenMove: nothing to animate (null object)"));
    EXPECT_TRUE(log.Contains(LogChannel::Error, "TweenFade: nothing to animate (null object)"));
    EXPECT_TRUE(log.Contains(LogChannel::Error, "TweenValue: no setter to animate"));
    for (const TweenPtr& dead : {move, fade, value}) EXPECT_FALSE(dead->IsActive());
    e.Advance(10, kFrame);
    move->Complete();
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(e.tweens().ActiveCount(), 0);
}

TEST(TweenWithoutEngine, IsLoggedAndNeverPlays) {
    LogCapture log;
    float value = 0;
    auto tween = TweenValue(0, 1, 1, [&](float v) { value = v; });
    auto sequence = NewSequence()->Append(TweenValue(0, 1, 1, [&](float v) { value = v; }));
    EXPECT_TRUE(log.Contains(LogChannel::Error, "Tweens need a running engine; this one will not play"));
    EXPECT_FALSE(tween->IsActive());
    EXPECT_FALSE(sequence->IsActive());
    sequence->Complete();
    EXPECT_EQ(value, 0.f);
}
