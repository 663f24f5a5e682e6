// Animator states and particle bursts: the two kinds of motion the engine plays by itself.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;

namespace {

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        go = engine.CreateGameObject("Warning");
        animator = go->AddComponent<Animator>();
        // A state gives its length in seconds, whether it loops, a pose function and the state to
        // follow. The pose function receives the fraction of the clip played, not seconds.
        animator->AddState(
            "Idle", {1, true, [](GameObject& o, float) { o.transform()->localScale = Vec3::One(); }, ""});
        animator->AddState("Show", {0.5f, false,
                                    [](GameObject& o, float t) {
                                        o.transform()->localScale = {t, t, 1};
                                    },
                                    "Blink"});
        animator->AddState(
            "Blink", {0.2f, true, [](GameObject& o, float t) { o.transform()->localPosition.y = t; }, ""});
        // Both tests first advance one frame so that this state is running before they play
        // another.
        animator->defaultState = "Idle";
    }
    Engine engine;
    GameObject* go = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, PlaysStatesByNameAndFollowsFinishedClips) {
    engine.Advance(1);
    EXPECT_EQ(animator->currentStateName(), "Idle");

    std::vector<std::string> finished;
    animator->onStateFinished.Subscribe([&](const std::string& s) { finished.push_back(s); });
    animator->Play("Show");
    EXPECT_EQ(animator->currentStateName(), "Show");
    EXPECT_FLOAT_EQ(go->transform()->localScale.x, 0) << "the first pose applies at once";
    engine.AdvanceSeconds(0.25);
    // 0.25 s of a 0.5 s clip is a fraction of 0.5. The tolerance allows 0.01 s of clip time, as
    // frames need not end exactly there.
    EXPECT_NEAR(go->transform()->localScale.x, 0.5f, 0.02f);
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 0.02f);

    // Playing the running state again carries on instead of restarting.
    animator->Play("Show");
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 0.02f);

    // This brings the total to 0.55 s, past the end of Show, so the follow-up state has taken over
    // by now.
    engine.AdvanceSeconds(0.3);
    EXPECT_EQ(finished, std::vector<std::string>{"Show"});
    // Blink changes only the position, so the scale still holds what Show left behind. Without a
    // final pose at fraction 1 it would stay slightly below 1.
    EXPECT_FLOAT_EQ(go->transform()->localScale.x, 1) << "the last pose is applied before moving on";
    EXPECT_EQ(animator->currentStateName(), "Blink");
    engine.AdvanceSeconds(1);
    EXPECT_TRUE(animator->isPlaying()) << "a looping clip never finishes";
}

TEST_F(AnimatorTest, UnknownStatesChangeNothingAndTimeScaleCounts) {
    engine.Advance(1);
    LogCapture log;
    animator->Play("Nope");
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_TRUE(log.Contains("Nope"));

    // One second is twice the length of Show, so only the zero time scale can keep it from
    // finishing.
    engine.time.timeScale = 0;  // paused game: the clip stands still...
    animator->Play("Show");
    engine.AdvanceSeconds(1);
    EXPECT_EQ(animator->currentStateName(), "Show");
    animator->useUnscaledTime = true;  // ...unless it runs on real time
    engine.AdvanceSeconds(1);
    EXPECT_EQ(animator->currentStateName(), "Blink");
}

TEST(ParticleSystemTest, BurstLivesItsLifetimeThenStops) {
    Engine engine;
    GameObject* go = engine.CreateGameObject("Explosion");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->burstCount = 25;
    ps->lifetimeMin = 0.3f;
    ps->lifetimeMax = 0.5f;
    ps->gravity = 10;
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 25);
    engine.AdvanceSeconds(0.25);
    EXPECT_EQ(ps->particleCount(), 25) << "nobody dies before the shortest lifetime";
    // After 0.55 s in all, even the longest lifetime of 0.5 s is over.
    engine.AdvanceSeconds(0.3);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());

    // Looping keeps bursting until stopped; Stop clears at once.
    ps->loop = true;
    ps->loopInterval = 0.1f;
    ps->Play();
    engine.AdvanceSeconds(1);
    EXPECT_TRUE(ps->isPlaying());
    // A new burst comes every 0.1 s while particles live at least 0.3 s, so bursts overlap and
    // more than one burst's 25 are alive.
    EXPECT_GT(ps->particleCount(), 25);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());

    // Effects never touch the game's own random sequence.
    Random copy = engine.random;
    ps->loop = false;
    ps->Play();
    EXPECT_EQ(copy.Next(), engine.random.Next());
}

}  // namespace
