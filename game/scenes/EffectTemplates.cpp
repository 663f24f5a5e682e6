// The pooled effects: laser beams and the brick explosions in the three band colours.
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Animator.h"
#include "engine/render/BeamSet.h"
#include "engine/render/ParticleSystem.h"
#include "game/gameplay/BrickController.h"
#include "game/gameplay/GameplayLayout.h"
#include "game/gameplay/Laser.h"
#include "game/gameplay/ParticleSpawner.h"
#include "game/scenes/GameplayTemplates.h"
#include "game/scenes/TemplateLooks.h"

namespace orbit::templates {

namespace {
// The beams draw together, through the two beam sets on the object they are pooled under (added
// with the first beam): lines of stacked shots are filled once, and only inside the play field,
// since the HUD bands cover the rest.
void DrawBeamsTogether(engine::Transform* parent) {
    if (!parent || parent->gameObject()->GetComponent<engine::BeamSetRenderer>()) return;
    using namespace layout;
    const engine::WorldRect field{{-kFieldPanelHalfWidth, kFieldPanelBottom},
                                  {kFieldPanelHalfWidth, kFieldPanelTop}};
    auto* band = parent->gameObject()->AddComponent<engine::BeamSetRenderer>();
    band->part = engine::BeamPart::Band;
    band->sortingOrder = 6;
    band->clipped = true;
    band->clip = field;
    auto* core = parent->gameObject()->AddComponent<engine::BeamSetRenderer>();
    core->part = engine::BeamPart::Core;
    core->sortingOrder = 7;
    core->clipped = true;
    core->clip = field;
}
}  // namespace

PooledTemplate LaserBeam() {
    return [](engine::Transform* parent) {
        DrawBeamsTogether(parent);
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
        auto* look = go->AddComponent<engine::Beam>();
        look->length = 20.f;
        look->width = 0.1f;
        look->color = kBeamColor;
        // The halo the beams have always shown: 0.12 out from the corners of the band, which is
        // 0.12/√2 across its long sides.
        look->glow = 0.085f;
        look->glowStrength = 0.7f;
        look->coreWidth = 0.035f;
        look->coreColor = engine::Color::White();
        auto* animator = go->AddComponent<engine::Animator>();
        engine::AnimationClip clip;
        clip.duration = 0.2f;
        clip.apply = [look](engine::GameObject&, float t) {
            look->color.a = 1.f - t * t;
            look->coreColor.a = 1.f - t;
            // The beam flares at the shot and thins as it fades.
            look->width = 0.1f + 0.06f * (1.f - t);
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
