// Contact bookkeeping and dispatch: Box2D's fixture contacts and the world's own trigger
// overlaps are counted per pair of colliders, and the pair's enter and exit wait in a queue
// that runs once Box2D has finished its step.
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {

// Reads back the address RebuildFixtures stored in the fixture's user data. Const is dropped only
// to reach GetUserData; nothing is written.
Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

// Treats a layer such as 40 as layer 0. LayersCollide answers false for it, so without this step
// the object would pass through everything.
int EffectiveLayer(int layer) {
    return LayerMask::IsValidLayer(layer) ? layer : 0;
}

// Holds a flag true for one scope and clears it on the way out, also when an exception leaves. It
// clears instead of restoring, so it must not be nested on the same flag.
struct Flag {
    bool& flag;
    explicit Flag(bool& f) : flag(f) { flag = true; }
    ~Flag() { flag = false; }
    Flag(const Flag&) = delete;
    Flag& operator=(const Flag&) = delete;
};

}  // namespace

// Mixes both addresses in order, which is enough because Key has already sorted them: equal pairs
// give equal hashes.
std::size_t PhysicsWorld::PairKeyHash::operator()(const PairKey& k) const noexcept {
    const auto a = reinterpret_cast<std::uintptr_t>(k.low);
    const auto b = reinterpret_cast<std::uintptr_t>(k.high);
    return std::hash<std::uintptr_t>()(a * 0x9E3779B97F4A7C15ull ^ (b + 0x7F4A7C15ull + (a << 6) + (a >> 2)));
}

// Sorts the two addresses so that (a, b) and (b, a) share one entry. std::less orders unrelated
// pointers reliably, which a plain < does not promise.
PhysicsWorld::PairKey PhysicsWorld::Key(const Collider2D* a, const Collider2D* b) {
    return std::less<const Collider2D*>()(a, b) ? PairKey{a, b} : PairKey{b, a};
}

// Each layer has a row of 32 bits, and bit layerB of row layerA says whether they collide. The
// range check also keeps the shift below 32.
bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
    if (!LayerMask::IsValidLayer(layerA) || !LayerMask::IsValidLayer(layerB)) return false;
    return (layerMasks_[static_cast<std::size_t>(layerA)] >> layerB) & 1u;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    return LayerMask::IsValidLayer(layerA) && LayerMask::IsValidLayer(layerB) &&
           !LayersCollide(layerA, layerB);
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!LayerMask::IsValidLayer(layerA) || !LayerMask::IsValidLayer(layerB)) {
        Log::Error("Physics: IgnoreLayerCollision needs layers in 0..31, got " + std::to_string(layerA) +
                   " and " + std::to_string(layerB));
        return;
    }
    // Both rows are written to keep the table symmetric, since LayersCollide reads only the row of
    // its first argument.
    auto set = [&](int a, int b) {
        auto& m = layerMasks_[static_cast<std::size_t>(a)];
        if (ignore)
            m &= ~(1u << b);
        else
            m |= 1u << b;
    };
    set(layerA, layerB);
    set(layerB, layerA);
    // Running contacts are checked again at the next step; so are the world's own overlaps.
    for (Collider2D* c : colliders_) {
        for (b2Fixture* f : c->fixtures_) f->Refilter();
        // Refilter reaches Box2D's contacts only; overlaps between non-dynamic bodies are kept by
        // this class and need their own retest.
        MarkOverlapDirty(*c);
    }
}

// Uses the layer cached in the collider, so a changed GameObject layer counts only once
// SyncTransforms has copied it. Fixtures without a collider collide with everything.
bool PhysicsWorld::FixturesCollide(b2Fixture* a, b2Fixture* b) const {
    const Collider2D* ca = ColliderOf(a);
    const Collider2D* cb = ColliderOf(b);
    if (!ca || !cb) return true;
    return LayersCollide(EffectiveLayer(ca->layer_), EffectiveLayer(cb->layer_));
}

