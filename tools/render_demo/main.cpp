// render_demo: draws a board-like scene and a UI panel with the engine's renderer.
//   render_demo [--frames N] [--screenshot FILE] [--size WxH] [--headless]
#include <cstdio>
#include <string>

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlFrontEnd.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "program/CommandLine.h"

using namespace engine;

namespace {

// The upper bound for --frames. At 1/60 s a frame it stands for about 19 days of simulated time.
constexpr int kMostFrames = 100000000;
constexpr int kLargestSide = 8192;
constexpr Color kNavy = Color::FromBytes(16, 22, 48);
constexpr Color kBands[3] = {Color::FromBytes(255, 196, 40), Color::FromBytes(255, 92, 120),
                             Color::FromBytes(64, 200, 255)};

// Returns the component rather than the object, so callers can go on to set what differs by shape:
// corner radius, glow, sorting order or polygon points.
ShapeRenderer* Shape(Engine& e, const char* name, ShapeKind kind, Vec3 at, Vec2 size, Color color) {
    GameObject* go = e.CreateGameObject(name);
    go->transform()->localPosition = at;
    auto* s = go->AddComponent<ShapeRenderer>();
    s->shape.kind = kind;
    s->shape.size = size;
    s->color = color;
    return s;
}

// Parented to the brick it numbers. Its sorting order 5 is the highest set in the scene, above the
// beam (2), the balls (3) and the sparks (4).
void Label(Engine& e, Transform* parent, const std::string& text, float size) {
    GameObject* go = e.CreateGameObject("Label", parent);
    auto* t = go->AddComponent<TextMesh>();
    t->text = text;
    t->size = size;
    t->sortingOrder = 5;
}

// The cast is unchecked, so it is valid only for objects whose transform really is a
// RectTransform. Here it is given only objects made by CreateUIObject; a plain scene object would
// be undefined behaviour.
RectTransform* Rect(GameObject* go) {
    return static_cast<RectTransform*>(go->transform());
}

// Size and position are set under the object's default anchors and pivot. A caller that changes
// those afterwards has to place the panel again, as the top bar does.
Image* Panel(Engine& e, const char* name, Transform* parent, Vec2 size, Vec2 at, Color color, float radius) {
    GameObject* go = e.CreateUIObject(name, parent);
    Rect(go)->sizeDelta = size;
    Rect(go)->SetAnchoredPosition(at);
    auto* image = go->AddComponent<Image>();
    image->color = color;
    image->cornerRadius = radius;
    return image;
}

Text* UiText(Engine& e, Transform* parent, const std::string& text, int fontSize, Vec2 size, Vec2 at) {
    GameObject* go = e.CreateUIObject("Text", parent);
    Rect(go)->sizeDelta = size;
    Rect(go)->SetAnchoredPosition(at);
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->bold = true;
    return t;
}

void BuildScene(Engine& e) {
    GameObject* cam = e.CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->localPosition = {0, 0, -10};
    auto* camera = cam->AddComponent<Camera>();
    camera->backgroundColor = kNavy;

    // A few rows of bricks: rounded squares and triangles in the band colours, numbered.
    const float pitch = 0.715f;
    // Counts the bricks placed, triangles included, and not the gaps, since the increment comes
    // after the skip.
    int n = 1;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 9; ++col) {
            // Leaves diagonal gaps: three of the nine columns in each row, so 6 bricks a row and
            // 24 in all.
            if ((row + col) % 3 == 2) continue;
            // Column 4 sits at x 0, so the row is centred and its ends lie at -2.86 and 2.86. Rows
            // go downwards from y 3.2 to 1.055. The pitch of 0.715 against a brick scale of 0.65
            // leaves a gap of 0.065.
            const Vec3 at{(col - 4) * pitch, 3.2f - row * pitch, 0};
            // Every seventh cell of the grid, counted row by row. Cells 21 and 35 fall on gaps, so
            // the triangles are cells 0, 7, 14 and 28.
            const bool tri = (row * 9 + col) % 7 == 0;
            auto* s = Shape(e, "Brick", tri ? ShapeKind::RoundedTriangle : ShapeKind::RoundedRectangle, at,
                            {1, 1}, kBands[(row + col) % 3]);
            s->shape.cornerRadius = 0.12f;
            // The remainder is cast straight to the enum, which relies on the values 0 to 3 each
            // naming a corner.
            s->shape.rightAngle = static_cast<RightAngleCorner>((row + col) % 4);
            s->transform()->localScale = {0.65f, 0.65f, 1};
            // Spreads the numbers over 1 to 120: brick 2 shows 15, brick 17 shows 120, and brick
            // 18 wraps round to 7. Triangles get no number but still use up their n.
            if (!tri) Label(e, s->transform(), std::to_string(n * 7 % 120 + 1), 0.55f);
            ++n;
        }
    // Glowing balls and a laser beam.
    for (int i = 0; i < 6; ++i) {
        // The balls climb in a straight line from (-1.5, -2.2) to (0.75, -0.45), which keeps them
        // below the beam.
        auto* ball = Shape(e, "Ball", ShapeKind::Circle, {-1.5f + i * 0.45f, -2.2f + i * 0.35f, 0},
                           {0.2f, 0.2f}, Color::White());
        ball->glow = 0.12f;
        ball->sortingOrder = 3;
    }
    GameObject* beamGo = e.CreateGameObject("Laser");
    auto* beam = beamGo->AddComponent<LineRenderer>();
    // Level at y 0.4, between the lowest row of bricks (centred at 1.055) and the highest ball
    // (-0.45).
    beam->SetPositions({-3.2f, 0.4f, 0}, {3.2f, 0.4f, 0});
    beam->width = 0.06f;
    beam->glow = 0.15f;
    beam->color = Color::FromBytes(255, 80, 80);
    beam->sortingOrder = 2;
    auto* pentagon =
        Shape(e, "Gem", ShapeKind::Polygon, {2.2f, -1.2f, 0}, {1, 1}, Color::FromBytes(140, 255, 140));
    // The corners run in order round the outline, starting at the top and going down the left
    // side. Swapping two of them would make edges cross.
    pentagon->shape.points = {{0, 0.4f}, {-0.38f, 0.12f}, {-0.24f, -0.32f}, {0.24f, -0.32f}, {0.38f, 0.12f}};
    pentagon->glow = 0.1f;
    GameObject* sparks = e.CreateGameObject("Sparks");
    sparks->transform()->localPosition = {-2.0f, -0.8f, 0};
    auto* ps = sparks->AddComponent<ParticleSystem>();
    ps->burstCount = 40;
    ps->colors = {kBands[0], kBands[1], Color::White()};
    ps->gravity = 4;
    // Sparks last 2 to 3 seconds, so they are still alive in a default screenshot, which is taken
    // after 30 frames, or half a second.
    ps->lifetimeMin = 2;
    ps->lifetimeMax = 3;
    ps->sortingOrder = 4;
    ps->Play();
    Shape(e, "Floor", ShapeKind::Rectangle, {0, -4.6f, 0}, {6.6f, 0.05f},
          Color::FromBytes(255, 255, 255, 90));

