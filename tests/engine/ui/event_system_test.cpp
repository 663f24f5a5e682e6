// Which UI object a tap reaches, and when a button clicks.
#include "tests/engine/ui/ui_fixture.h"

#include "engine/log/Log.h"

namespace ui_test {
namespace {

// Drives the event system with simulated pointer input and counts what each button receives. Px
// turns canvas units measured from the centre into screen pixels; Tap makes a whole click, while
// the tests that look at the state in between queue Press, Move and Release themselves. Queued
// input shows its effect only after engine.Advance, so each check of the pointer state follows
// one. The counters handed to MakeButton are the evidence: a tap must raise the right one and
// leave the others alone.
class EventSystemTest : public UiFixture {};

TEST_F(EventSystemTest, TheTopmostButtonTakesTheTap) {
    int back = 0, front = 0, popup = 0;
    Canvas* hud = MakeCanvas("Hud", 0);
    Canvas* popups = MakeCanvas("Popups", 50);
    MakeButton("Back", hud->transform(), {400, 400}, {0, 0}, &back);
    MakeButton("Front", hud->transform(), {200, 200}, {100, 0}, &front);  // later sibling: in front
    // Back spans x from -200 to 200 and Front from 0 to 200, so x = -150 lies on Back alone while
    // x = 100 lies on both and sibling order decides.
    Tap(Px({-150, 0}));
    EXPECT_EQ(back, 1);
    Tap(Px({100, 0}));
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 1);

