// The leaderboard's global list scrolled at speed through 10,000 places while windows of 100
// arrive (each answered on the frame after it is asked for, as a fast backend would):
//
//   BM_LeaderboardScroll   one pass through 10,000 places at 10 places a frame; counters: the
//                          median and the slowest frame's update time in ms, windows received,
//                          and the objects created after the list was built (should be 0).
//
// The popup, its panels and the controllers are the game's own; only the backend is a stand-in.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/backend/NetworkController.h"
#include "game/core/ControllerManager.h"
#include "game/profile/UserController.h"
#include "game/social/CountryFlagController.h"
#include "game/social/LeaderboardController.h"
#include "game/social/LeaderboardPopup.h"
#include "game/social/LeaderboardScrollUI.h"
#include "game/ui/PopupController.h"

namespace orbit {
Popup* BuildLeaderboardPopup(engine::Transform* parent);
}

namespace {

using namespace orbit;
using Clock = std::chrono::steady_clock;

protocol::PlayerDTO Row(std::int32_t order) {
    protocol::PlayerDTO r;
    r._id = std::string("p").append(std::to_string(order));
    r.order = order;
    r.nickname = std::string("Player").append(std::to_string(order));
    r.trophy = 2'000'000 - order;
    r.country = order % 3 ? "de" : "TR";
    return r;
}

// Answers every request on the next frame, with the places it asked for.
class QuickBackend : public NetworkController {
public:
    std::vector<std::function<void()>> due;
    int windows = 0;
    void GetMainPageRequest(Callback<GetMainPageResponseDTO> onComplete, const std::string&) override {
        due.push_back([onComplete] {
            GetMainPageResponseDTO page;
            page.success = true;
            for (std::int32_t o = 1; o <= 20; ++o) page.leaderboard.push_back(Row(o));
            page.countryLeaderboard = page.leaderboard;
            onComplete(page);
        });
    }
    void GetLeaderboardRequest(bool, std::int32_t start, std::int32_t end,
                               Callback<GetLeaderboardResponseDTO> onComplete) override {
        due.push_back([this, start, end, onComplete] {
            GetLeaderboardResponseDTO answer;
            answer.success = true;
            for (std::int32_t o = start; o <= end; ++o) answer.leaderboard.push_back(Row(o));
            ++windows;
            onComplete(answer);
        });
    }
    void Answer() {
        auto calls = std::move(due);
        due.clear();
        for (auto& call : calls) call();
    }
};

void BM_LeaderboardScroll(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    std::vector<double> frames;
    int windows = 0;
    long long created = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Engine e;
        engine::GameObject* go = e.CreateGameObject("ControllerManager");
        go->SetActive(false);
        auto* registry = go->AddComponent<ControllerManager>();
        auto* backend = go->AddComponent<QuickBackend>();
        registry->NetworkController = backend;
        registry->UserController = go->AddComponent<UserController>();
        registry->LeaderboardController = go->AddComponent<LeaderboardController>();
        registry->CountryFlagController = go->AddComponent<CountryFlagController>();
        registry->PopupController = go->AddComponent<PopupController>();
        go->SetActive(true);
        registry->UserController->InitUser(nullptr);
        registry->UserController->SetUserTrophy(2'000'000 - 8);  // between places 7 and 8
        auto* canvas = e.CreateUIObject("Canvas")->AddComponent<engine::Canvas>();
        auto* popup = dynamic_cast<LeaderboardPopup*>(BuildLeaderboardPopup(canvas->transform()));
        e.Tick(1.0 / 60);
        backend->Answer();
        e.Tick(1.0 / 60);  // the panels build
        LeaderboardScrollUI& list = *popup->GlobalPanel;
        const std::size_t built = e.ObjectCount();
        state.ResumeTiming();

        while (list.LeaderboardItemList.front()->Order < 10'000) {
            backend->Answer();
            list.ScrollRect->StopMovement();
            const engine::Vec2 at = list.ContentParent->anchoredPosition();
            list.ContentParent->SetAnchoredPosition({at.x, at.y + 270});  // 10 places a frame
            const auto start = Clock::now();
            e.Tick(1.0 / 60);
            frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            if (frames.size() > 100'000) break;  // the list stopped following: never spin forever
        }
        state.PauseTiming();
        windows += backend->windows;
        created += static_cast<long long>(e.ObjectCount()) - static_cast<long long>(built);
        state.ResumeTiming();
    }
    std::sort(frames.begin(), frames.end());
    if (frames.empty()) return state.SkipWithError("no frame ran");
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["p99_ms"] = frames[frames.size() * 99 / 100];
    state.counters["max_ms"] = frames.back();
    state.counters["frames_over_4ms"] =
        static_cast<double>(std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > 4.0; }));
    state.counters["windows"] = static_cast<double>(windows) / static_cast<double>(state.iterations());
    state.counters["objects_created"] = static_cast<double>(created);
}
BENCHMARK(BM_LeaderboardScroll)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