// Box2D calls this per pair of fixtures, so two colliders built of several pieces can begin
// several times. The pair counts them all and only the first one queues an enter; handlers run
// later, from FlushEvents.
void PhysicsWorld::OnBeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b) return;
    PairState& s = pairs_[Key(a, b)];
    const bool first = s.total() == 0;
    ++s.contacts;
    if (!first) return;
    s.trigger = fa->IsSensor() || fb->IsSensor();
    // Tested after counting: a contact that begins quietly must still be counted, or its end would
    // not balance.
    if (quiet_) return;
    PendingEvent e;
    e.a = a;
    e.b = b;
    if (s.trigger) {
        e.kind = PendingEvent::Kind::TriggerEnter;
    } else {
        e.kind = PendingEvent::Kind::CollisionEnter;
        // Normal, points and velocities are copied now, because the contact may be gone and the
        // velocities changed by the solver when the event is delivered.
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        e.normal = {wm.normal.x, wm.normal.y};
        e.pointCount = contact->GetManifold()->pointCount;
        for (int i = 0; i < e.pointCount && i < 2; ++i) {
            e.points[static_cast<std::size_t>(i)] = {wm.points[i].x, wm.points[i].y};
            e.separations[static_cast<std::size_t>(i)] = wm.separations[i];
        }
        const b2Vec2 va = fa->GetBody()->GetLinearVelocity();
        const b2Vec2 vb = fb->GetBody()->GetLinearVelocity();
        e.velocityA = {va.x, va.y};
        e.velocityB = {vb.x, vb.y};
    }
    Queue(e);
}

// Counts one fixture contact down and closes the pair when nothing holds it any more. With two
// pieces touching, the first end lowers the count to 1 and stays silent.
void PhysicsWorld::OnEndContact(b2Contact* contact) {
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (!a || !b) return;
    auto it = pairs_.find(Key(a, b));
    if (it == pairs_.end() || it->second.contacts <= 0) return;
    PairState& s = it->second;
    --s.contacts;
    if (s.total() > 0) return;
    // Read before the erase, which destroys the state s refers to.
    const bool trigger = s.trigger;
    pairs_.erase(it);
    // Only trigger pairs report an exit; a solid pair ends without an event.
    if (trigger && !quiet_) {
        PendingEvent e;
        e.kind = PendingEvent::Kind::TriggerExit;
        e.a = a;
        e.b = b;
        Queue(e);
    }
}

// Box2D reports no begin or end when a touching fixture merely changes its sensor flag, so the
// missing enter or exit is made here. The keys are collected first because the second loop can
// erase from the map.
void PhysicsWorld::RetagPairsAfterTriggerChange(Collider2D& c) {
    std::vector<PairKey> mine;
    for (const auto& [key, state] : pairs_)
        if (key.low == &c || key.high == &c) mine.push_back(key);
    for (const PairKey& key : mine) {
        auto it = pairs_.find(key);
        if (it == pairs_.end()) continue;
        PairState& s = it->second;
        auto* a = const_cast<Collider2D*>(key.low);
        auto* b = const_cast<Collider2D*>(key.high);
        // One trigger is enough: switching c off while its partner is still a trigger leaves the
        // pair unchanged.
        const bool trigger = a->isTrigger_ || b->isTrigger_;
        if (trigger == s.trigger) continue;
        PendingEvent e;
        e.a = a;
        e.b = b;
        if (trigger) {
            // A solid contact that now overlaps a trigger: it enters.
            s.trigger = true;
            e.kind = PendingEvent::Kind::TriggerEnter;
        } else {
            // No trigger left in the pair: the overlap is over, and the world's own test with it.
            s.trigger = false;
            e.kind = PendingEvent::Kind::TriggerExit;
            // The flag and both partner lists describe the same overlap and have to be dropped
            // together.
            if (s.manual) {
                s.manual = false;
                std::erase(a->overlapPartners_, b);
                std::erase(b->overlapPartners_, a);
            }
            // The state s is dead after this; the event already carries all it needs.
            if (s.total() == 0) pairs_.erase(it);
        }
        if (!quiet_) Queue(e);
    }
}

