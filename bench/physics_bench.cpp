// One physics step of a busy turn: 99 balls in flight over a board of 0.65 bricks (9 columns,
// 12 rows, most cells filled), walls and floor, and 150 kinematic laser beams — through the
// engine's physics layer, and through a bare Box2D world holding the same bodies, to show what
// the layer costs (transform sync, the world's own trigger overlaps, write-back, dispatch).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

using engine::Vec2;

constexpr float kPitch = 0.715f;
constexpr float kBrick = 0.65f;
constexpr float kBallRadius = 0.1f;
constexpr float kSpeed = 13.f;
constexpr int kColumns = 9, kRows = 12, kBalls = 99, kBeams = 150;
constexpr float kStep = 0.01f;

struct Box {
    Vec2 centre, size;
};

struct Board {
    std::vector<Box> walls, bricks, beams;
    std::vector<Vec2> ballPositions, ballVelocities;
};

Board MakeBoard() {
    Board b;
    b.walls = {{{-3.3175f, 0}, {0.2f, 10}},
               {{3.3175f, 0}, {0.2f, 10}},
               {{0, 4.15f}, {7, 0.2f}},
               {{0, -4.7f}, {7, 0.2f}}};
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<Vec2> empty;
    // Rows from just under the top wall down to the floor; about three cells in four hold a brick,
    // and the bottom row stays clear as the launch lane.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const Vec2 centre{-4 * kPitch + c * kPitch, 3.65f - r * kPitch};
            if (r < kRows - 1 && unit(rng) < 0.75f)
                b.bricks.push_back({centre, {kBrick, kBrick}});
            else
                empty.push_back(centre);
        }
    for (int i = 0; i < kBeams; ++i) {
        const Vec2 at = b.bricks[static_cast<std::size_t>(i) % b.bricks.size()].centre;
        b.beams.push_back(i % 2 ? Box{at, {6.4f, 0.12f}} : Box{at, {0.12f, 8.2f}});
    }
    for (int i = 0; i < kBalls; ++i) {
        const Vec2 cell = empty[static_cast<std::size_t>(i) % empty.size()];
        const float a = 0.3f + 2.5f * unit(rng);
        b.ballPositions.push_back(cell + Vec2{(unit(rng) - 0.5f) * 0.3f, (unit(rng) - 0.5f) * 0.3f});
        b.ballVelocities.push_back(Vec2{std::cos(a), std::sin(a)} * kSpeed);
    }
    return b;
}

// ---- through the engine -----------------------------------------------------------------------

class HitCounter : public engine::Component {
public:
    long long* hits = nullptr;
    void OnCollisionEnter2D(const engine::Collision2D&) override { ++*hits; }
    void OnTriggerEnter2D(engine::Collider2D*) override { ++*hits; }
};

struct EngineScene {
    engine::Engine e;
    engine::PhysicsWorld& world = e.Extension<engine::PhysicsWorld>();
    engine::GameObject* boardObject = nullptr;
    long long hits = 0;

    explicit EngineScene(const Board& b) {
        constexpr int kBallLayer = 8, kWallLayer = 9;
        world.IgnoreLayerCollision(kBallLayer, kBallLayer);
        auto box = [&](const Box& s, const char* name, bool trigger, engine::Transform* parent) {
            engine::GameObject* go = e.CreateGameObject(name, parent);
            go->transform()->localPosition = s.centre;
            auto* col = go->AddComponent<engine::BoxCollider2D>();
            col->SetSize(s.size);
            col->SetIsTrigger(trigger);
            return go;
        };
        for (const Box& w : b.walls) box(w, "Wall", false, nullptr)->layer = kWallLayer;
        boardObject = e.CreateGameObject("Board");
        for (const Box& s : b.bricks) {
            // The unit template scaled to the brick size, as the game builds them.
            engine::GameObject* go = box({s.centre, {1, 1}}, "Brick", false, boardObject->transform());
            go->transform()->localScale = {kBrick, kBrick, 1};
        }
        for (const Box& s : b.beams) {
            engine::GameObject* go = box(s, "Laser", true, nullptr);
            go->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
        }
        for (std::size_t i = 0; i < b.ballPositions.size(); ++i) {
            engine::GameObject* go = e.CreateGameObject("Ball");
            go->layer = kBallLayer;
            go->transform()->localPosition = b.ballPositions[i];
            auto* rb = go->AddComponent<engine::Rigidbody2D>();
            rb->SetGravityScale(0);
            rb->SetBullet(true);
            rb->SetFreezeRotation(true);
            auto* col = go->AddComponent<engine::CircleCollider2D>();
            col->SetRadius(kBallRadius);
            col->SetMaterial({0, 1, 0});
            rb->SetVelocity(b.ballVelocities[i]);
            go->AddComponent<HitCounter>()->hits = &hits;
        }
    }
};

// ---- bare Box2D ---------------------------------------------------------------------------------

class CountingListener : public b2ContactListener {
public:
    long long begins = 0, ends = 0;
    void BeginContact(b2Contact*) override { ++begins; }
    void EndContact(b2Contact*) override { ++ends; }
};

struct RawScene {
    b2World world{b2Vec2(0, 0)};
    CountingListener listener;
    std::vector<b2Body*> bricks;

