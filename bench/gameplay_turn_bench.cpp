// One full turn of level 99 (99 balls) headless, through the real game: how many seconds of
// game time the engine simulates per second of real time (real_time_factor). Booting the game,
// opening the level and tearing the game down again are outside the timed part.
//
// Beside it, the same turn's physics alone in a raw Box2D world: the level's walls and bricks
// copied as static bodies (bricks never break there), the same 99 balls launched from the same
// point in the same direction at speed 13, one every ten steps, each leaving the world when it
// falls back to the floor line, stepped at the game's fixed step for as many steps as the game's
// turn took. Its time over the game's says how much of a turn is Box2D itself.
//
// For instruction counts (the machine may be busy, wall-clock is noisy), run the turn alone
// under callgrind and collect only inside the two timed calls:
//   valgrind --tool=callgrind --toggle-collect='*PlayTurn*' --toggle-collect='*StepRawWorld*'
//     build/release/bench/gameplay_turn_bench (on one line)
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/app/GameApp.h"
#include "game/core/ControllerManager.h"
#include "game/core/SceneLoadingController.h"
#include "game/gameplay/BallController.h"
#include "game/gameplay/GamePlaySceneController.h"
#include "game/gameplay/GameplayLayout.h"
#include "game/gameplay/LevelLookup.h"
#include "game/profile/UserController.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kLevel = 99;
constexpr engine::Vec2 kAim{0.35f, 1};

// The game booted into level 99, aiming, its clocks settled.
struct PreparedTurn {
    std::unique_ptr<orbit::GameApp> game;
    orbit::GamePlaySceneController* driver = nullptr;
};

PreparedTurn Prepare(const std::string& dataDir) {
    PreparedTurn turn;
    turn.game = std::make_unique<orbit::GameApp>();
    orbit::GameApp& app = *turn.game;
    orbit::GameOptions options;
    options.dataDir = dataDir;
    (void)app.Boot(options);
    engine::Engine& e = app.engine();
    app.RunUntil([&] { return e.activeScene() == "MenuScene"; }, 2000);
    e.random.InitState(99);
    auto* registry = orbit::ControllerManager::Instance();
    registry->UserController->SetUserLevel(kLevel);
    registry->SceneLoadingController->OpenScene("GameplayScene");
    app.RunUntil([&] { return e.activeScene() == "GameplayScene"; }, 2000);
    app.RunUntil([] { return false; }, 40);
    turn.driver = e.FindObjectOfType<orbit::GamePlaySceneController>();
    return turn;
}

// The timed part: one shot, frames of 1/30 s until every ball is back.
[[gnu::noinline]] void PlayTurn(orbit::GameApp& app, orbit::GamePlaySceneController& driver) {
    driver.StartBallShooting(kAim);
    app.RunUntil([&] { return !driver.IsShooting || driver.IsGameEnd; }, 1000000, 1.0 / 30.0);
}

// ---- the raw Box2D world --------------------------------------------------------------------

struct RawWorld {
    std::unique_ptr<b2World> world;
    float step = 0.01f;
    int steps = 0;         // as many as the game's turn took
    int ballCount = 0;     // as many as the level has
    float ballRadius = 0;  // the small ball's
};

// Every solid fixture of every non-moving body of the game's world, as a static body.
void CopyStatics(b2World& from, b2World& to) {
    for (b2Body* body = from.GetBodyList(); body; body = body->GetNext()) {
        if (body->GetType() == b2_dynamicBody) continue;
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = body->GetPosition();
        def.angle = body->GetAngle();
        b2Body* copy = nullptr;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            if (f->IsSensor()) continue;
            if (!copy) copy = to.CreateBody(&def);
            b2FixtureDef fd;
            fd.shape = f->GetShape();
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            fd.restitutionThreshold = f->GetRestitutionThreshold();
            copy->CreateFixture(&fd);
        }
    }
}

