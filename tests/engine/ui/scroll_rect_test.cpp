// Scroll views: drags, the glide after a fling, and the spring back from the ends.
#include "tests/engine/ui/ui_fixture.h"

#include <cmath>

#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"

namespace ui_test {
namespace {

// Drives a scroll view with simulated drags and checks where its content ends up, frame by frame.
// SetUp puts 2000 units of content with a clickable row into a 600 unit viewport, and the tests
// read the content's anchored y through Y. Drag plays a whole gesture, while tests that must look
// at the state in mid-drag send the press, moves and release themselves. One screen pixel is two
// canvas units throughout.
class ScrollRectTest : public UiFixture {
protected:
    void SetUp() override {
        Canvas* canvas = MakeCanvas("Canvas", 0);
        Image* view = MakeImage("Viewport", canvas->transform(), {400, 600});
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        GameObject* contentGo = engine.CreateUIObject("Content", view->transform());
        content = Rect(contentGo);
        // Anchor and pivot both sit on the top edge, so y is 0 at the top and grows as the view
        // scrolls towards the end.
        content->anchorMin = content->anchorMax = {0.5f, 1};
        content->pivot = {0.5f, 1};
        content->sizeDelta = {400, 2000};
        content->SetAnchoredPosition({0, 0});
        scroll->content = content;
        button = MakeButton("Row", contentGo->transform(), {400, 100}, {0, 0}, &rowClicks);
        RectTransform* row = Rect(button->gameObject());
        // MakeButton placed the row from the parent's centre. With the anchor moved to the top, y
        // = -50 puts the top edge of the 100 unit row level with the content's.
        row->anchorMin = row->anchorMax = {0.5f, 1};
        row->SetAnchoredPosition({0, -50});  // the first row, along the top
        engine.Advance(1);
    }
    // Drags from the viewport's centre by `dy` pixels over `frames` frames, then lets go.
    void Drag(float dy, int frames) {
        const Vec2 start = Px({0, 0});
        input.Press(start.x, start.y);
        // The press gets a frame of its own, so it is handled before the first move arrives.
        engine.Advance(1);
        for (int i = 1; i <= frames; ++i) {
            // The float dy comes first in the product, so the step is not rounded by an integer
            // division.
            input.Move(start.x, start.y + dy * i / frames);
            engine.Advance(1);
        }
        input.Release(start.x, start.y + dy);
        engine.Advance(1);
    }
    float Y() const { return content->anchoredPosition().y; }

    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    Button* button = nullptr;
    int rowClicks = 0;
};

TEST_F(ScrollRectTest, StartsAtTheTopAndMapsTheNormalizedPosition) {
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-5f);
    scroll->SetVerticalNormalizedPosition(0);
    // 1 is the top and 0 the end, so y = (1 - position) * (2000 - 600): 1400 at 0, and 700 at 0.5.
    EXPECT_NEAR(Y(), 1400, 1e-3f) << "2000 of content in a 600 view";
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(Y(), 700, 1e-3f);
    EXPECT_EQ(scroll->OutOfBounds(), (Vec2{0, 0}));
}

TEST_F(ScrollRectTest, PulledPastTheTopItStretchesLessAndSpringsBack) {
    // 150 pixels down = 300 canvas units past the top.
    const Vec2 start = Px({0, 0});
    input.Press(start.x, start.y);
    engine.Advance(1);
    for (int i = 1; i <= 10; ++i) {
        input.Move(start.x, start.y - 15.f * i);
        engine.Advance(1);
    }
    EXPECT_TRUE(scroll->isDragging());
    EXPECT_LT(Y(), 0) << "pulled down past the top";
    EXPECT_GT(Y(), -300) << "the rubber band gives less than the finger moved";
    input.Release(start.x, start.y - 150);
    engine.Advance(1);
    float previous = Y();
    for (int i = 0; i < 30; ++i) {
        engine.Advance(1);
        // Compared with the frame before, so a spring that overshot and swung back would fail too.
        EXPECT_GE(Y(), previous - 1e-3f) << "moves steadily back up";
        previous = Y();
    }
    EXPECT_NEAR(Y(), 0, 0.5f);
    engine.AdvanceSeconds(1);
    EXPECT_NEAR(Y(), 0, 1e-3f);
    // Exact on purpose: the velocity has to reach zero, not just become small.
    EXPECT_EQ(scroll->velocity, (Vec2{0, 0}));
    EXPECT_EQ(rowClicks, 0) << "a drag is not a tap on the row under it";
}

TEST_F(ScrollRectTest, AFlingGlidesOnAndSlowsDown) {
    Drag(200, 8);  // quick upward swipe: content moves up
    const float atRelease = Y();
    const float speed = scroll->velocity.y;
    // 200 pixels are 400 canvas units, so 300 leaves a margin for movement that does not reach the
    // content.
    EXPECT_GT(atRelease, 300);
    EXPECT_GT(speed, 500);
    engine.Advance(10);
    EXPECT_GT(Y(), atRelease + 50) << "still gliding after the finger lifted";
    EXPECT_LT(scroll->velocity.y, speed);
    engine.AdvanceSeconds(6);
    EXPECT_EQ(scroll->velocity.y, 0);
    EXPECT_NEAR(scroll->OutOfBounds().y, 0, 0.5f);

    // Without inertia the content stops where the finger left it; clamped never leaves its ends.
    scroll->inertia = false;
    // Back to the top, so the 400 unit swipe has room before the end at 1400.
    scroll->SetVerticalNormalizedPosition(1);
    Drag(200, 8);
    const float stopped = Y();
    engine.Advance(10);
    EXPECT_NEAR(Y(), stopped, 1e-3f);
    scroll->movementType = ScrollRect::MovementType::Clamped;
    scroll->SetVerticalNormalizedPosition(1);
    // Pulls 600 units down past the top. Inertia is still off, so a clamped content has to be at 0
    // already, without any spring.
    Drag(-300, 5);
    EXPECT_NEAR(Y(), 0, 1e-3f);
}

TEST_F(ScrollRectTest, ATapOnARowClicksButADragFromItScrolls) {
    // The viewport's top edge is at 300 and the row's centre 50 below it: canvas y 250, pixel y
    // 605.
    const Vec2 row = Px({0, 300 - 50});
    Tap(row);
    EXPECT_EQ(rowClicks, 1);
    input.Press(row.x, row.y);
    engine.Advance(1);
    EXPECT_TRUE(button->IsPressed());
    for (int i = 1; i <= 5; ++i) {
        input.Move(row.x, row.y + 10.f * i);
        engine.Advance(1);
    }
    EXPECT_FALSE(button->IsPressed()) << "the drag took the gesture over";
    EXPECT_TRUE(scroll->isDragging());
    // Back to the point of the press, so the missing click is owed to the drag and not to a
    // release beside the row.
    input.Move(row.x, row.y);
    input.Release(row.x, row.y);
    engine.Advance(2);
    EXPECT_EQ(rowClicks, 1) << "released on the row after a drag: no click";
}

}  // namespace
}  // namespace ui_test

namespace ui_test {
namespace {

// The same point is tapped before and after the mask is added, so the mask alone explains the
// difference. The last tap shows that the button still works once it lies inside the viewport.
TEST_F(ScrollRectTest, RowsOutsideAMaskedViewportCannotBeTapped) {
    int hidden = 0;
    Button* below = MakeButton("Hidden", content->transform(), {400, 100}, {0, 0}, &hidden);
    Rect(below->gameObject())->anchorMin = Rect(below->gameObject())->anchorMax = {0.5f, 1};
    Rect(below->gameObject())->SetAnchoredPosition({0, -750});  // 150 units under the viewport
    const Vec2 at = Px({0, 300 - 750});
    Tap(at);
    EXPECT_EQ(hidden, 1) << "without a mask it sticks out and can be hit";
    scroll->gameObject()->AddComponent<RectMask2D>();
    Tap(at);
    EXPECT_EQ(hidden, 1);
    // Moves the content up by 700, which takes the button's centre from -450 to 250, inside the
    // viewport's -300 to 300.
    scroll->SetVerticalNormalizedPosition(0.5f);  // scrolled into view
    Tap(Px({0, 300 - 750 + 700}));
    EXPECT_EQ(hidden, 2);
}

}  // namespace
}  // namespace ui_test