    explicit RawScene(const Board& b) {
        world.SetContactListener(&listener);
        auto box = [&](const Box& s, b2BodyType type, bool sensor) {
            b2BodyDef def;
            def.type = type;
            def.position.Set(s.centre.x, s.centre.y);
            b2Body* body = world.CreateBody(&def);
            // The same four corners the layer hands to Box2D.
            const float hx = s.size.x * 0.5f, hy = s.size.y * 0.5f;
            const b2Vec2 corners[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
            b2PolygonShape shape;
            shape.Set(corners, 4);
            b2FixtureDef fd;
            fd.shape = &shape;
            fd.isSensor = sensor;
            fd.density = 0;
            body->CreateFixture(&fd);
            return body;
        };
        for (const Box& w : b.walls) box(w, b2_staticBody, false);
        for (const Box& s : b.bricks) bricks.push_back(box(s, b2_staticBody, false));
        for (const Box& s : b.beams) box(s, b2_kinematicBody, true);
        for (std::size_t i = 0; i < b.ballPositions.size(); ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(b.ballPositions[i].x, b.ballPositions[i].y);
            def.linearVelocity.Set(b.ballVelocities[i].x, b.ballVelocities[i].y);
            def.gravityScale = 0;
            def.bullet = true;
            def.fixedRotation = true;
            b2Body* body = world.CreateBody(&def);
            b2CircleShape shape;
            shape.m_radius = kBallRadius;
            b2FixtureDef fd;
            fd.shape = &shape;
            fd.density = 0;
            fd.friction = 0;
            fd.restitution = 1;
            fd.restitutionThreshold = 0;
            fd.filter.categoryBits = 0x0002;  // balls never touch balls
            fd.filter.maskBits = 0xFFFF & ~0x0002;
            body->CreateFixture(&fd);
            b2MassData mass{1, b2Vec2(0, 0), 0};  // the layer's ball: mass 1, no turning
            body->SetMassData(&mass);
        }
    }
};

constexpr int kWarmUp = 50;

// Box2D's own share of a step, to tell its work apart from the layer's (its step timer reads the
// clock only while step profiling is on).
struct Box2DTime {
    double collide = 0, solve = 0, toi = 0, contacts = 0;
    Box2DTime() { engine::PhysicsWorld::SetStepProfiling(true); }
    void Add(const b2World& w) {
        contacts += w.GetContactCount();
        const b2Profile& p = w.GetProfile();
        collide += p.collide;
        solve += p.solve;
        toi += p.solveTOI;
    }
    void Report(benchmark::State& state) const {
        const auto avg = benchmark::Counter::kAvgIterations;
        state.counters["box2d_collide_ms"] = benchmark::Counter(collide, avg);
        state.counters["box2d_solve_ms"] = benchmark::Counter(solve, avg);
        state.counters["box2d_toi_ms"] = benchmark::Counter(toi, avg);
        state.counters["contacts"] = benchmark::Counter(contacts, avg);
    }
};

void BM_Step_EngineLayer(benchmark::State& state) {
    const Board b = MakeBoard();
    EngineScene s(b);
    for (int i = 0; i < kWarmUp; ++i) s.world.Step(kStep);
    Box2DTime t;
    for (auto _ : state) {
        s.world.Step(kStep);
        t.Add(s.world.box2d());
    }
    t.Report(state);
    state.counters["callbacks/step"] =
        benchmark::Counter(static_cast<double>(s.hits), benchmark::Counter::kAvgIterations);
}

void BM_Step_RawBox2D(benchmark::State& state) {
    const Board b = MakeBoard();
    RawScene s(b);
    for (int i = 0; i < kWarmUp; ++i) s.world.Step(kStep, 8, 3);
    Box2DTime t;
    for (auto _ : state) {
        s.world.Step(kStep, 8, 3);
        t.Add(s.world);
    }
    t.Report(state);
    state.counters["begins/step"] =
        benchmark::Counter(static_cast<double>(s.listener.begins), benchmark::Counter::kAvgIterations);
}

// A second of play from the same start, the scene rebuilt (untimed) before each run: both
// worlds follow nearly the same paths, so the figures compare like with like. It includes the
// first step, where the layer pairs every beam with the bricks under it.
constexpr int kTurnSteps = 100;

template <class Scene, class StepFn>
void RunTurns(benchmark::State& state, StepFn step) {
    const Board b = MakeBoard();
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>(b);
        state.ResumeTiming();
        for (int i = 0; i < kTurnSteps; ++i) step(*scene);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["per_step"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTurnSteps,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Turn_EngineLayer(benchmark::State& state) {
    RunTurns<EngineScene>(state, [](EngineScene& s) { s.world.Step(kStep); });
}

void BM_Turn_RawBox2D(benchmark::State& state) {
    RunTurns<RawScene>(state, [](RawScene& s) { s.world.Step(kStep, 8, 3); });
}

// The board stepping down a row: every brick is teleported on every step of the move.
void BM_BoardMoving_EngineLayer(benchmark::State& state) {
    const Board b = MakeBoard();
    EngineScene s(b);
    for (int i = 0; i < kWarmUp; ++i) s.world.Step(kStep);
    float y = 0;
    for (auto _ : state) {
        y = y < -kPitch ? 0 : y - 0.01f;
        s.boardObject->transform()->localPosition = {0, y, 0};
        s.world.Step(kStep);
    }
}

void BM_BoardMoving_RawBox2D(benchmark::State& state) {
    const Board b = MakeBoard();
    RawScene s(b);
    for (int i = 0; i < kWarmUp; ++i) s.world.Step(kStep, 8, 3);
    float y = 0;
    for (auto _ : state) {
        y = y < -kPitch ? 0 : y - 0.01f;
        for (std::size_t i = 0; i < s.bricks.size(); ++i) {
            const Box& brick = b.bricks[i];
            s.bricks[i]->SetTransform(b2Vec2(brick.centre.x, brick.centre.y + y), 0);
        }
        s.world.Step(kStep, 8, 3);
    }
}

BENCHMARK(BM_Step_EngineLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step_RawBox2D)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Turn_EngineLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Turn_RawBox2D)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardMoving_EngineLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardMoving_RawBox2D)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
