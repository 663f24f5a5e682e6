#pragma once
// Small builders for the physics tests: balls, walls, bands and a component that writes down
// every physics callback it hears.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace physics_test {

using namespace engine;

// The ball settings the game uses: no friction, full bounce at every approach speed.
inline constexpr PhysicsMaterial2D kBallMaterial{0.f, 1.f, 0.f};

struct Heard {
    std::string what;  // "enter", "exit" or "hit"
    std::string other;
    Vec2 velocity;  // the receiver's own velocity when it heard it
    Collision2D collision;
};

class Listener : public Component {
public:
    std::vector<Heard> heard;
    std::function<void(const Heard&)> onHeard;

    int Count(const std::string& what, const std::string& other = {}) const {
        int n = 0;
        for (const Heard& h : heard)
            if (h.what == what && (other.empty() || h.other == other)) ++n;
        return n;
    }
    void OnCollisionEnter2D(const Collision2D& c) override { Note("hit", c.gameObject->name, &c); }
    void OnTriggerEnter2D(Collider2D* other) override { Note("enter", other->gameObject()->name, nullptr); }
    void OnTriggerExit2D(Collider2D* other) override { Note("exit", other->gameObject()->name, nullptr); }

private:
    void Note(const char* what, const std::string& other, const Collision2D* c) {
        Heard h{what, other, {}, c ? *c : Collision2D{}};
        if (auto* rb = gameObject()->GetComponent<Rigidbody2D>()) h.velocity = rb->velocity();
        heard.push_back(h);
        if (onHeard) onHeard(heard.back());
    }
};

inline GameObject* MakeBall(Engine& e, const std::string& name, Vec2 position, Vec2 velocity,
                            float radius = 0.1f) {
    GameObject* go = e.CreateGameObject(name);
    go->tag = "Ball";
    go->transform()->localPosition = position;
    auto* rb = go->AddComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    rb->SetBullet(true);
    rb->SetFreezeRotation(true);
    auto* col = go->AddComponent<CircleCollider2D>();
    col->SetRadius(radius);
    col->SetMaterial(kBallMaterial);
    rb->SetVelocity(velocity);
    go->AddComponent<Listener>();
    return go;
}

inline GameObject* MakeBox(Engine& e, const std::string& name, Vec2 position, Vec2 size, bool trigger = false,
                           Transform* parent = nullptr) {
    GameObject* go = e.CreateGameObject(name, parent);
    go->transform()->localPosition = position;
    auto* box = go->AddComponent<BoxCollider2D>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    go->AddComponent<Listener>();
    return go;
}

inline Listener& HeardBy(GameObject* go) {
    return *go->GetComponent<Listener>();
}
inline Rigidbody2D& Body(GameObject* go) {
    return *go->GetComponent<Rigidbody2D>();
}
inline PhysicsWorld& World(Engine& e) {
    return e.Extension<PhysicsWorld>();
}

// Runs fixed steps of 0.01 s, one per frame, until the predicate holds or the limit is reached.
template <class Pred>
int StepUntil(Engine& e, Pred pred, int limit = 1000) {
    for (int i = 0; i < limit; ++i) {
        if (pred()) return i;
        e.Tick(0.01);
    }
    return limit;
}

}  // namespace physics_test
