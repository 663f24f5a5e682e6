// The pointer frame by frame, as scripted by tests and automation.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {

// One frame's pointer answers as a single value, so one comparison covers the edges, the held
// state and the position together.
struct FrameState {
    bool down, held, up;
    Vec2 position;
    bool operator==(const FrameState&) const = default;
};

// Lets a failed EXPECT_EQ print the state in words; without it the test library falls back to
// dumping bytes.
std::ostream& operator<<(std::ostream& o, const FrameState& s) {
    return o << "{down " << s.down << " held " << s.held << " up " << s.up << " at " << s.position.x << ","
             << s.position.y << "}";
}

class InputTest : public ::testing::Test {
protected:
    // Runs one engine frame and only then samples the input, so whatever was scripted before the
    // call shows in the returned state.
    FrameState Frame() {
        engine.Advance(1);
        return {input.GetPointerDown(), input.GetPointer(), input.GetPointerUp(), input.pointerPosition()};
    }
    // Must stay above input, whose initializer asks it for the extension: members are built in
    // declaration order.
    Engine engine;
    Input& input = engine.Extension<Input>();
};

TEST_F(InputTest, PressHoldMoveReleaseFrameByFrame) {
    EXPECT_EQ(Frame(), (FrameState{false, false, false, {0, 0}}));
    input.Press(100, 200);
    EXPECT_FALSE(input.GetPointerDown()) << "scripted input waits for the next input step";
    EXPECT_EQ(Frame(), (FrameState{true, true, false, {100, 200}}));
    EXPECT_EQ(Frame(), (FrameState{false, true, false, {100, 200}}));
    input.Move(150, 260);
    EXPECT_EQ(Frame(), (FrameState{false, true, false, {150, 260}}));
    // The step from (100, 200) to (150, 260), still readable after the frame that applied it.
    EXPECT_EQ(input.pointerDelta(), (Vec2{50, 60}));
    input.Release(160, 270);
    EXPECT_EQ(Frame(), (FrameState{false, false, true, {160, 270}}));
    EXPECT_EQ(Frame(), (FrameState{false, false, false, {160, 270}}));
}

TEST_F(InputTest, EveryEdgeGetsAFrameOfItsOwn) {
    // A tap faster than a frame: the press and the release show in consecutive frames.
    input.Press(10, 10);
    input.Release(10, 10);
    input.Press(20, 20);
    input.Move(25, 25);
    input.Release(30, 30);
    EXPECT_EQ(Frame(), (FrameState{true, true, false, {10, 10}}));
    EXPECT_EQ(Frame(), (FrameState{false, false, true, {10, 10}}));
    // The pointer is still at 20: the move to 25 queues behind the press, and the release at 30
    // overtakes it in the next frame, so 25 is never sampled.
    EXPECT_EQ(Frame(), (FrameState{true, true, false, {20, 20}}));
    EXPECT_EQ(Frame(), (FrameState{false, false, true, {30, 30}}))
        << "the moves after the press waited for this frame";
    EXPECT_EQ(Frame(), (FrameState{false, false, false, {30, 30}}));
}

TEST_F(InputTest, StrayEdgesOnlyMoveThePointer) {
    input.Release(5, 5);  // a release with nothing pressed
    EXPECT_EQ(Frame(), (FrameState{false, false, false, {5, 5}}));
    input.Press(6, 6);
    input.Press(7, 7);  // pressed twice
    EXPECT_EQ(Frame(), (FrameState{true, true, false, {6, 6}}));
    // The second press waits a frame and then gives no new down edge; only its position counts.
    EXPECT_EQ(Frame(), (FrameState{false, true, false, {7, 7}}));
    input.Release(8, 8);
    // Drops the queued release as well as the held state: no up edge follows, and the pointer
    // stays at (7, 7) instead of reaching (8, 8).
    input.Reset();
    EXPECT_EQ(Frame(), (FrameState{false, false, false, {7, 7}}));
}

TEST_F(InputTest, TypedTextLastsOneFrame) {
    input.TypeText("ab\b");
    engine.Advance(1);
    // The backspace arrives as a character in the text; applying it is left to the reader of the
    // text.
    EXPECT_EQ(input.typedText(), "ab\b");
    engine.Advance(1);
    EXPECT_EQ(input.typedText(), "");
}

TEST_F(InputTest, ShortcutsLastOneFrameAndKeepTheirModifiers) {
    input.PressKey({'z', true, false});
    input.PressKey({'z', true, true});
    EXPECT_FALSE(input.GetKeyDown({'z', true, false})) << "not before the next input step";
    engine.Advance(1);
    EXPECT_TRUE(input.GetKeyDown({'z', true, false}));
    EXPECT_TRUE(input.GetKeyDown({'z', true, true}));
    EXPECT_FALSE(input.GetKeyDown({'y', true, false}));
    // The two presses differ only in their last flag, and neither replaces the other.
    EXPECT_EQ(input.keysPressed().size(), 2u);
    engine.Advance(1);
    EXPECT_TRUE(input.keysPressed().empty());
}

}  // namespace