RawWorld MakeRawWorld(const std::string& dataDir) {
    PreparedTurn turn = Prepare(dataDir);
    engine::Engine& e = turn.game->engine();
    auto& physics = e.Extension<engine::PhysicsWorld>();
    RawWorld raw;
    raw.world = std::make_unique<b2World>(b2Vec2(0, 0));
    CopyStatics(physics.box2d(), *raw.world);
    raw.step = e.time.fixedDeltaTime;
    raw.ballCount = orbit::SmallBallCount(kLevel) + orbit::BigBallCount(kLevel);
    raw.ballRadius = orbit::layout::kBallRadius;
    // The game's own turn, untimed, gives the number of steps.
    const long long before = physics.stepCount();
    PlayTurn(*turn.game, *turn.driver);
    raw.steps = static_cast<int>(physics.stepCount() - before);
    return raw;
}

// The timed part of the raw world: launch, bounce, land.
[[gnu::noinline]] void StepRawWorld(RawWorld& raw) {
    b2World& world = *raw.world;
    b2CircleShape circle;
    circle.m_radius = raw.ballRadius;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.density = 1;
    fd.friction = 0;
    fd.restitution = 1;
    fd.restitutionThreshold = 0;
    fd.filter.groupIndex = -1;  // balls pass through each other
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.bullet = true;
    def.fixedRotation = true;
    def.position.Set(0, orbit::layout::kFloorY);
    const engine::Vec2 v = kAim.Normalized() * orbit::BallController::kSpeed;
    def.linearVelocity.Set(v.x, v.y);
    std::vector<b2Body*> balls;
    balls.reserve(static_cast<std::size_t>(raw.ballCount));
    int launched = 0;
    for (int i = 0; i < raw.steps; ++i) {
        if (launched < raw.ballCount && i % orbit::GamePlaySceneController::kShotIntervalSteps == 0) {
            b2Body* ball = world.CreateBody(&def);
            ball->CreateFixture(&fd);
            balls.push_back(ball);
            ++launched;
        }
        world.Step(raw.step, 8, 3);
        std::erase_if(balls, [&](b2Body* ball) {
            const bool landed =
                ball->GetPosition().y < orbit::layout::kFloorY && ball->GetLinearVelocity().y < 0;
            if (landed) world.DestroyBody(ball);
            return landed;
        });
    }
    for (b2Body* ball : balls) world.DestroyBody(ball);
}

double g_realSecondsPerTurn = 0;

void FullTurnOfLevel99(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    const testing_support::TempDir dir("orbit-bench");
    double gameSeconds = 0, realSeconds = 0;
    long long steps = 0;
    for (auto _ : state) {
        // Held by pointer so that its boot and teardown happen while the clock is stopped.
        PreparedTurn turn = Prepare(dir.str());
        engine::Engine& e = turn.game->engine();
        const double start = e.time.time;
        const long long firstStep = e.Extension<engine::PhysicsWorld>().stepCount();
        const auto t0 = std::chrono::steady_clock::now();
        PlayTurn(*turn.game, *turn.driver);
        const auto t1 = std::chrono::steady_clock::now();
        const double real = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(real);
        gameSeconds += e.time.time - start;
        realSeconds += real;
        steps += e.Extension<engine::PhysicsWorld>().stepCount() - firstStep;
        turn.game.reset();  // the game's teardown is no part of a turn
    }
    const double n = static_cast<double>(state.iterations());
    g_realSecondsPerTurn = realSeconds / n;
    state.counters["game_s_per_turn"] = gameSeconds / n;
    state.counters["steps_per_turn"] = static_cast<double>(steps) / n;
    state.counters["real_time_factor"] = gameSeconds / realSeconds;
}

void RawBox2DSameTurn(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    const testing_support::TempDir dir("orbit-bench-raw");
    RawWorld raw = MakeRawWorld(dir.str());
    double realSeconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        StepRawWorld(raw);
        const auto t1 = std::chrono::steady_clock::now();
        const double real = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(real);
        realSeconds += real;
    }
    const double perTurn = realSeconds / static_cast<double>(state.iterations());
    const double simulated = raw.steps * static_cast<double>(raw.step);
    state.counters["steps_per_turn"] = raw.steps;
    state.counters["real_time_factor"] = simulated / perTurn;
    // The share of the game's turn (timed just before) that Box2D alone would take.
    if (g_realSecondsPerTurn > 0) state.counters["share_of_game_turn"] = perTurn / g_realSecondsPerTurn;
}

BENCHMARK(FullTurnOfLevel99)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(RawBox2DSameTurn)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
