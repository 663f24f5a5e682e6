// Trigger overlaps between two bodies of which neither is dynamic. Box2D never pairs such
// bodies, yet a trigger band must see a brick that its board moves into it. Only what moved (or
// changed shape, layer or trigger flag) since the last step is tested: a broad-phase query with
// its bounds, then Box2D's exact shape test, the same one Box2D uses for its own sensors.
#include <algorithm>

#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {

Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

int EffectiveLayer(int layer) {
    return LayerMask::IsValidLayer(layer) ? layer : 0;
}

// A missing body counts as not eligible, so callers can pass null.
bool NonDynamic(const b2Body* body) {
    return body && body->GetType() != b2_dynamicBody;
}

// Adapter for the broad phase's Query, which calls QueryCallback per proxy found; returning false
// would end the search early. What it collects are candidates by bounding box only.
struct ProxyCollector {
    const b2BroadPhase* broadPhase;
    std::vector<const b2FixtureProxy*>* out;
    bool QueryCallback(int32 proxyId) {
        out->push_back(static_cast<const b2FixtureProxy*>(broadPhase->GetUserData(proxyId)));
        return true;
    }
};

}  // namespace

// The flag keeps a collider in the list at most once. Colliders on dynamic bodies are left out, as
// Box2D pairs those with other bodies itself.
void PhysicsWorld::MarkOverlapDirty(Collider2D& c) {
    if (c.overlapDirty_ || c.worldIndex_ < 0 || !NonDynamic(c.body_)) return;
    c.overlapDirty_ = true;
    overlapDirty_.push_back(&c);
}

void PhysicsWorld::MarkBodyOverlapDirty(Rigidbody2D& rb) {
    for (Collider2D* c : rb.colliders_) MarkOverlapDirty(*c);
}

// Needs two different, enabled, non-dynamic bodies, at least one trigger, fixtures on both sides
// and layers that collide.
bool PhysicsWorld::StaticPairEligible(const Collider2D& a, const Collider2D& b) const {
    return a.body_ && b.body_ && a.body_ != b.body_ && NonDynamic(a.body_) && NonDynamic(b.body_) &&
           a.body_->IsEnabled() && b.body_->IsEnabled() && (a.isTrigger_ || b.isTrigger_) &&
           !a.fixtures_.empty() && !b.fixtures_.empty() &&
           LayersCollide(EffectiveLayer(a.layer_), EffectiveLayer(b.layer_));
}

bool PhysicsWorld::ShapesOverlap(const Collider2D& a, const Collider2D& b) const {
    for (const b2Fixture* fa : a.fixtures_) {
        const int na = fa->GetShape()->GetChildCount();
        for (const b2Fixture* fb : b.fixtures_) {
            const int nb = fb->GetShape()->GetChildCount();
            for (int ia = 0; ia < na; ++ia)
                for (int ib = 0; ib < nb; ++ib) {
                    // The cheap box test spares most far-apart pieces the exact one.
                    if (!b2TestOverlap(fa->GetAABB(ia), fb->GetAABB(ib))) continue;
                    if (b2TestOverlap(fa->GetShape(), ia, fb->GetShape(), ib, fa->GetBody()->GetTransform(),
                                      fb->GetBody()->GetTransform()))
                        return true;
                }
        }
    }
    return false;
}

// Records the overlap in both partner lists and in the pair's manual flag, which must agree. The
// scan skips colliders already listed, so a partner is not entered twice.
void PhysicsWorld::AddManualPair(Collider2D& a, Collider2D& b) {
    a.overlapPartners_.push_back(&b);
    b.overlapPartners_.push_back(&a);
    PairState& s = pairs_[Key(&a, &b)];
    const bool first = s.total() == 0;
    s.manual = true;
    // If Box2D contacts already hold the pair open, its enter has been dealt with and no second
    // one is queued.
    if (!first) return;
    s.trigger = true;
    if (quiet_) return;
    PendingEvent e;
    e.kind = PendingEvent::Kind::TriggerEnter;
    e.a = &a;
    e.b = &b;
    Queue(e);
}

