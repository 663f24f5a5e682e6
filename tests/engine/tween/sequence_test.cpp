// Sequences: members and callbacks run in timeline order (append, join, insert, intervals),
// a member that follows another starts from where the first landed, killing stops everything
// where it is, completing plays the rest out in order, and bad members are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

// One eighth is exact in binary, so eight frames add up to exactly 1.0 and frames can land right
// on the timeline's boundaries, with no rounding to push an event into the next frame.
constexpr double kFrame = 0.125;

struct SequenceTest : ::testing::Test {
    Engine e;
    GameObject* thing = e.CreateGameObject("thing");
    Transform* t = thing->transform();
    std::vector<std::string> trace;

    // A linear value tween that writes "name start@T" on its first move and "name end@T" when
    // it completes, T being the game time of the frame.
    TweenPtr Traced(const std::string& name, float duration) {
        // The flag sits behind a shared_ptr so that all copies of the callback see the same one,
        // and because a lambda that is not mutable cannot assign to a captured bool.
        auto started = std::make_shared<bool>(false);
        return TweenValue(0, 1, duration,
                          [this, name, started](float) {
                              if (!*started) trace.push_back(name + " start@" + std::to_string(e.time.time));
                              *started = true;
                          })
            ->SetEase(Ease::Linear)
            ->OnComplete([this, name] { trace.push_back(name + " end@" + std::to_string(e.time.time)); });
    }
    void Mark(const std::string& what) { trace.push_back(what + "@" + std::to_string(e.time.time)); }
    // Formats the time with std::to_string as Mark does, so 0.125 is "0.125000" on both sides and
    // the texts can be compared whole.
    static std::string At(const std::string& what, double time) { return what + "@" + std::to_string(time); }
};

}  // namespace

TEST_F(SequenceTest, MembersAndCallbacksRunInTimelineOrder) {
    auto sequence = NewSequence();
    sequence->Append(Traced("A", 1))
        ->Join(Traced("B", 0.5f))  // alongside A
        ->AppendInterval(0.5f)     // 1.0 .. 1.5 nothing
        ->AppendCallback([this] { Mark("callback"); })
        ->Append(Traced("C", 0.5f))           // 1.5 .. 2.0
        ->Insert(0.25f, Traced("D", 0.25f));  // 0.25 .. 0.5, while A and B run
    sequence->OnComplete([this] { Mark("sequence end"); });
    // 1 for A, 0.5 for the interval and 0.5 for C; B and D lie inside A's span and add nothing.
    EXPECT_FLOAT_EQ(sequence->duration(), 2.f);
    EXPECT_EQ(e.tweens().ActiveCount(), 1) << "the members belong to the sequence now";

    e.Advance(20, kFrame);
    // Events of one frame have an order too: at 0.5 B ends before D, and at 1.5 the callback comes
    // before C, which was appended after it. D and C write their start in the very frame that
    // reaches it, at zero progress.
    const std::vector<std::string> expected = {
        At("A start", 0.125), At("B start", 0.125),    At("D start", 0.25), At("B end", 0.5),
        At("D end", 0.5),     At("A end", 1.0),        At("callback", 1.5), At("C start", 1.5),
        At("C end", 2.0),     At("sequence end", 2.0),
    };
    EXPECT_EQ(trace, expected);
    EXPECT_TRUE(sequence->IsComplete());
    EXPECT_EQ(e.tweens().ActiveCount(), 0);
}

TEST_F(SequenceTest, AFollowingMemberStartsFromWhereThePreviousOneLanded) {
    auto sequence = NewSequence()
                        ->Append(TweenLocalMove(t, {1, 0, 0}, 1)->SetEase(Ease::Linear))
                        ->Append(TweenLocalMove(t, {3, 0, 0}, 1)->SetEase(Ease::Linear));
    e.Advance(3, 0.25);
    EXPECT_FLOAT_EQ(t->localPosition.x, 0.75f);
    e.Tick(0.25);  // the first lands and the second starts in the same frame
    EXPECT_EQ(t->localPosition.x, 1.f);
    e.Tick(0.25);
    // A quarter of the way from 1 to 3 is 1.5; starting from 0 it would be 0.75.
    EXPECT_FLOAT_EQ(t->localPosition.x, 1.5f) << "the second captured 1, not the 0 it was made at";
    e.Advance(3, 0.25);
    EXPECT_EQ(t->localPosition.x, 3.f);
    EXPECT_TRUE(sequence->IsComplete());
}

TEST_F(SequenceTest, KillingStopsItWhereItIsWithoutJumpingToTheEnd) {
    int completions = 0;
    bool callbackRan = false;
    auto first = TweenLocalMove(t, {1, 0, 0}, 1)->SetEase(Ease::Linear);
    auto second = TweenScale(t, 2, 1)->SetEase(Ease::Linear)->OnComplete([&] { ++completions; });
    auto sequence = NewSequence()->Append(first)->Append(second)->AppendCallback([&] { callbackRan = true; });
    sequence->OnComplete([&] { ++completions; });
    // 12 frames are 1.5 s: the move landed at 1.0 and the scale is half way from 1 to 2, hence the
    // 1.5 below.
    e.Advance(12, kFrame);  // half way through the second member
    sequence->Kill();
    const Vec3 position = t->localPosition;
    const Vec3 scale = t->localScale;
    EXPECT_EQ(position, (Vec3{1, 0, 0}));
    EXPECT_FLOAT_EQ(scale.x, 1.5f);
    e.Advance(20, kFrame);
    EXPECT_EQ(t->localPosition, position);
    EXPECT_EQ(t->localScale, scale);
    // The second member and the sequence share this counter, so 0 means that neither reported
    // completion.
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(callbackRan);
    EXPECT_FALSE(second->IsActive()) << "its members stop with it";
    EXPECT_TRUE(first->IsComplete());
    EXPECT_EQ(e.tweens().ActiveCount(), 0);
}

