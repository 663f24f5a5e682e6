#pragma once
// A screen of 540×960 pixels with canvases designed for 1080×1920 (scale 0.5), and helpers to
// build UI objects and tap them.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace ui_test {

using namespace engine;

class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        engine.screen.width = 540;
        engine.screen.height = 960;
    }
    Canvas* MakeCanvas(const std::string& name, int order) {
        GameObject* go = engine.CreateUIObject(name);
        auto* canvas = go->AddComponent<Canvas>();
        canvas->sortingOrder = order;
        auto* scaler = go->AddComponent<CanvasScaler>();
        scaler->referenceResolution = {1080, 1920};
        return canvas;
    }
    static RectTransform* Rect(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }
    // An image at an anchored position (canvas units, from the parent's centre).
    Image* MakeImage(const std::string& name, Transform* parent, Vec2 size, Vec2 at = {}) {
        GameObject* go = engine.CreateUIObject(name, parent);
        Rect(go)->sizeDelta = size;
        Rect(go)->SetAnchoredPosition(at);
        return go->AddComponent<Image>();
    }
    // A button with its image; `clicks` counts its clicks.
    Button* MakeButton(const std::string& name, Transform* parent, Vec2 size, Vec2 at, int* clicks) {
        Image* image = MakeImage(name, parent, size, at);
        auto* b = image->gameObject()->AddComponent<Button>();
        if (clicks) b->onClick.Subscribe([clicks] { ++*clicks; });
        return b;
    }
    // Screen pixels of a canvas point (the canvas centre is the screen centre, scale 0.5).
    static Vec2 Px(Vec2 canvasPoint) { return {270 + canvasPoint.x * 0.5f, 480 + canvasPoint.y * 0.5f}; }
    void Tap(Vec2 px) {
        input.Press(px.x, px.y);
        input.Release(px.x, px.y);
        engine.Advance(2);
    }

    Engine engine;
    Input& input = engine.Extension<Input>();
    EventSystem& events = engine.Extension<EventSystem>();
};

}  // namespace ui_test
