// The pooled effects: laser beams and the brick explosions in the three band colours.
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "game/gameplay/BrickController.h"
#include "game/gameplay/Laser.h"
#include "game/gameplay/ParticleSpawner.h"
#include "game/scenes/GameplayTemplates.h"
#include "game/scenes/TemplateLooks.h"

namespace orbit::templates {

PooledTemplate LaserBeam() {
    return [](engine::Transform* parent) {
        engine::GameObject* go = engine::Engine::Current().CreateGameObject("LaserBeam", parent);
        go->tag = "Laser";
        go->layer = GameplayLayers().beam;
        // No body of its own: a beam stands still, and a collider without one is out of the physics
        // altogether while the beam waits in its pool (150 of them would otherwise be walked by
        // every physics step).
        auto* c = go->AddComponent<engine::BoxCollider2D>();
        c->SetSize({0.12f, 20.f});  // a vertical beam across the board; rotated 90° for horizontal
        c->SetIsTrigger(true);
        auto* laser = go->AddComponent<Laser>();
        auto* look = go->AddComponent<engine::ShapeRenderer>();
        look->shape.size = {0.1f, 20.f};
        look->color = kBeamColor;
        look->glow = 0.12f;
        look->glowStrength = 0.7f;
        look->sortingOrder = 6;
        auto* core = engine::Engine::Current()
                         .CreateGameObject("LaserCore", go->transform())
                         ->AddComponent<engine::ShapeRenderer>();
        core->shape.size = {0.035f, 20.f};
        core->color = engine::Color::White();
        core->sortingOrder = 7;
        auto* animator = go->AddComponent<engine::Animator>();
        engine::AnimationClip clip;
        clip.duration = 0.2f;
        clip.apply = [look, core](engine::GameObject&, float t) {
            look->color.a = 1.f - t * t;
            core->color.a = 1.f - t;
            // The beam flares at the shot and thins as it fades.
            look->shape.size.x = 0.1f + 0.06f * (1.f - t);
        };
        animator->AddState("LaserAnimation", clip);
        laser->Animator = animator;
        return go;
    };
}

// Out of line: GCC's uninitialised-value check trips over the particle system's default colour
// list when several are made inline in one function.
namespace {
[[gnu::noinline]] engine::ParticleSystem* AddParticles(engine::GameObject* go) {
    return go->AddComponent<engine::ParticleSystem>();
}
}  // namespace

PooledTemplate ExplosionEffect(PooledObject colour) {
    const engine::Color c = colour == PooledObject::RedExplodeParticle      ? BrickController::kRedColor
                            : colour == PooledObject::PurpleExplodeParticle ? BrickController::kPurpleColor
                                                                            : BrickController::kGreenColor;
    return [c](engine::Transform* parent) {
        engine::GameObject* go = engine::Engine::Current().CreateGameObject("Explosion", parent);
        // Chunks in the brick's colour that fly out and fall...
        auto* particles = AddParticles(go);
        particles->burstCount = 18;
        particles->colors = {c, c, engine::Color(1, 1, 1, 1)};
        particles->startSpeedMin = 1.5f;
        particles->startSpeedMax = 4.5f;
        particles->lifetimeMin = 0.35f;
        particles->lifetimeMax = 0.7f;
        particles->startSize = 0.13f;
        particles->gravity = 4.f;
        particles->drag = 1.2f;
        particles->glow = 0.06f;
        particles->sortingOrder = 7;
        // ...white sparks that streak away...
        engine::GameObject* sparksObject =
            engine::Engine::Current().CreateGameObject("Sparks", go->transform());
        auto* sparks = AddParticles(sparksObject);
        sparks->burstCount = 10;
        sparks->particleShape = engine::ParticleShape::Circle;
        sparks->colors = {engine::Color::White()};
        sparks->startSpeedMin = 3.f;
        sparks->startSpeedMax = 6.f;
        sparks->lifetimeMin = 0.2f;
        sparks->lifetimeMax = 0.4f;
        sparks->startSize = 0.06f;
        sparks->drag = 2.f;
        sparks->glow = 0.08f;
        sparks->sortingOrder = 8;
        // ...and a flash that swells and fades where the brick was.
        engine::GameObject* flashObject =
            engine::Engine::Current().CreateGameObject("Flash", go->transform());
        auto* flash = AddParticles(flashObject);
        flash->burstCount = 1;
        flash->particleShape = engine::ParticleShape::Circle;
        flash->colors = {engine::Color(c.r, c.g, c.b, 0.55f)};
        flash->startSpeedMin = flash->startSpeedMax = 0;
        flash->lifetimeMin = flash->lifetimeMax = 0.2f;
        flash->startSize = 0.45f;
        flash->endSizeFactor = 2.2f;
        flash->glow = 0.2f;
        flash->sortingOrder = 6;
        auto* spawner = go->AddComponent<ParticleSpawner>();
        spawner->ParticleSystem = particles;
        return go;
    };
}

}  // namespace orbit::templates