TEST_F(SequenceTest, CompletingPlaysTheRestOutInOrder) {
    auto sequence = NewSequence()
                        ->Append(TweenLocalMove(t, {1, 0, 0}, 1))
                        ->AppendCallback([this] { Mark("between"); })
                        ->Append(TweenLocalMove(t, {1, 5, 0}, 1));
    sequence->OnComplete([this] { Mark("done"); });
    e.Tick(kFrame);
    // With true the rest is played inside this call, so both marks carry the time of the one frame
    // ticked so far, 0.125, and not the times they had on the timeline.
    sequence->Kill(true);
    EXPECT_EQ(t->localPosition, (Vec3{1, 5, 0}));
    EXPECT_EQ(trace, (std::vector<std::string>{At("between", kFrame), At("done", kFrame)}));
    e.Advance(4, kFrame);
    EXPECT_EQ(trace.size(), 2u);
}

TEST_F(SequenceTest, KillByTargetReachesMembersAndTheSequenceGoesOn) {
    GameObject* other = e.CreateGameObject("other");
    auto sequence = NewSequence()
                        ->Append(TweenLocalMove(t, {1, 0, 0}, 0.5f))
                        ->Join(TweenLocalMove(other->transform(), {2, 0, 0}, 0.5f));
    e.Tick(kFrame);
    EXPECT_TRUE(e.tweens().IsTweening(t));
    // Counts the one member that moves t; the sequence itself is neither counted nor stopped.
    EXPECT_EQ(e.tweens().Kill(t), 1);
    const float stoppedAt = t->localPosition.x;
    e.Advance(4, kFrame);
    EXPECT_EQ(t->localPosition.x, stoppedAt);
    EXPECT_EQ(other->transform()->localPosition.x, 2.f);
    EXPECT_TRUE(sequence->IsComplete());

    // A sequence given an engine object as target goes with it.
    auto owned = NewSequence()->Append(TweenLocalMove(other->transform(), {0, 0, 0}, 1));
    // The member moves another object, so Kill(thing) can only reach it through the sequence's own
    // target, and it counts the sequence as one.
    owned->SetTarget(thing);
    EXPECT_EQ(e.tweens().Kill(thing), 1);
    EXPECT_FALSE(owned->IsActive());
}

TEST_F(SequenceTest, AMemberWhoseObjectDiesDropsOutAndTheRestPlayOn) {
    GameObject* doomed = e.CreateGameObject("doomed");
    int completions = 0;
    auto sequence = NewSequence()
                        ->Append(TweenLocalMove(doomed->transform(), {5, 0, 0}, 0.5f))
                        ->Join(TweenLocalMove(t, {2, 0, 0}, 0.5f));
    sequence->OnComplete([&] { ++completions; });
    e.Tick(kFrame);
    // Both members are under way by now, so the one for the destroyed object must stop before its
    // next move while the sequence still completes once.
    e.DestroyImmediate(doomed);
    e.Advance(4, kFrame);
    EXPECT_EQ(t->localPosition.x, 2.f);
    EXPECT_EQ(completions, 1);
}

TEST_F(SequenceTest, RunsInRealTimeWhenAskedAndWaitsOutItsDelay) {
    auto sequence = NewSequence()->SetUpdate(true)->SetDelay(0.25f)->Append(
        TweenLocalMove(t, {1, 0, 0}, 0.5f)->SetEase(Ease::Linear));
    e.time.timeScale = 0;
    // The delay of 0.25 s takes these two frames; two more bring the 0.5 s move half way and the
    // last two finish it. With the time scale at 0, game time would move nothing.
    e.Advance(2, kFrame);
    EXPECT_EQ(t->localPosition.x, 0.f);
    e.Advance(2, kFrame);
    EXPECT_FLOAT_EQ(t->localPosition.x, 0.5f);
    e.Advance(2, kFrame);
    EXPECT_TRUE(sequence->IsComplete());
}

TEST_F(SequenceTest, AnEmptySequenceCompletesOnItsFirstUpdate) {
    int completions = 0;
    auto sequence = NewSequence()->AppendCallback([&] { ++completions; });
    sequence->OnComplete([&] { ++completions; });
    // A callback takes no time, so the sequence has length 0: this one frame runs both the
    // callback and the completion, giving 2.
    e.Tick(kFrame);
    EXPECT_EQ(completions, 2);
}

TEST_F(SequenceTest, RefusesMembersThatCannotBelongToIt) {
    LogCapture log;
    auto running = TweenLocalMove(t, {1, 0, 0}, 1);
    e.Tick(kFrame);
    auto sequence = NewSequence();  // (an empty sequence completes on its first update)
    sequence->Append(running);      // it has already moved
    auto nested = TweenScale(t, 2, 1);
    NewSequence()->Append(nested);
    sequence->Append(nested);  // already in another sequence
    sequence->Append(sequence);
    sequence->Append(nullptr);
    EXPECT_EQ(sequence->memberCount(), 0);
    // The two are the running tween and the nested one; the sequence itself and null are refused
    // with messages of their own.
    EXPECT_EQ(log.Count("Sequence: a member must be a fresh tween"), 2);
    EXPECT_TRUE(log.Contains(LogChannel::Error, "Sequence: cannot contain itself"));
    EXPECT_TRUE(log.Contains(LogChannel::Error, "Sequence: cannot add an empty tween"));

    sequence->Kill();
    sequence->Append(TweenScale(t, 3, 1));
    EXPECT_TRUE(log.Contains("cannot add to a sequence that has completed or been killed"));
    EXPECT_TRUE(running->IsActive()) << "a refused tween keeps running on its own";
}
