// Where UI rectangles land on screen through the canvas scaler.
#include "tests/engine/ui/ui_fixture.h"

#include <cmath>

#include "engine/ui/CanvasLayout.h"

namespace ui_test {
namespace {

// Builds canvases with items on them, asks ScreenRect for their corners at several screen sizes
// and compares these with positions worked out by hand. Screen y grows upward, so hi.y is the top
// edge. No frame is run here, so the tests read the canvas's scaleFactor after the ScreenRect call
// and not before it.
class CanvasLayoutTest : public UiFixture {};

// A match of 0 takes the width ratio and 1 the height ratio. At 0.5 on 1080×2340 the ratios 1 and
// 1.21875 mix to their geometric mean, about 1.104.
struct ScreenCase {
    int width, height;
    float match;
    float scale;  // expected canvas scale factor for a 1080×1920 design
};

TEST_F(CanvasLayoutTest, RectanglesMapThroughTheScaler) {
    const ScreenCase cases[] = {
        {540, 960, 0.5f, 0.5f},
        {1080, 1920, 0.5f, 1},
        {1080, 2340, 0, 1},  // matching the width: same scale on a taller phone
        {1080, 2340, 1, 2340.f / 1920},
        {1080, 2340, 0.5f, std::sqrt(2340.f / 1920)},
    };
    for (const ScreenCase& c : cases) {
        Engine e;
        e.screen.width = c.width;
        e.screen.height = c.height;
        GameObject* go = e.CreateUIObject("Canvas");
        auto* canvas = go->AddComponent<Canvas>();
        auto* scaler = go->AddComponent<CanvasScaler>();
        scaler->matchWidthOrHeight = c.match;
        GameObject* item = e.CreateUIObject("Item", go->transform());
        Rect(item)->sizeDelta = {200, 100};
        Rect(item)->SetAnchoredPosition({100, -300});
        Vec2 lo, hi;
        ASSERT_TRUE(
            ScreenRect(*Rect(item), {static_cast<float>(c.width), static_cast<float>(c.height)}, lo, hi));
        EXPECT_NEAR(canvas->scaleFactor, c.scale, 1e-4f);
        // Offsets from the screen centre grow with the scale: at 540×960 and scale 0.5 the item's
        // centre is (270 + 50, 480 - 150) = (320, 330), its left edge 270 and its top 355.
        const float cx = c.width / 2.f + 100 * c.scale, cy = c.height / 2.f - 300 * c.scale;
        EXPECT_NEAR(lo.x, cx - 100 * c.scale, 0.01f) << c.width << "x" << c.height << " match " << c.match;
        EXPECT_NEAR(hi.y, cy + 50 * c.scale, 0.01f);
        EXPECT_NEAR(hi.x - lo.x, 200 * c.scale, 0.01f);
        // The canvas rectangle covers the screen in canvas units.
        EXPECT_NEAR(Rect(go)->size().x * c.scale, static_cast<float>(c.width), 0.01f);
    }
}

TEST_F(CanvasLayoutTest, AnchoredEdgesStayOnTheirEdgesWhenTheScreenChanges) {
    Canvas* canvas = MakeCanvas("Canvas", 0);
    Image* bar = MakeImage("TopBar", canvas->transform(), {0, 140});
    RectTransform* r = Rect(bar->gameObject());
    // With anchors spread over the full width, sizeDelta.x is added to the parent's width, so 0
    // means edge to edge. The pivot on the top makes position 0 touch the screen's top.
    r->anchorMin = {0, 1};
    r->anchorMax = {1, 1};
    r->pivot = {0.5f, 1};
    r->SetAnchoredPosition({0, 0});
    Image* icon = MakeImage("Icon", bar->transform(), {100, 100});
    Rect(icon->gameObject())->anchorMin = Rect(icon->gameObject())->anchorMax = {1, 0.5f};
    // The centre sits 60 units inside the right edge and half the icon is 50, which leaves the gap
    // of 10 checked below.
    Rect(icon->gameObject())->SetAnchoredPosition({-60, 0});

    for (Vec2 screen : {Vec2{540, 960}, Vec2{1080, 2340}, Vec2{720, 1280}}) {
        Vec2 lo, hi;
        ASSERT_TRUE(ScreenRect(*r, screen, lo, hi));
        const float scale = canvas->scaleFactor;
        EXPECT_NEAR(hi.y, screen.y, 0.01f) << "top bar on the top edge at " << screen.x << "x" << screen.y;
        EXPECT_NEAR(lo.x, 0, 0.01f);
        EXPECT_NEAR(hi.x, screen.x, 0.01f);
        EXPECT_NEAR(hi.y - lo.y, 140 * scale, 0.01f);
        ASSERT_TRUE(ScreenRect(*Rect(icon->gameObject()), screen, lo, hi));
        EXPECT_NEAR(hi.x, screen.x - 10 * scale, 0.01f) << "icon 10 units from the right edge";
    }
    Vec2 lo, hi;
    EXPECT_FALSE(ScreenRect(*Rect(engine.CreateUIObject("Loose")), {540, 960}, lo, hi))
        << "no canvas above it";
}

}  // namespace
}  // namespace ui_test
