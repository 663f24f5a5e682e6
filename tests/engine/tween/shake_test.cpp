// Scale shakes: they punch the scale around within their strength, shrink when fading out,
// repeat exactly under the same seed, and always end on the scale they started from.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

struct ShakeTest : ::testing::Test {
    Engine e;
    Transform* t = e.CreateGameObject("icon")->transform();

    // Scales seen every frame until the shake ends.
    std::vector<Vec3> Record(const TweenPtr& shake, double dt = 1.0 / 60) {
        std::vector<Vec3> seen;
        for (int frame = 0; frame < 1000 && shake->IsActive(); ++frame) {
            e.Tick(dt);
            seen.push_back(t->localScale);
        }
        return seen;
    }
};

float Offset(Vec3 scale, Vec3 rest) {
    return (scale - rest).Length();
}

}  // namespace

TEST_F(ShakeTest, PunchesWithinItsStrengthAndEndsExactlyOnTheOriginalScale) {
    for (bool fadeOut : {true, false}) {
        SCOPED_TRACE(fadeOut ? "fading" : "steady");
        const Vec3 rest{1.25f, 0.8f, 1};
        t->localScale = rest;
        int completions = 0;
        auto shake = ShakeScale(t, 0.5f, 0.3f, 10, 90, fadeOut)->OnComplete([&] { ++completions; });
        const auto seen = Record(shake);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), rest);
        EXPECT_EQ(completions, 1);
        float largest = 0;
        for (const Vec3& s : seen) largest = std::max(largest, Offset(s, rest));
        EXPECT_GT(largest, 0.05f) << "it visibly shook";
        // OutQuad swings stay between their ends, so no punch passes the strength.
        EXPECT_LE(largest, 0.3f * std::sqrt(3.f) + 1e-4f);
    }
}

TEST_F(ShakeTest, FadingOutShrinksThePunchesTowardTheEnd) {
    auto shake = ShakeScale(t, 1, Vec3{0.4f, 0.4f, 0}, 10, 0, true)->SetEase(Ease::Linear);
    const auto seen = Record(shake, 0.05);  // one punch every other frame
    ASSERT_EQ(seen.size(), 20u);
    // With no randomness every punch turns straight back, so the punch ends alternate and
    // each is smaller than the one before.
    float previous = 1e9f;
    for (std::size_t frame = 1; frame < seen.size() - 1; frame += 2) {
        const float size = Offset(seen[frame], Vec3::One());
        EXPECT_LT(size, previous) << "frame " << frame;
        previous = size;
    }
    EXPECT_NEAR(Offset(seen[1], Vec3::One()), 0.4f, 1e-4f) << "the first punch has full strength";
}

TEST_F(ShakeTest, TheSameSeedGivesTheSameShake) {
    e.random.InitState(1234);
    const auto first = Record(ShakeScale(t, 0.4f, 0.3f));
    t->localScale = Vec3::One();
    e.random.InitState(1234);
    const auto again = Record(ShakeScale(t, 0.4f, 0.3f));
    EXPECT_EQ(first, again);
    e.random.InitState(99);
    EXPECT_NE(Record(ShakeScale(t, 0.4f, 0.3f)), first);
}

TEST_F(ShakeTest, ReadsItsRestScaleWhenItStartsAndStopsWithItsTarget) {
    auto shake = ShakeScale(t, 0.2f, 0.3f)->SetDelay(0.1f);
    t->localScale = {2, 2, 2};  // set after the shake was made, before its delay is over
    Record(shake);
    EXPECT_EQ(t->localScale, (Vec3{2, 2, 2}));

    auto stopped = ShakeScale(t, 1, 0.3f);
    e.Advance(3);
    EXPECT_EQ(e.tweens().Kill(t, true), 1);
    EXPECT_EQ(t->localScale, (Vec3{2, 2, 2})) << "completing a shake puts the scale back";
    EXPECT_TRUE(stopped->IsComplete());
}
