#include "game/gameplay/GameplayTemplates.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/gameplay/BallController.h"
#include "game/gameplay/BrickController.h"
#include "game/gameplay/GameplayLayout.h"
#include "game/gameplay/Laser.h"
#include "game/gameplay/LaserBlockController.h"
#include "game/gameplay/ParticleSpawner.h"
#include "game/gameplay/RandomBlockController.h"
#include "game/scenes/Palette.h"

namespace orbit::templates {

namespace {

constexpr float kPi = 3.14159265358979f;

// The rounded bricks: a quarter disc of radius 1 centred on the corner opposite `corner`, which
// is the unit square with that corner rounded off. corner: 0 top-right, 1 top-left,
// 2 bottom-left, 3 bottom-right.
std::vector<engine::Vec2> RoundedCornerSquare(int corner) {
    const float h = 0.5f;
    const engine::Vec2 corners[4] = {{h, h}, {-h, h}, {-h, -h}, {h, -h}};
    const engine::Vec2 centre = corners[(corner + 2) % 4];
    std::vector<engine::Vec2> pts{centre};
    const int segments = 10;
    for (int s = 0; s <= segments; ++s) {
        const float a = (corner * 90.f + 90.f * s / segments) * kPi / 180.f;
        pts.push_back({centre.x + std::cos(a), centre.y + std::sin(a)});
    }
    return pts;
}

std::vector<engine::Vec2> Triangle(int missingCorner) {
    const float h = 0.5f;
    const engine::Vec2 corners[4] = {{h, h}, {-h, h}, {-h, -h}, {h, -h}};
    std::vector<engine::Vec2> pts;
    for (int i = 0; i < 4; ++i)
        if (i != missingCorner) pts.push_back(corners[i]);
    return pts;
}

engine::GameObject* BlockObject(engine::Transform* parent, const char* name, int layer) {
    engine::GameObject* go = engine::Engine::Current().CreateGameObject(name, parent);
    go->layer = layer;
    go->transform()->localScale = {layout::kBrickScale, layout::kBrickScale, 1};
    return go;
}

engine::SpriteRenderer* Sprite(engine::GameObject* go, const std::string& sprite, engine::Color color, int order) {
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->sprite = sprite;
    r->color = color;
    r->sortingOrder = order;
    return r;
}

// A brick of the given outline: the collider, the coloured body and the number on it.
BlockTemplate BrickTemplate(::BlockType type, const std::string& sprite, std::function<void(engine::GameObject*)> collider) {
    return [type, sprite, collider](engine::Transform* parent) -> BlockController* {
        engine::GameObject* go = BlockObject(parent, "Brick", GameplayLayers().block);
        collider(go);
        auto* brick = go->AddComponent<BrickController>();
        brick->BlockType = type;
        brick->MeshRenderer = Sprite(go, sprite, BrickController::kGreenColor, 1);
        brick->SpriteRenderer = brick->MeshRenderer;
        engine::GameObject* label = engine::Engine::Current().CreateGameObject("HealthText", go->transform());
        label->transform()->localPosition = {0, 0, 0};
        auto* text = label->AddComponent<engine::TextMesh>();
        text->size = 0.42f / layout::kBrickScale;
        text->sortingOrder = 3;
        brick->HeathText = text;
        return brick;
    };
}

BlockTemplate SpecialTemplate(::BlockType type) {
    return [type](engine::Transform* parent) -> BlockController* {
        engine::GameObject* go = BlockObject(parent, "Special", GameplayLayers().block);
        BlockController* block = nullptr;
        engine::SpriteRenderer* sprite = nullptr;
        if (type == ::BlockType::Randomizer) {
            go->tag = "RandomBooster";
            auto* c = go->AddComponent<engine::CircleCollider2D>();
            c->SetRadius(0.35f);
            c->SetIsTrigger(true);
            auto* r = go->AddComponent<RandomBlockController>();
            sprite = Sprite(go, "Randomizer", engine::Color::FromBytes(255, 196, 40), 1);
            r->SpriteRenderer = sprite;
            block = r;
        } else {
            auto* c = go->AddComponent<engine::CircleCollider2D>();
            c->SetRadius(0.35f);
            c->SetIsTrigger(true);
            auto* l = go->AddComponent<LaserBlockController>();
            l->Vertical = type == ::BlockType::VerticalLaser || type == ::BlockType::FullLaser;
            l->Horizontal = type == ::BlockType::HorizontalLaser || type == ::BlockType::FullLaser;
            const char* name = type == ::BlockType::FullLaser       ? "LaserFull"
                               : type == ::BlockType::VerticalLaser ? "LaserVertical"
                                                                     : "LaserHorizontal";
            sprite = Sprite(go, name, engine::Color::FromBytes(80, 220, 255), 1);
            l->SpriteRenderer = sprite;
            block = l;
        }
        block->BlockType = type;
        return block;
    };
}

}  // namespace

const Layers& GameplayLayers() {
    static const Layers layers = [] {
        engine::LayerMask::SetLayerName(8, "Wall");
        engine::LayerMask::SetLayerName(9, "Ball");
        engine::LayerMask::SetLayerName(10, "Block");
        engine::LayerMask::SetLayerName(11, "Band");
        engine::LayerMask::SetLayerName(12, "Beam");
        return Layers{8, 9, 10, 11, 12};
    }();
    return layers;
}

void ConfigurePhysics(engine::Engine& e) {
    const Layers& l = GameplayLayers();
    auto& physics = e.Extension<engine::PhysicsWorld>();
    physics.SetGravity({0, 0});
    physics.IgnoreLayerCollision(l.ball, l.ball);
    physics.IgnoreLayerCollision(l.ball, l.band);
    physics.IgnoreLayerCollision(l.ball, l.beam);
    physics.IgnoreLayerCollision(l.beam, l.wall);
    physics.IgnoreLayerCollision(l.beam, l.band);
    physics.IgnoreLayerCollision(l.beam, l.beam);
    physics.IgnoreLayerCollision(l.band, l.wall);
    physics.IgnoreLayerCollision(l.band, l.band);
    physics.IgnoreLayerCollision(l.block, l.block);
    physics.IgnoreLayerCollision(l.block, l.wall);
}

void DefineGameplaySprites(engine::Engine& e) {
    auto& sprites = e.Extension<engine::SpriteLibrary>();
    engine::ShapeSpec square;
    square.kind = engine::ShapeKind::RoundedRectangle;
    square.cornerRadius = 0.12f;
    sprites.Define("BrickSquare", square);
    for (int i = 0; i < 4; ++i) {
        engine::ShapeSpec tri;
        tri.kind = engine::ShapeKind::Polygon;
        tri.points = Triangle(i);
        sprites.Define("BrickTriangle" + std::to_string(i + 1), tri);
        engine::ShapeSpec round;
        round.kind = engine::ShapeKind::Polygon;
        round.points = RoundedCornerSquare(i);
        sprites.Define("BrickRound" + std::to_string(i + 1), round);
    }
    engine::ShapeSpec circle;
    circle.kind = engine::ShapeKind::Circle;
    sprites.Define("BrickCircle", circle);
    engine::ShapeSpec small;
    small.kind = engine::ShapeKind::Circle;
    small.size = {0.7f, 0.7f};
    sprites.Define("Randomizer", small);
    sprites.Define("LaserFull", small);
    sprites.Define("LaserVertical", small);
    sprites.Define("LaserHorizontal", small);
    engine::ShapeSpec ball;
    ball.kind = engine::ShapeKind::Circle;
    sprites.Define("Ball", ball);
}

std::vector<BlockPrefab> BlockPrefabs() {
    std::vector<BlockPrefab> out;
    out.push_back({::BlockType::Brick, BrickTemplate(::BlockType::Brick, "BrickSquare", [](engine::GameObject* go) {
                       go->AddComponent<engine::BoxCollider2D>()->SetSize({1, 1});
                   })});
    const ::BlockType tris[4] = {::BlockType::TriBrick1, ::BlockType::TriBrick2, ::BlockType::TriBrick3,
                                 ::BlockType::TriBrick4};
    const ::BlockType rounds[4] = {::BlockType::CircleBrick1, ::BlockType::CircleBrick2, ::BlockType::CircleBrick3,
                                   ::BlockType::CircleBrick4};
    for (int i = 0; i < 4; ++i) {
        out.push_back({tris[i], BrickTemplate(tris[i], "BrickTriangle" + std::to_string(i + 1), [i](engine::GameObject* go) {
                           go->AddComponent<engine::PolygonCollider2D>()->SetPoints(Triangle(i));
                       })});
        out.push_back({rounds[i], BrickTemplate(rounds[i], "BrickRound" + std::to_string(i + 1), [i](engine::GameObject* go) {
                           go->AddComponent<engine::PolygonCollider2D>()->SetPoints(RoundedCornerSquare(i));
                       })});
    }
    out.push_back({::BlockType::FullCircleBrick,
                   BrickTemplate(::BlockType::FullCircleBrick, "BrickCircle", [](engine::GameObject* go) {
                       go->AddComponent<engine::CircleCollider2D>()->SetRadius(0.5f);
                   })});
    for (auto t : {::BlockType::HorizontalLaser, ::BlockType::VerticalLaser, ::BlockType::FullLaser, ::BlockType::Randomizer})
        out.push_back({t, SpecialTemplate(t)});
    return out;
}

namespace {
BallTemplate BallOf(int power, float radius, engine::Color color) {
    return [power, radius, color](engine::Transform* parent) -> BallController* {
        engine::GameObject* go = engine::Engine::Current().CreateGameObject(power > 1 ? "BigBall" : "Ball", parent);
        go->tag = "Ball";
        go->layer = GameplayLayers().ball;
        auto* body = go->AddComponent<engine::Rigidbody2D>();
        body->SetGravityScale(0);
        body->SetBullet(true);
        body->SetFreezeRotation(true);
        body->SetDrag(0);
        body->SetAngularDrag(0);
        auto* c = go->AddComponent<engine::CircleCollider2D>();
        c->SetRadius(radius);
        engine::PhysicsMaterial2D m;
        m.friction = 0;
        m.bounciness = 1;
        m.restitutionThreshold = 0;
        c->SetMaterial(m);
        auto* ball = go->AddComponent<BallController>();
        ball->BallPower = power;
        auto* look = Sprite(go, "Ball", color, 5);
        look->size = {radius * 2, radius * 2};
        ball->MeshRenderer = look;
        return ball;
    };
}
}  // namespace

BallTemplate SmallBall() { return BallOf(1, layout::kBallRadius, engine::Color::White()); }
BallTemplate BigBall() { return BallOf(100, 0.15f, engine::Color::FromBytes(255, 196, 40)); }

PooledTemplate AimDot() {
    return [](engine::Transform* parent) {
        engine::GameObject* go = engine::Engine::Current().CreateGameObject("AimDot", parent);
        auto* dot = Sprite(go, "Ball", engine::Color(1, 1, 1, 0.8f), 4);
        dot->size = {0.09f, 0.09f};
        return go;
    };
}

PooledTemplate LaserBeam() {
    return [](engine::Transform* parent) {
        engine::GameObject* go = engine::Engine::Current().CreateGameObject("LaserBeam", parent);
        go->tag = "Laser";
        go->layer = GameplayLayers().beam;
        auto* body = go->AddComponent<engine::Rigidbody2D>();
        body->SetBodyType(engine::RigidbodyType2D::Kinematic);
        auto* c = go->AddComponent<engine::BoxCollider2D>();
        c->SetSize({0.12f, 20.f});  // a vertical beam across the board; rotated 90° for horizontal
        c->SetIsTrigger(true);
        auto* laser = go->AddComponent<Laser>();
        laser->Rigidbody2D = body;
        auto* look = go->AddComponent<engine::ShapeRenderer>();
        look->shape.size = {0.08f, 20.f};
        look->color = engine::Color::FromBytes(120, 235, 255, 230);
        look->glow = 0.12f;
        look->sortingOrder = 6;
        auto* animator = go->AddComponent<engine::Animator>();
        engine::AnimationClip clip;
        clip.duration = 0.2f;
        clip.apply = [look](engine::GameObject&, float t) { look->color.a = 1.f - t * t; };
        animator->AddState("LaserAnimation", clip);
        laser->Animator = animator;
        return go;
    };
}

PooledTemplate ExplosionEffect(PooledObject colour) {
    const engine::Color c = colour == PooledObject::RedExplodeParticle      ? BrickController::kRedColor
                            : colour == PooledObject::PurpleExplodeParticle ? BrickController::kPurpleColor
                                                                             : BrickController::kGreenColor;
    return [c](engine::Transform* parent) {
        engine::GameObject* go = engine::Engine::Current().CreateGameObject("Explosion", parent);
        auto* particles = go->AddComponent<engine::ParticleSystem>();
        particles->burstCount = 16;
        particles->colors = {c, engine::Color(1, 1, 1, 1)};
        particles->startSpeedMin = 1.5f;
        particles->startSpeedMax = 4.f;
        particles->lifetimeMin = 0.3f;
        particles->lifetimeMax = 0.6f;
        particles->glow = 0.05f;
        particles->sortingOrder = 7;
        auto* spawner = go->AddComponent<ParticleSpawner>();
        spawner->ParticleSystem = particles;
        return go;
    };
}

namespace {
using namespace layout;
engine::GameObject* Wall(engine::Engine& e, engine::Transform* parent, const char* name, engine::Vec2 centre,
                         engine::Vec2 size, int layer, const char* tag = "Untagged") {
    engine::GameObject* go = e.CreateGameObject(name, parent);
    go->layer = layer;
    go->tag = tag;
    go->transform()->localPosition = {centre.x, centre.y, 0};
    go->AddComponent<engine::BoxCollider2D>()->SetSize(size);
    return go;
}

engine::GameObject* Band(engine::Engine& e, engine::Transform* parent, const char* tag, float bottom, float top) {
    engine::GameObject* go = e.CreateGameObject(tag, parent);
    go->tag = tag;
    go->layer = GameplayLayers().band;
    go->transform()->localPosition = {0, (bottom + top) / 2, 0};
    auto* c = go->AddComponent<engine::BoxCollider2D>();
    c->SetSize({kWallInnerX * 2, top - bottom});
    c->SetIsTrigger(true);
    return go;
}

}  // namespace

void BuildArena(engine::Engine& e, engine::Transform* root) {
    using namespace layout;
    const int wall = GameplayLayers().wall;
    const float wallHeight = 14.f;
    Wall(e, root, "LeftWall", {-kWallInnerX - kWallThickness / 2, 0}, {kWallThickness, wallHeight}, wall);
    Wall(e, root, "RightWall", {kWallInnerX + kWallThickness / 2, 0}, {kWallThickness, wallHeight}, wall);
    Wall(e, root, "TopWall", {0, kTopWallY + kWallThickness / 2}, {kWallInnerX * 2 + 2 * kWallThickness, kWallThickness},
         wall);
    Wall(e, root, "Bottom", {0, kFloorTopY - kWallThickness / 2}, {kWallInnerX * 2 + 2 * kWallThickness, kWallThickness},
         0, "Bottom");
    Band(e, root, "WarningArea", kWarningBandBottom, kWarningBandTop);
    Band(e, root, "FailArea", kFailBandBottom, kFailBandTop);

    // The look of the arena: the playfield panel, its frame, and the floor line.
    auto* field = e.CreateGameObject("Playfield", root)->AddComponent<engine::ShapeRenderer>();
    field->shape.kind = engine::ShapeKind::RoundedRectangle;
    field->shape.size = {kWallInnerX * 2 + 0.1f, kTopWallY - kFloorY + 0.4f};
    field->shape.cornerRadius = 0.15f;
    field->color = palette::kPlayfield;
    field->sortingOrder = -10;
    field->transform()->localPosition = {0, (kTopWallY + kFloorY) / 2 - 0.1f, 0};
    auto* floor = e.CreateGameObject("FloorLine", root)->AddComponent<engine::ShapeRenderer>();
    floor->shape.size = {kWallInnerX * 2, 0.03f};
    floor->color = palette::kFloorLine;
    floor->glow = 0.06f;
    floor->sortingOrder = -9;
    floor->transform()->localPosition = {0, kFloorY - kBallRadius - 0.02f, 0};
}


}  // namespace orbit::templates