    // UI: a top bar, a rounded panel with a title, a button and two fills.
    GameObject* canvasGo = e.CreateUIObject("Canvas");
    auto* canvas = canvasGo->AddComponent<Canvas>();
    auto* scaler = canvasGo->AddComponent<CanvasScaler>();
    // The UI sizes below are in units of this 1080x1920 layout. The default 540x960 window has the
    // same proportions at half the size, so there a 140-unit bar takes 70 pixels.
    scaler->referenceResolution = {1080, 1920};
    (void)canvas;
    Transform* root = canvasGo->transform();
    Image* bar = Panel(e, "TopBar", root, {0, 140}, {0, 0}, Color::FromBytes(30, 38, 78), 0);
    // Anchors from x 0 to x 1 stretch the bar across its parent, which is why its own width was
    // given as 0: that is the amount added to the stretched width. With both y anchors and the
    // pivot at 1, it hangs 140 units down from the top edge.
    Rect(bar->gameObject())->anchorMin = {0, 1};
    Rect(bar->gameObject())->anchorMax = {1, 1};
    Rect(bar->gameObject())->pivot = {0.5f, 1};
    // Placed again because the position is measured from the anchors and pivot, which have changed
    // since Panel set it.
    Rect(bar->gameObject())->SetAnchoredPosition({0, 0});
    UiText(e, bar->transform(), "LEVEL 42  <color=#FFC428>x17</color>", 56, {1000, 120}, {0, 0});
    Image* panel = Panel(e, "Panel", root, {820, 620}, {0, -420}, Color::FromBytes(30, 38, 78, 235), 48);
    UiText(e, panel->transform(), "Well played!", 72, {760, 110}, {0, 220});
    UiText(e, panel->transform(), "Every brick on the board is gone. The next level is waiting.", 40,
           {700, 120}, {0, 100});
    // The corner radius of 60 is half the button's height, which makes its ends fully round. The
    // ring (75 of 150) and the bar (18 of 36) follow the same rule, so a change of size needs a
    // matching radius.
    Image* button = Panel(e, "ContinueButton", panel->transform(), {460, 120}, {0, -200},
                          Color::FromBytes(255, 196, 40), 60);
    button->gameObject()->AddComponent<Button>();
    UiText(e, button->transform(), "CONTINUE", 52, {440, 110}, {0, 0})->color = kNavy;
    Image* ringBack = Panel(e, "RingBack", panel->transform(), {150, 150}, {-250, 10},
                            Color::FromBytes(255, 255, 255, 40), 75);
    (void)ringBack;
    Image* ring =
        Panel(e, "Ring", panel->transform(), {150, 150}, {-250, 10}, Color::FromBytes(64, 200, 255), 75);
    // The ring has the same size and place as RingBack, whose pale disc shows in the 30% that the
    // fill leaves open. Move or resize both together.
    ring->type = ImageType::Filled;
    ring->fillMethod = ImageFillMethod::Radial360;
    ring->fillOrigin = 2;
    ring->fillAmount = 0.7f;
    Panel(e, "BarBack", panel->transform(), {420, 36}, {90, 10}, Color::FromBytes(255, 255, 255, 40), 18);
    Image* fill =
        Panel(e, "BarFill", panel->transform(), {420, 36}, {90, 10}, Color::FromBytes(140, 255, 140), 18);
    fill->type = ImageType::Filled;
    fill->fillMethod = ImageFillMethod::Horizontal;
    // Covers 0.55 of 420, or 231 units, over BarBack, which marks the full length.
    fill->fillAmount = 0.55f;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 0, w = 540, h = 960;
    std::string screenshot;
    bool headless = false;
    program::CommandLine cli("render_demo",
                             "Draws a board-like scene and a UI panel with the engine's renderer.");
    program::AddWholeNumber(cli.app(), "--frames", &frames, 0, kMostFrames,
                            "stop after N frames of 1/60 s (default: run in real time until closed)");
    cli.app()
        .add_option("--screenshot", screenshot, "write a PNG of the last frame (frame 30 unless --frames)")
        ->type_name("FILE");
    program::AddSize(cli.app(), "--size", &w, &h, 1, kLargestSide, "window size in pixels (default 540x960)");
    cli.app().add_flag("--headless", headless, "no window: draw with the headless renderer");
    if (auto status = cli.Parse(argc, argv)) return *status;
    // A screenshot needs a last frame, so a run without a limit gets one of 30 frames. An explicit
    // --frames 0 is treated the same way.
    if (!screenshot.empty() && frames <= 0) frames = 30;