    // A canvas with a higher sorting order is in front even though a lower one was made later.
    MakeButton("Popup", popups->transform(), {300, 300}, {0, 0}, &popup);
    Canvas* late = MakeCanvas("LateLow", -1);
    int lateClicks = 0;
    // Covers the whole design area, so it lies under the tap too and only its canvas's sorting
    // order of -1 keeps it from winning.
    MakeButton("Late", late->transform(), {1080, 1920}, {0, 0}, &lateClicks);
    Tap(Px({100, 0}));
    EXPECT_EQ(popup, 1);
    EXPECT_EQ(front, 1);
    EXPECT_EQ(lateClicks, 0);
    EXPECT_EQ(events.Raycast(Px({100, 0}))->name, "Popup");
}

TEST_F(EventSystemTest, WhatLetsThePointerThrough) {
    Canvas* canvas = MakeCanvas("Canvas", 0);
    int under = 0;
    MakeButton("Under", canvas->transform(), {400, 400}, {0, 0}, &under);
    // Larger than the button and made after it, so a tap at the centre meets the cover first
    // unless the case lets the pointer through.
    Image* cover = MakeImage("Cover", canvas->transform(), {600, 600});
    auto* group = cover->gameObject()->AddComponent<CanvasGroup>();

    struct Case {
        const char* what;
        std::function<void()> set;
        bool reachesButton;
    };
    const Case cases[] = {
        {"an opaque cover catches it", [] {}, false},
        {"blocksRaycasts off", [&] { group->blocksRaycasts = false; }, true},
        {"a group at alpha 0", [&] { group->alpha = 0; }, true},
        {"a graphic that is no ray target", [&] { cover->raycastTarget = false; }, true},
        {"an inactive cover", [&] { cover->gameObject()->SetActive(false); }, true},
        {"a disabled graphic", [&] { cover->SetEnabled(false); }, true},
        {"an invisible graphic still catches it", [&] { cover->color.a = 0; }, false},
    };
    // The cases share one cover and one group, so everything a case may change is put back first;
    // otherwise one case's setting would leak into the next and let its tap through.
    for (const Case& c : cases) {
        group->blocksRaycasts = true;
        group->alpha = 1;
        cover->raycastTarget = true;
        cover->color.a = 1;
        cover->SetEnabled(true);
        cover->gameObject()->SetActive(true);
        c.set();
        under = 0;
        Tap(Px({0, 0}));
        EXPECT_EQ(under, c.reachesButton ? 1 : 0) << c.what;
    }
}

TEST_F(EventSystemTest, ANonInteractableGroupMakesItsButtonsDead) {
    Canvas* canvas = MakeCanvas("Canvas", 0);
    int below = 0, dead = 0;
    MakeButton("Below", canvas->transform(), {500, 500}, {0, 0}, &below);
    Image* panel = MakeImage("Panel", canvas->transform(), {300, 300});
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    // Set on the panel, not on the button: the button must pick it up from its parent.
    group->interactable = false;
    Button* button = MakeButton("Dead", panel->transform(), {200, 200}, {0, 0}, &dead);
    Tap(Px({0, 0}));
    EXPECT_EQ(dead, 0);
    EXPECT_EQ(below, 0) << "the dead button still swallows the tap";
    // Held down by hand, because Tap would already have released before the state could be read.
    // The pointer counts as over UI although nothing is pressed.
    input.Press(Px({0, 0}).x, Px({0, 0}).y);
    engine.Advance(1);
    EXPECT_TRUE(events.IsPointerOverUI());
    EXPECT_FALSE(button->IsPressed());
    input.Release(Px({0, 0}).x, Px({0, 0}).y);
    engine.Advance(1);

    // Now the other way round: the group allows input and the button's own flag refuses it. Both
    // must be on for a click.
    group->interactable = true;
    button->interactable = false;
    Tap(Px({0, 0}));
    EXPECT_EQ(dead, 0);
    button->interactable = true;
    Tap(Px({0, 0}));
    EXPECT_EQ(dead, 1);
}

TEST_F(EventSystemTest, AClickNeedsTheReleaseOnTheSameButton) {
    Canvas* canvas = MakeCanvas("Canvas", 0);
    int a = 0, b = 0;
    Button* buttonA = MakeButton("A", canvas->transform(), {200, 200}, {-300, 0}, &a);
    MakeButton("B", canvas->transform(), {200, 200}, {300, 0}, &b);
    const Vec2 pa = Px({-300, 0}), pb = Px({300, 0});

    // The frame between press and release lets the pressed state be seen before the pointer leaves
    // the button.
    input.Press(pa.x, pa.y);
    engine.Advance(1);
    EXPECT_TRUE(buttonA->IsPressed());
    input.Move(pb.x, pb.y);
    input.Release(pb.x, pb.y);
    engine.Advance(2);
    EXPECT_EQ(a + b, 0) << "pressed on A, released on B";
    EXPECT_FALSE(buttonA->IsPressed());

    // Out and back in before the release still clicks.
    input.Press(pa.x, pa.y);
    // The whole trip is queued before a frame runs. The release lands 5 pixels from the press
    // point, still on A, so the click does not depend on an unmoved pointer.
    input.Move(pb.x, pb.y);
    input.Move(pa.x + 5, pa.y);
    input.Release(pa.x + 5, pa.y);
    engine.Advance(3);
    EXPECT_EQ(a, 1);

    // A button turned dead while held does not click on release.
    input.Press(pa.x, pa.y);
    engine.Advance(1);
    // The flag is on at the press and off at the release, so checking it only at the press would
    // let this click through.
    buttonA->interactable = false;
    input.Release(pa.x, pa.y);
    engine.Advance(1);
    EXPECT_EQ(a, 1);
}

TEST_F(EventSystemTest, PointerOverUiKeepsTapsOffTheGame) {
    Canvas* canvas = MakeCanvas("Canvas", 0);
    MakeButton("Pause", canvas->transform(), {100, 100}, {400, 800}, nullptr);
    // A plain image with no button: it counts as UI here just as the button does.
    MakeImage("Label", canvas->transform(), {300, 60}, {0, 800});
    input.Move(Px({0, 0}).x, Px({0, 0}).y);
    engine.Advance(1);
    EXPECT_FALSE(events.IsPointerOverUI());
    for (Vec2 p : {Px({400, 800}), Px({0, 800})}) {
        input.Move(p.x, p.y);
        engine.Advance(1);
        EXPECT_TRUE(events.IsPointerOverUI());
    }
    // A press that began on the UI counts as UI while it is held, wherever it goes.
    const Vec2 p = Px({400, 800});
    input.Press(p.x, p.y);
    // A point over no UI, so while the button is held only the start of the press can make the
    // answer true; after the release the same point gives false.
    input.Move(270, 480);
    engine.Advance(2);
    EXPECT_TRUE(events.IsPointerOverUI());
    input.Release(270, 480);
    engine.Advance(1);
    EXPECT_FALSE(events.IsPointerOverUI());
}

TEST_F(EventSystemTest, HitsFollowScaledAndRotatedParents) {
    Canvas* canvas = MakeCanvas("Canvas", 0);
    Image* holder = MakeImage("Holder", canvas->transform(), {10, 10}, {200, 0});
    // The holder is there for its scale and rotation only, so it is kept from catching rays
    // itself.
    holder->raycastTarget = false;
    holder->transform()->localScale = {2, 2, 1};
    holder->transform()->localRotation = 90;
    int clicks = 0;
    MakeButton("Wide", holder->transform(), {200, 20}, {0, 0}, &clicks);  // 400×40, turned upright
    // Turned upright, the button covers x 180 to 220 and y -200 to 200. Without the rotation it
    // would reach only y = 20, and without the scale only y = 100, so a hit at 150 needs both.
    Tap(Px({200, 150}));
    EXPECT_EQ(clicks, 1);
    // Unrotated, the button would cover x 0 to 400 and take this tap.
    Tap(Px({350, 0}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ClickByNameFindsWhatAPlayerCouldPress) {
    Canvas* hud = MakeCanvas("Hud", 0);
    Canvas* popups = MakeCanvas("Popups", 10);
    int hudClose = 0, popupClose = 0;
    MakeButton("Close", hud->transform(), {100, 100}, {0, 0}, &hudClose);
    Button* popup = MakeButton("Close", popups->transform(), {100, 100}, {0, 0}, &popupClose);
    EXPECT_TRUE(events.ClickByName("Close"));
    EXPECT_EQ(popupClose, 1) << "the frontmost of two buttons with one name";
    EXPECT_EQ(hudClose, 0);

    // The front button still exists and is active, but no pointer can reach it, so the search must
    // go on to the one behind.
    popup->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_TRUE(events.ClickByName("Close"));
    EXPECT_EQ(hudClose, 1);

    LogCapture log;
    // Now neither button can be pressed: one is inactive, the other not interactable. A name that
    // is found but cannot be pressed fails just like an unknown one.
    popup->gameObject()->SetActive(false);
    hud->transform()->GetChild(0)->gameObject()->GetComponent<Button>()->interactable = false;
    EXPECT_FALSE(events.ClickByName("Close"));
    EXPECT_FALSE(events.ClickByName("Nothing"));
    EXPECT_TRUE(log.Contains("Nothing"));
}

}  // namespace
}  // namespace ui_test

namespace ui_test {
namespace {

class ControlsTest : public UiFixture {};

// What keeps a press from the game behind the UI: only a control a player can press, not a
// picture or an overlay; and automation's click reaches only what such a press could.
TEST_F(ControlsTest, OnlyPressableControlsCountAndAutomationClicksOnlyWhatAPointerReaches) {
    Canvas* canvas = MakeCanvas("Canvas", 0);
    int clicks = 0, hidden = 0;
    Button* button = MakeButton("Button", canvas->transform(), {200, 200}, {-300, 0}, &clicks);
    MakeImage("Picture", canvas->transform(), {200, 200}, {300, 0});
    MakeButton("Hidden", canvas->transform(), {200, 200}, {0, 600}, &hidden);
    // At 300×300 it hides the 200×200 button entirely, with 50 units to spare on every side.
    Image* cover = MakeImage("Cover", canvas->transform(), {300, 300}, {0, 600});  // in front of it

    struct Case {
        Vec2 at;
        bool overUi, overControl;
    } cases[] = {
        {{-300, 0}, true, true}, {{300, 0}, true, false}, {{0, 600}, true, false}, {{0, -600}, false, false}};
    // In order: a live button, a picture, the cover over a button, and bare screen. The third
    // shows that a control hidden behind a picture does not count.
    for (const Case& c : cases) {
        input.Move(Px(c.at).x, Px(c.at).y);
        engine.Advance(1);
        EXPECT_EQ(events.IsPointerOverUI(), c.overUi) << c.at.x << "," << c.at.y;
        EXPECT_EQ(events.IsPointerOverControl(), c.overControl) << c.at.x << "," << c.at.y;
    }
    button->interactable = false;
    // The last case left the pointer on bare screen, so it has to go back to the button for the
    // check to mean anything.
    input.Move(Px({-300, 0}).x, Px({-300, 0}).y);
    engine.Advance(1);
    EXPECT_FALSE(events.IsPointerOverControl()) << "a dead button is no control";
    button->interactable = true;

    EXPECT_TRUE(events.ClickByName("Button"));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(events.ClickByName("Hidden")) << "the cover catches every press meant for it";
    EXPECT_EQ(hidden, 0);
    // The cover now reaches 75 units from the centre and the button 100, leaving a rim of 25. The
    // button's centre is still covered, so ClickByName cannot judge by that point alone.
    Rect(cover->gameObject())->sizeDelta = {150, 150};  // now a corner of the button shows
    EXPECT_TRUE(events.ClickByName("Hidden"));
    EXPECT_EQ(hidden, 1);
}

}  // namespace
}  // namespace ui_test
