/*
 * Hands out reusable game objects and takes them back, with one pool per kind. Take and Return
 * reach a pool through PoolOf, which builds it on first use from the template TemplateOf picks;
 * PreFill does this at scene start for the kinds that have one. An object must go back under the
 * kind it was taken with.
 */
#include "game/gameplay/GameplayPoolController.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace orbit {

// Set in Awake so that other components can find the pool from their Start on.
void GameplayPoolController::Awake() {
    _current = this;
}

void GameplayPoolController::Start() {
    PreFill();
}

const PooledTemplate& GameplayPoolController::TemplateOf(PooledObject kind) const {
    switch (kind) {
        case PooledObject::MiniTargetBall:
            return MiniTargetBallPrefab;
        case PooledObject::Laser:
            return LaserPrefab;
        case PooledObject::GreenExplodeParticle:
            return GreenExplodeParticle;
        case PooledObject::PurpleExplodeParticle:
            return PurpleExplodeParticle;
        case PooledObject::RedExplodeParticle:
            return RedExplodeParticle;
    }
    // Reached only by a value outside the enum, as the switch covers each named kind.
    return MiniTargetBallPrefab;
}

GameplayPoolController::Pool* GameplayPoolController::PoolOf(PooledObject kind) {
    auto& slot = _pools[kind];
    if (!slot) {
        const PooledTemplate& make = TemplateOf(kind);
        engine::Transform* parent = transform();
        // The factory holds a copy of the template, so assigning a new one later does not change
        // an existing pool.
        slot = std::make_unique<Pool>(
            [make, parent]() -> engine::GameObject* { return make ? make(parent) : nullptr; },
            [](engine::GameObject*& go) {
                if (go) go->SetActive(true);
            },
            [](engine::GameObject*& go) {
                if (go) go->SetActive(false);
            },
            "GameplayPool");
    }
    return slot.get();
}

void GameplayPoolController::PreFill() {
    if (_filled) return;
    _filled = true;
    // The count is static and would otherwise carry over from the previous scene.
    ActiveLaserCount = 0;
    const std::pair<PooledObject, int> counts[] = {{PooledObject::MiniTargetBall, 30},
                                                   {PooledObject::GreenExplodeParticle, 20},
                                                   {PooledObject::PurpleExplodeParticle, 20},
                                                   {PooledObject::RedExplodeParticle, 20},
                                                   {PooledObject::Laser, 150}};
    for (auto [kind, n] : counts) {
        if (!TemplateOf(kind)) continue;
        std::vector<engine::GameObject*> taken;
        Pool* pool = PoolOf(kind);
        // All are taken before any goes back; returning each at once would let the pool reuse one
        // object instead of making 30.
        for (int i = 0; i < n; ++i) taken.push_back(pool->Take());
        for (auto* go : taken) pool->Return(go);
    }
}

// Callers must expect null: the kind may have no template, or its template may make nothing.
engine::GameObject* GameplayPoolController::Take(PooledObject kind, engine::Vec3 position, float rotation) {
    if (!TemplateOf(kind)) {
        engine::Log::Warning("GameplayPoolController: no template for a pooled object");
        return nullptr;
    }
    engine::GameObject* go = PoolOf(kind)->Take();
    if (!go) return nullptr;
    go->transform()->SetPosition(position);
    go->transform()->SetRotation(rotation);
    return go;
}

// Objects destroyed while in use are dropped rather than pooled.
void GameplayPoolController::Return(PooledObject kind, engine::GameObject* object) {
    if (!object || !object->IsAlive()) return;
    PoolOf(kind)->Return(object);
}

// Looks up with find, so asking about an unused kind gives 0 and creates no pool.
int GameplayPoolController::CountActive(PooledObject kind) const {
    auto it = _pools.find(kind);
    return it == _pools.end() ? 0 : it->second->CountActive();
}

int GameplayPoolController::CountAll(PooledObject kind) const {
    auto it = _pools.find(kind);
    return it == _pools.end() ? 0 : it->second->CountAll();
}

}  // namespace orbit
