// The window's focus: while the game has none (and does not run in the background) game time
// stands still — no updates, physics steps, routines or tweens — and the sound holds; all of
// it goes on when the focus returns.
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

struct Counter : Component {
    int updates = 0, fixed = 0;
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixed; }
};

Routine After(double seconds, bool* done) {
    co_await Seconds(seconds);
    *done = true;
}

}  // namespace

TEST(Focus, WithoutItGameTimeStandsStillAndTheSoundHolds) {
    Engine e;
    e.screen.runInBackground = false;
    auto& audio = e.Extension<AudioSystem>();
    auto* mixer = new NullAudioBackend();
    audio.UseBackend(std::unique_ptr<AudioBackend>(mixer));
    auto* counter = e.CreateGameObject("Counter")->AddComponent<Counter>();
    bool done = false;
    counter->StartRoutine(After(0.5, &done));
    float value = 0;
    TweenValue(0.f, 1.f, 1.f, [&](float v) { value = v; });
    e.Advance(6);  // 0.1 s
    std::vector<bool> heard;
    const auto token = e.focusChanged.Subscribe([&](bool focus) { heard.push_back(focus); });

    e.SetFocus(false);
    e.SetFocus(false);  // no change, no second report
    EXPECT_TRUE(mixer->paused());
    const double gameTime = e.time.time;
    const int updates = counter->updates, fixed = counter->fixed;
    const float tweened = value;
    const double real = e.time.realtimeSinceStartup;
    e.Advance(120);  // two seconds away
    EXPECT_EQ(e.time.time, gameTime);
    EXPECT_EQ(counter->updates, updates);
    EXPECT_EQ(counter->fixed, fixed);
    EXPECT_EQ(value, tweened);
    EXPECT_FALSE(done);
    EXPECT_GT(e.time.realtimeSinceStartup, real + 1.9) << "real time goes on";

    e.SetFocus(true);
    EXPECT_FALSE(mixer->paused());
    e.Advance(30);
    EXPECT_TRUE(done) << "the routine finished its half second after the return";
    EXPECT_GT(counter->updates, updates);
    EXPECT_NEAR(e.time.time, gameTime + 0.5, 1e-6);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    e.focusChanged.Unsubscribe(token);
}

TEST(Focus, AGameThatRunsInTheBackgroundGoesOnWithoutIt) {
    Engine e;
    e.screen.runInBackground = true;
    auto* counter = e.CreateGameObject("Counter")->AddComponent<Counter>();
    e.SetFocus(false);
    EXPECT_FALSE(e.paused());
    EXPECT_FALSE(e.Extension<AudioSystem>().paused());
    e.Advance(10);
    EXPECT_EQ(counter->updates, 10);
    EXPECT_TRUE(e.hasFocus() == false);
}
