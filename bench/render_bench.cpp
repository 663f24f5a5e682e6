// Frame submit time of a busy board: ~250 bricks (rounded squares and triangles), 150 beams,
// 99 glowing balls and 250 numbers, plus a small HUD. On the headless renderer (the cost of
// walking the scene and building the geometry) and, when a display is there, on SDL at phone
// sizes. Run under Xvfb for the SDL figures:  xvfb-run -a build/bench/render_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

// Holds only the labels that RunFrames rewrites. The raw pointers are never deleted here, and both
// benchmarks declare the Engine before the Board, so the Board is gone before the Engine is.
struct Board {
    std::vector<TextMesh*> numbers;
};

// Fills an engine that has no scene yet. Nothing is cleared first, so a second call on the same
// engine would double the load being measured.
Board BuildBoard(Engine& e, bool rimmedNumbers = false) {
    Board board;
    GameObject* cam = e.CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->localPosition = {0, 0, -10};
    cam->AddComponent<Camera>()->backgroundColor = Color::FromBytes(16, 22, 48);
    const Color bands[3] = {Color::FromBytes(255, 196, 40), Color::FromBytes(255, 92, 120),
                            Color::FromBytes(64, 200, 255)};
    for (int i = 0; i < 250; ++i) {
        GameObject* go = e.CreateGameObject("Brick");
        // Nine columns from x = -3 to 2.72, filled row by row downwards: brick 249 is in column 6
        // of row 27, at y = -4.1.
        go->transform()->localPosition = {-3.f + (i % 9) * 0.715f, 4.f - (i / 9) * 0.3f, 0};
        go->transform()->localScale = {0.65f, 0.65f, 1};
        auto* s = go->AddComponent<ShapeRenderer>();
        s->shape.kind = i % 5 == 0 ? ShapeKind::RoundedTriangle : ShapeKind::RoundedRectangle;
        // Every fifth brick is a triangle, and since 5 % 4 is 1, bricks 0, 5, 10 and 15 get
        // corners 0, 1, 2 and 3, so the triangles go through all four values.
        s->shape.rightAngle = static_cast<RightAngleCorner>(i % 4);
        s->shape.cornerRadius = 0.12f;
        s->color = bands[i % 3];
        GameObject* label = e.CreateGameObject("Number", go->transform());
        auto* t = label->AddComponent<TextMesh>();
        t->text = std::to_string(i + 1);
        t->size = 0.55f;
        t->sortingOrder = 1;
        if (rimmedNumbers) {  // the dark rim the game's bricks give their numbers
            t->outlineColor = Color::FromBytes(16, 20, 40);
            t->outlineWidth = 0.09f;
        }
        board.numbers.push_back(t);
    }
    for (int i = 0; i < 150; ++i) {
        auto* beam = e.CreateGameObject("Beam")->AddComponent<LineRenderer>();
        // The left end climbs faster than the right, so the slopes differ: beam 0 rises by 1, beam
        // 50 is level at y = -1.5 and beam 149 falls by 1.98.
        beam->SetPositions({-3.2f, -4.f + i * 0.05f, 0}, {3.2f, -3.f + i * 0.03f, 0});
        beam->width = 0.04f;
        beam->glow = 0.1f;
        beam->color = Color::FromBytes(255, 80, 80, 200);
    }
    for (int i = 0; i < 99; ++i) {
        GameObject* go = e.CreateGameObject("Ball");
        // Nine full rows of eleven, x from -3 to 3 and y from -2 to 1.2, which puts the balls over
        // the bricks and beams.
        go->transform()->localPosition = {-3.f + (i % 11) * 0.6f, -2.f + (i / 11) * 0.4f, 0};
        auto* ball = go->AddComponent<ShapeRenderer>();
        ball->shape.kind = ShapeKind::Circle;
        ball->shape.size = {0.2f, 0.2f};
        ball->glow = 0.1f;
        ball->sortingOrder = 3;
    }
    GameObject* canvasGo = e.CreateUIObject("Hud");
    canvasGo->AddComponent<Canvas>();
    canvasGo->AddComponent<CanvasScaler>();
    for (int i = 0; i < 6; ++i) {
        GameObject* panel = e.CreateUIObject("Panel", canvasGo->transform());
        // The unchecked cast relies on CreateUIObject giving its objects a RectTransform.
        static_cast<RectTransform*>(panel->transform())->sizeDelta = {300, 120};
        // Panels are 300 wide but only 160 apart, so neighbours overlap by 140.
        static_cast<RectTransform*>(panel->transform())->SetAnchoredPosition({-400.f + i * 160, 860});
        auto* image = panel->AddComponent<Image>();
        image->cornerRadius = 30;
        image->color = Color::FromBytes(30, 38, 78);
        GameObject* label = e.CreateUIObject("Label", panel->transform());
        static_cast<RectTransform*>(label->transform())->sizeDelta = {300, 120};
        auto* text = label->AddComponent<Text>();
        text->text = std::to_string(i * 17);
        text->text.insert(text->text.begin(), 'x');
        text->fontSize = 48;
        text->bold = true;
    }
    return board;
}