    Engine e;
    e.screen.width = w;
    e.screen.height = h;
    auto& render = e.Extension<RenderSystem>();
    if (!headless) {
        SdlRendererOptions options;
        options.title = "render demo";
        options.width = w;
        options.height = h;
        // A screenshot run advances by fixed steps, so it has no need to wait for the display
        // between frames.
        options.vsync = screenshot.empty();
        // A front end that does not start is not fatal: the reason goes to stderr and the run goes
        // on with the headless renderer.
        if (auto started = StartSdlFrontEnd(e, options); !started)
            std::fprintf(stderr, "render_demo: %s; running headless\n", started.error().c_str());
    }
    e.Extension<EventSystem>();
    BuildScene(e);

    // Read after the scene is built, so that the first real-time step does not include the time
    // spent building it.
    Uint64 last = SDL_GetPerformanceCounter();
    // With no frame limit, only a quit request ends the loop. With one, whichever comes first
    // does.
    for (int frame = 0; (frames <= 0 || frame < frames) && !e.quitRequested(); ++frame) {
        // The fixed step makes a limited run cover the same simulated time on a fast or slow
        // machine: 30 frames are always 0.5 s.
        double dt = 1.0 / 60.0;
        if (frames <= 0) {
            const Uint64 now = SDL_GetPerformanceCounter();
            // Counter ticks divided by ticks per second give the seconds since the previous frame.
            // Both are converted first, as an integer division would drop the fraction.
            dt = static_cast<double>(now - last) / static_cast<double>(SDL_GetPerformanceFrequency());
            last = now;
        }
        e.Tick(dt);
    }
    const RenderFrameInfo& info = render.lastFrame();
    std::printf("renderer %s %dx%d: %d draw calls, %d triangles, %d texts\n", render.renderer().name(),
                render.renderer().width(), render.renderer().height(), info.backend.drawCalls,
                info.backend.triangles, info.backend.texts);
    if (!screenshot.empty()) {
        // The image is taken after the loop, so it shows the last frame. Unlike a window that does
        // not open, a failure here makes the exit code 1.
        if (auto shot = render.Screenshot(screenshot); !shot) {
            std::fprintf(stderr, "render_demo: %s\n", shot.error().c_str());
            return 1;
        }
        std::printf("wrote %s\n", screenshot.c_str());
    }
    return 0;
}