// Undoes AddManualPair. The lists are cleaned even if the pair's entry is gone, which is also what
// makes the loop in ReleaseAllManualPairs end.
void PhysicsWorld::ReleaseManualPair(Collider2D& a, Collider2D& b) {
    std::erase(a.overlapPartners_, &b);
    std::erase(b.overlapPartners_, &a);
    auto it = pairs_.find(Key(&a, &b));
    if (it == pairs_.end() || !it->second.manual) return;
    PairState& s = it->second;
    s.manual = false;
    // Box2D contacts may still hold the pair; the last of them then closes it in OnEndContact.
    if (s.total() > 0) return;
    const bool trigger = s.trigger;
    pairs_.erase(it);
    if (!trigger || quiet_) return;
    PendingEvent e;
    e.kind = PendingEvent::Kind::TriggerExit;
    e.a = &a;
    e.b = &b;
    Queue(e);
}

void PhysicsWorld::ReleaseAllManualPairs(Collider2D& c) {
    while (!c.overlapPartners_.empty()) ReleaseManualPair(c, *c.overlapPartners_.back());
}

// Runs in Step after the transforms are synced and before Box2D steps. Its events stay in the
// queue until the flush at the end of the step.
void PhysicsWorld::ScanStaticOverlaps() {
    if (overlapDirty_.empty()) return;
    std::vector<Collider2D*> dirty;
    // Emptying the list and clearing the flags first lets a collider be marked again for the next
    // scan.
    dirty.swap(overlapDirty_);
    for (Collider2D* c : dirty) c->overlapDirty_ = false;

    // Exits first: pairs whose member moved are tested again.
    for (Collider2D* c : dirty) {
        // A copy, because ReleaseManualPair erases from the list being walked.
        const std::vector<Collider2D*> partners = c->overlapPartners_;
        for (Collider2D* p : partners)
            if (!StaticPairEligible(*c, *p) || !ShapesOverlap(*c, *p)) ReleaseManualPair(*c, *p);
    }

    // Then enters: whatever the moved collider's bounds reach.
    const b2BroadPhase& broadPhase = world_->GetContactManager().m_broadPhase;
    std::vector<const b2FixtureProxy*> proxies;
    std::vector<const Collider2D*> tested;
    for (Collider2D* c : dirty) {
        if (c->worldIndex_ < 0 || !NonDynamic(c->body_) || !c->body_->IsEnabled()) continue;
        // A partner built of several pieces turns up once per piece, yet ShapesOverlap already
        // covers the whole collider, so each one is tested once.
        tested.clear();
        for (const b2Fixture* f : c->fixtures_) {
            const int children = f->GetShape()->GetChildCount();
            for (int i = 0; i < children; ++i) {
                proxies.clear();
                ProxyCollector collector{&broadPhase, &proxies};
                // The tree's boxes are wider than the shapes, so a hit here proves nothing until
                // ShapesOverlap agrees.
                broadPhase.Query(&collector, f->GetAABB(i));
                for (const b2FixtureProxy* proxy : proxies) {
                    Collider2D* other = ColliderOf(proxy->fixture);
                    if (!other || other == c) continue;
                    if (std::find(tested.begin(), tested.end(), other) != tested.end()) continue;
                    tested.push_back(other);
                    // Pairs that survived the exit pass are kept as they are. This also stops two
                    // moved colliders from pairing twice when each finds the other.
                    if (std::find(c->overlapPartners_.begin(), c->overlapPartners_.end(), other) !=
                        c->overlapPartners_.end())
                        continue;
                    if (StaticPairEligible(*c, *other) && ShapesOverlap(*c, *other))
                        AddManualPair(*c, *other);
                }
            }
        }
    }
}

}  // namespace engine