// First arg: how many of the numbers change every frame (bricks being hit).
void RunFrames(benchmark::State& state, Engine& e, RenderSystem& render, Board& board) {
    const int changing = static_cast<int>(state.range(0));
    int tick = 0;
    render.DrawFrame();  // warm caches
    for (auto _ : state) {
        for (int i = 0; i < changing; ++i) {
            // The window of changed labels moves on by 7 each frame and wraps: with 25 changing,
            // tick 0 writes labels 0 to 24, tick 1 labels 7 to 31. An empty board must come with
            // changing = 0, or this would be a modulo by zero.
            TextMesh* t = board.numbers[static_cast<std::size_t>((tick * 7 + i) % board.numbers.size())];
            // A label still in the window gets a different number: label 10 reads 10 at tick 0 and
            // 4 at tick 1 (i = 3). Building the string is part of the timed work.
            t->text = std::to_string(tick % 500 + i);
        }
        ++tick;
        render.DrawFrame();
    }
    // These counts describe the last frame drawn, not a sum or an average over the run.
    const RenderFrameInfo& info = render.lastFrame();
    state.counters["draw_calls"] = info.backend.drawCalls;
    state.counters["triangles"] = info.backend.triangles;
    state.counters["texts"] = info.backend.texts;
    state.counters["drawables"] = info.worldDrawables;
    (void)e;
}

// No renderer is handed to the RenderSystem here, so it draws with the one it starts with.
void BM_FrameHeadless(benchmark::State& state) {
    Engine e;
    auto& render = e.Extension<RenderSystem>();
    Board board = BuildBoard(e);
    RunFrames(state, e, render, board);
}
BENCHMARK(BM_FrameHeadless)->Arg(0)->Arg(25)->Unit(benchmark::kMicrosecond);

// Arg 1: the whole board; 2: the same with a dark rim round every number, as the game's bricks
// have; 0: an empty frame (clear and present only: the fixed cost).
void BM_FrameSdl(benchmark::State& state, int w, int h) {
    SdlRendererOptions options;
    options.width = w;
    options.height = h;
    // With vsync on, presenting would wait for the display, and the time would show its refresh
    // rate instead of the frame's cost.
    options.vsync = false;
    options.resizable = false;
    auto sdl = SdlRenderer::Create(options);
    if (!sdl) {
        state.SkipWithError(("no display: " + sdl.error()).c_str());
        return;
    }
    Engine e;
    e.screen.width = w;
    e.screen.height = h;
    auto& render = e.Extension<RenderSystem>();
    // Done before RunFrames, so that the untimed warm-up frame already goes through SDL.
    render.UseRenderer(std::move(sdl).value());
    if (state.range(1) == 0) {
        Board empty;
        GameObject* cam = e.CreateGameObject("Main Camera");
        cam->transform()->localPosition = {0, 0, -10};
        cam->AddComponent<Camera>();
        RunFrames(state, e, render, empty);
        return;
    }
    Board board = BuildBoard(e, state.range(1) == 2);
    RunFrames(state, e, render, board);
}
// Each pair is the count of changing labels, then the scene. A pair such as {25, 0} must not be
// added, because the empty scene has no labels to index.
BENCHMARK_CAPTURE(BM_FrameSdl, 540x960, 540, 960)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({25, 1})
    ->Args({0, 2})
    ->Args({25, 2})
    ->Unit(benchmark::kMicrosecond);
// Four times the pixels of the run above with the same scenes, so the gap between the two shows
// the cost that grows with resolution.
BENCHMARK_CAPTURE(BM_FrameSdl, 1080x1920, 1080, 1920)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({25, 1})
    ->Args({0, 2})
    ->Args({25, 2})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
