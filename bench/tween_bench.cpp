// One frame of the tween manager with 10,000 live tweens of every kind the game uses: moves,
// scales, sizes, fades, colours, values, shakes and sequences, a fifth of them on real time.
// Goal: under 1 ms a frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

// Long enough that nothing finishes while the benchmark runs; a frame costs the same at any
// point of a tween's life.
constexpr float kDuration = 100000;
constexpr float kFrame = 1.f / 60;

struct Scene {
    Engine e;
    float sink = 0;

    explicit Scene(int tweenCount) {
        e.random.InitState(7);
        int made = 0;
        for (int i = 0; made < tweenCount; ++i) {
            GameObject* world = e.CreateGameObject("w");
            GameObject* ui = e.CreateUIObject("u");
            auto* rect = static_cast<RectTransform*>(ui->transform());
            TweenPtr tween;
            switch (i % 12) {
                case 0:
                    tween = TweenMove(world->transform(), {3, 4, 0}, kDuration);
                    break;
                case 1:
                    tween = TweenLocalMove(world->transform(), {3, 4, 0}, kDuration);
                    break;
                case 2:
                    tween = TweenMoveX(world->transform(), 5, kDuration);
                    break;
                case 3:
                    tween = TweenScale(world->transform(), 2, kDuration);
                    break;
                case 4:
                    tween = TweenSize(rect, {0, 0}, kDuration);
                    break;
                case 5:
                    tween = TweenAnchorPos(rect, {10, 10}, kDuration);
                    break;
                case 6:
                    tween = TweenFade(ui->AddComponent<Image>(), 0, kDuration);
                    break;
                case 7:
                    tween = TweenFade(ui->AddComponent<CanvasGroup>(), 0, kDuration);
                    break;
                case 8:
                    tween = TweenColor(world->AddComponent<SpriteRenderer>(), Color::Black(), kDuration);
                    break;
                case 9:
                    tween = TweenValue(0, 1, kDuration, [this](float v) { sink += v; });
                    break;
                case 10:
                    tween = ShakeScale(world->transform(), kDuration, 0.3f, 0);
                    break;
                case 11: {
                    // A sequence of two members counts as its three tweens.
                    tween = NewSequence()
                                ->Append(TweenLocalMove(world->transform(), {1, 1, 0}, kDuration))
                                ->Join(TweenFade(ui->AddComponent<Text>(), 0, kDuration));
                    made += 2;
                    break;
                }
            }
            tween->SetEase(i % 2 ? Ease::OutQuad : Ease::InOutBack);
            if (i % 5 == 0) tween->SetUpdate(true);
            ++made;
        }
        e.tweens().Update(kFrame, kFrame);  // every tween has started and captured its start
    }
};

void BM_TweenManagerFrame(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.e.tweens().Update(kFrame, kFrame);
        benchmark::DoNotOptimize(scene.sink);
    }
    state.counters["running"] = scene.e.tweens().ActiveCount();
    state.counters["tweens/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * state.range(0),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TweenManagerFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