void PhysicsWorld::Queue(PendingEvent event) {
    queue_.push_back(event);
}

// Delivers the queue only outside a Box2D step and never nested. A call from inside a handler
// returns at once, and the outer loop picks up whatever was queued.
void PhysicsWorld::FlushEvents() {
    if (dispatching_ || stepping_ || queue_.empty()) return;
    Flag guard(dispatching_);
    // Handlers may add to the queue (a collider switched off inside one ends its pairs): those
    // run in this same pass, in order.
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        // A copy, because a handler that queues another event can make the vector reallocate.
        const PendingEvent e = queue_[i];
        Deliver(e);
    }
    queue_.clear();
}

// Calls one side's components. The two Refs belong to Deliver and are tested again before each
// component, since any handler may destroy either collider.
template <class Call>
void PhysicsWorld::DeliverTo(Collider2D* receiver, const Ref<Collider2D>& a, const Ref<Collider2D>& b,
                             Call&& call) {
    if (!a || !b) return;
    GameObject* go = receiver->gameObject();
    if (go->destroyRequested()) return;
    // Handlers may add or destroy components: call a snapshot, each one only while it lives,
    // and stop once either collider of the pair is gone.
    receivers_.clear();
    // One shared buffer is enough because FlushEvents does not nest.
    for (const auto& component : go->components()) receivers_.emplace_back(component.get());
    for (std::size_t i = 0; i < receivers_.size() && a && b; ++i)
        if (Component* c = receivers_[i].Get()) call(c);
    receivers_.clear();
}

void PhysicsWorld::Deliver(const PendingEvent& e) {
    // ForgetCollider clears both pointers of events whose collider is going away.
    if (!e.a || !e.b) return;
    const Ref<Collider2D> a(e.a), b(e.b);
    switch (e.kind) {
        case PendingEvent::Kind::CollisionEnter: {
            auto make = [&](Collider2D* self, Collider2D* other, bool selfIsA) {
                Collision2D col;
                col.collider = other;
                col.otherCollider = self;
                col.rigidbody = other->attachedRigidbody();
                col.otherRigidbody = self->attachedRigidbody();
                col.gameObject = other->gameObject();
                col.transform = other->transform();
                // Box2D's normal points from a to b; each side wants it out of the other's surface.
                const Vec2 n = selfIsA ? -e.normal : e.normal;
                // The receiver's velocity minus the other's: with A at (3, 0) and B at (-1, 0), A
                // is told (4, 0) and B (-4, 0).
                col.relativeVelocity = selfIsA ? e.velocityA - e.velocityB : e.velocityB - e.velocityA;
                col.contactCount = e.pointCount;
                for (int i = 0; i < e.pointCount && i < 2; ++i) {
                    auto& cp = col.contacts[static_cast<std::size_t>(i)];
                    cp.point = e.points[static_cast<std::size_t>(i)];
                    cp.normal = n;
                    cp.separation = e.separations[static_cast<std::size_t>(i)];
                }
                return col;
            };
            const Collision2D forA = make(e.a, e.b, true);
            DeliverTo(e.a, a, b, [&](Component* c) { c->OnCollisionEnter2D(forA); });
            // The handlers of the first side may have destroyed a collider, and make would then
            // read it through a raw pointer.
            if (!a || !b) return;
            const Collision2D forB = make(e.b, e.a, false);
            DeliverTo(e.b, a, b, [&](Component* c) { c->OnCollisionEnter2D(forB); });
            break;
        }
        case PendingEvent::Kind::TriggerEnter:
            DeliverTo(e.a, a, b, [&](Component* c) { c->OnTriggerEnter2D(e.b); });
            DeliverTo(e.b, a, b, [&](Component* c) { c->OnTriggerEnter2D(e.a); });
            break;
        case PendingEvent::Kind::TriggerExit:
            DeliverTo(e.a, a, b, [&](Component* c) { c->OnTriggerExit2D(e.b); });
            DeliverTo(e.b, a, b, [&](Component* c) { c->OnTriggerExit2D(e.a); });
            break;
    }
}

}  // namespace engine
