// The balls (the small one and the big one) and the dots of the aiming line.
#include "engine/core/Engine.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/gameplay/BallController.h"
#include "game/gameplay/GameplayLayout.h"
#include "game/look/LookFollower.h"
#include "game/scenes/GameplayTemplates.h"
#include "game/scenes/TemplateLooks.h"

namespace orbit::templates {

namespace {
// Returns a factory that captures its settings by value, so it can be kept and called long after
// this function returns; each call builds a separate ball.
BallTemplate BallOf(int power, float radius, engine::Color color) {
    return [power, radius, color](engine::Transform* parent) -> BallController* {
        engine::GameObject* go =
            engine::Engine::Current().CreateGameObject(power > 1 ? "BigBall" : "Ball", parent);
        go->tag = "Ball";
        go->layer = GameplayLayers().ball;
        auto* body = go->AddComponent<engine::Rigidbody2D>();
        // Without gravity or drag a ball keeps its speed between hits. Bullet mode sweeps its
        // path, so a fast ball does not jump through a thin collider in one step.
        body->SetGravityScale(0);
        body->SetBullet(true);
        body->SetFreezeRotation(true);
        body->SetDrag(0);
        body->SetAngularDrag(0);
        auto* c = go->AddComponent<engine::CircleCollider2D>();
        c->SetRadius(radius);
        // No friction and full bounciness let a hit turn the ball without slowing it. The zero
        // threshold makes slow contacts bounce too, where they would otherwise stick.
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
        // A soft light around the ball, hidden with it while it rests.
        auto* glow = engine::Engine::Current()
                         .CreateGameObject("BallGlow", go->transform())
                         ->AddComponent<engine::ShapeRenderer>();
        glow->shape.kind = engine::ShapeKind::Circle;
        // Sized from the same radius as the sprite and sorted one step below it, so the light
        // stays behind the ball. A radius of 0.15 gives a glow of 0.195.
        glow->shape.size = {radius * 2, radius * 2};
        glow->color = color;
        glow->glow = radius * 1.3f;
        glow->glowOnly = true;
        glow->sortingOrder = 4;
        auto* follow = go->AddComponent<LookFollower>();
        follow->Source = look;
        follow->Follow(glow, &glow->color, 0.9f);
        return ball;
    };
}
}  // namespace

BallTemplate SmallBall() {
    return BallOf(1, layout::kBallRadius, engine::Color::White());
}
// Any power above 1 selects the "BigBall" object name, but the tag stays "Ball", so tag checks
// treat both kinds alike.
BallTemplate BigBall() {
    return BallOf(100, 0.15f, engine::Color::FromBytes(255, 196, 40));
}

// Purely visual: with no body or collider, the dots cannot deflect a ball.
PooledTemplate AimDot() {
    return [](engine::Transform* parent) {
        engine::GameObject* go = engine::Engine::Current().CreateGameObject("AimDot", parent);
        auto* dot = Sprite(go, "Ball", engine::Color(1, 1, 1, 0.85f), 4);
        dot->size = {0.1f, 0.1f};
        return go;
    };
}

}  // namespace orbit::templates
