/*
 * Keeps a Box2D world in line with the engine's transforms. Bind puts a collider on the
 * Rigidbody2D it belongs to or on a static body of its own, and RebuildFixtures turns its pieces
 * into fixtures. Step runs in a fixed order: transforms into Box2D, the overlap scan, the Box2D
 * step, moved bodies back into their transforms, then the queued events. Box2D's callbacks only
 * count and queue, because handlers may create or destroy bodies and Box2D forbids that while it
 * steps. The cached synced poses tell a move made by the game from one made by the physics.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsPose.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

using physics_detail::Pose;
using physics_detail::PoseOf;
using physics_detail::ShapeFrame;
using physics_detail::ShapePiece;

// One object serves as both contact listener and contact filter; it only forwards, so the logic
// and the pair table stay in PhysicsWorld.
class PhysicsWorld::Listener : public b2ContactListener, public b2ContactFilter {
public:
    explicit Listener(PhysicsWorld& world) : world_(world) {}
    void BeginContact(b2Contact* contact) override { world_.OnBeginContact(contact); }
    void EndContact(b2Contact* contact) override { world_.OnEndContact(contact); }
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override { return world_.FixturesCollide(a, b); }

private:
    PhysicsWorld& world_;
};

namespace {

// Dynamic leaves the switch and returns below, so a value outside the enum also becomes dynamic.
b2BodyType ToBox2D(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        case RigidbodyType2D::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

b2Vec2 B2(Vec2 v) {
    return {v.x, v.y};
}

Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

// Bit for bit, so that a broken (NaN) transform counts as unchanged and is reported once.
bool SameBits(float a, float b) {
    // A plain == would find NaN unequal to itself on every step. The price is that 0 and -0 count
    // as different, which costs one needless move.
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Leaves z out: a change of depth alone means nothing to Box2D.
bool SamePlace(const Pose& p, Vec2 position, float angle) {
    return SameBits(p.position.x, position.x) && SameBits(p.position.y, position.y) &&
           SameBits(p.angle, angle);
}

// Box2D asserts on a non-finite position; such a transform is not passed on until it is sane again.
bool UsablePose(const Pose& p, const GameObject& owner) {
    if (std::isfinite(p.position.x) && std::isfinite(p.position.y) && std::isfinite(p.angle)) return true;
    Log::Error("Physics: '" + owner.name +
               "' has a non-finite position or rotation; the physics keeps its body where it was");
    return false;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine),
      listener_(std::make_unique<Listener>(*this)),
      world_(std::make_unique<b2World>(b2Vec2(0, 0))) {
    // Every bit set: all layers collide with each other until IgnoreLayerCollision clears some.
    layerMasks_.fill(0xffffffffu);
    world_->SetContactListener(listener_.get());
    world_->SetContactFilter(listener_.get());
    // Box2D would walk every body after every step to zero forces that are nearly never there;
    // the step clears them only after a Rigidbody2D::AddForce.
    world_->SetAutoClearForces(false);
    engine_.AddSystem(this);
}

PhysicsWorld::~PhysicsWorld() {
    engine_.RemoveSystem(this);
    // The engine frees its objects before its services, so normally nothing is left here; if
    // something is, it must not reach back into a world that is gone.
    for (Collider2D* c : colliders_) {
        // The pointers are only dropped, not destroyed one by one, since the Box2D world frees all
        // its bodies and fixtures itself.
        c->fixtures_.clear();
        c->overlapPartners_.clear();
        c->body_ = c->ownBody_ = nullptr;
        c->attached_ = nullptr;
        c->worldIndex_ = -1;
        c->world_ = nullptr;
    }
    for (Rigidbody2D* rb : bodies_) {
        rb->body_ = nullptr;
        rb->colliders_.clear();
        rb->worldIndex_ = -1;
        rb->world_ = nullptr;
    }
    // Detached before the world goes, so that tearing it down calls nothing back.
    world_->SetContactListener(nullptr);
    world_->SetContactFilter(nullptr);
    world_.reset();
}

Vec2 PhysicsWorld::gravity() const {
    const b2Vec2 g = world_->GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vec2 value) {
    if (!physics_detail::IsFinite(value)) {
        Log::Error("Physics: gravity must be finite");
        return;
    }
    world_->SetGravity(B2(value));
}

// Removes in constant time by moving the last item into the gap, so the order is not kept: taking
// B out of [A, B, C, D] leaves [A, D, C], and D's index becomes 1.
template <class T>
void PhysicsWorld::SwapRemove(std::vector<T*>& list, T& item) {
    const int index = item.worldIndex_;
    if (index < 0 || index >= static_cast<int>(list.size()) || list[static_cast<std::size_t>(index)] != &item)
        return;
    list[static_cast<std::size_t>(index)] = list.back();
    list[static_cast<std::size_t>(index)]->worldIndex_ = index;
    list.pop_back();
    // Must come last: if the item was itself the last one, the lines above have just given it its
    // old index again.
    item.worldIndex_ = -1;
}

// ---- colliders -------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider2D& c) {
    // Adding a collider twice is harmless, because a worldIndex_ of 0 or more means it is already
    // listed.
    liveDirty_ = true;
    if (c.worldIndex_ >= 0) return;
    c.world_ = this;
    c.worldIndex_ = static_cast<int>(colliders_.size());
    colliders_.push_back(&c);
    // The filter reads this copy, and SyncTransforms compares it with the GameObject to notice a
    // change.
    c.layer_ = c.gameObject()->layer;
    if (!LayerMask::IsValidLayer(c.layer_))
        Log::Error("Physics: layer " + std::to_string(c.layer_) + " of '" + c.gameObject()->name +
                   "' is out of range 0..31; it collides as Default");
    Bind(c);
    FlushEvents();
}

// Takes the collider out of Box2D and out of the lists. With quiet set, the pairs are still closed
// but no exit is queued.
void PhysicsWorld::RemoveCollider(Collider2D& c, bool quiet) {
    liveDirty_ = true;
    if (c.worldIndex_ < 0) return;
    const bool wasQuiet = quiet_;
    // Combined with the old value so that a loud call inside a quiet one stays quiet.
    quiet_ = quiet_ || quiet;
    Unbind(c);
    if (c.overlapDirty_) {
        // The scan list holds raw pointers, so an entry left behind would outlive the collider.
        std::erase(overlapDirty_, &c);
        c.overlapDirty_ = false;
    }
    SwapRemove(colliders_, c);
    quiet_ = wasQuiet;
    if (!quiet) FlushEvents();
}

// For a collider that is going away for good: no new events, and none of the queued ones may reach
// it.
void PhysicsWorld::ForgetCollider(Collider2D& c) {
    RemoveCollider(c, true);
    // Entries are blanked, not erased, because FlushEvents may be walking the queue by index right
    // now.
    for (PendingEvent& e : queue_)
        if (e.a == &c || e.b == &c) e.a = e.b = nullptr;
}

// Gives the collider a body and builds its fixtures. The order matters: FrameOf reads attached_,
// RebuildFixtures needs body_ and frame_, and the mass is worked out from the finished fixtures.
void PhysicsWorld::Bind(Collider2D& c) {
    liveDirty_ = true;
    Rigidbody2D* rb = c.gameObject()->GetComponentInParent<Rigidbody2D>();
    if (rb) {
        EnsureBody(*rb);
        c.attached_ = rb;
        c.body_ = rb->body_;
        rb->colliders_.push_back(&c);
    } else {
        Pose p = PoseOf(*c.transform());
        // A non-finite pose falls back to the origin, because a new body has no earlier place to
        // keep.
        if (!UsablePose(p, *c.gameObject())) p = Pose{};
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position.Set(p.position.x, p.position.y);
        def.angle = p.angle * kDegToRad;
        c.ownBody_ = world_->CreateBody(&def);
        c.body_ = c.ownBody_;
        // Remembered so that SyncTransforms moves the body only when the transform differs from
        // this.
        c.ownPosition_ = p.position.xy();
        c.ownAngle_ = p.angle;
    }
    c.frame_ = FrameOf(c);
    RebuildFixtures(c);
    if (rb) RefreshMass(*rb);
    MarkOverlapDirty(c);
}

// Reverses Bind. Fixtures go first, while the body that owns them still exists, and their ending
// contacts close the pairs; manual pairs are unknown to Box2D and are released by hand.
void PhysicsWorld::Unbind(Collider2D& c) {
    liveDirty_ = true;
    DestroyFixtures(c);
    ReleaseAllManualPairs(c);
    if (Rigidbody2D* rb = c.attached_) {
        std::erase(rb->colliders_, &c);
        // Needed after the fixtures are gone, since Box2D recomputes the mass when one is
        // destroyed and finds only densities of 0.
        RefreshMass(*rb);
    } else if (c.ownBody_) {
        world_->DestroyBody(c.ownBody_);
    }
    c.ownBody_ = nullptr;
    c.body_ = nullptr;
    c.attached_ = nullptr;
}

void PhysicsWorld::DestroyFixtures(Collider2D& c) {
    // Box2D reports the end of every touching contact from here; the pairs keep count.
    for (b2Fixture* f : c.fixtures_) c.body_->DestroyFixture(f);
    c.fixtures_.clear();
}

// Replaces all fixtures with new ones made from the current pieces. Running contacts end on the
// way, so ReshapeCollider prefers to edit in place.
void PhysicsWorld::RebuildFixtures(Collider2D& c) {
    DestroyFixtures(c);
    if (!c.body_) return;
    pieces_.clear();
    c.BuildPieces(c.frame_, pieces_);
    b2FixtureDef def;
    def.density = 0;  // the body's mass is set, not summed from areas (see RefreshMass)
    def.friction = c.material_.friction;
    def.restitution = c.material_.bounciness;
    def.restitutionThreshold = c.material_.restitutionThreshold;
    def.isSensor = c.isTrigger_;
    // Lets ColliderOf find its way back from a fixture to the collider.
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    for (const ShapePiece& piece : pieces_) {
        // The shapes can live on the stack because CreateFixture clones the one def.shape points
        // to.
        b2CircleShape circle;
        b2PolygonShape polygon;
        b2EdgeShape edge;
        switch (piece.kind) {
            case ShapePiece::Kind::Circle:
                circle.m_p = B2(piece.center);
                circle.m_radius = piece.radius;
                def.shape = &circle;
                break;
            case ShapePiece::Kind::Polygon: {
                b2Vec2 v[b2_maxPolygonVertices];
                for (int i = 0; i < piece.count; ++i) v[i] = B2(piece.points[static_cast<std::size_t>(i)]);
                polygon.Set(v, piece.count);
                def.shape = &polygon;
                break;
            }
            case ShapePiece::Kind::Edge:
                edge.SetTwoSided(B2(piece.points[0]), B2(piece.points[1]));
                def.shape = &edge;
                break;
        }
        c.fixtures_.push_back(c.body_->CreateFixture(&def));
    }
}

// Fits the fixtures to a new frame, either by editing their shapes in place, which keeps contacts
// running, or by rebuilding them. It does not flush events, so SyncTransforms can call it inside
// its loop without handlers changing the lists.
void PhysicsWorld::ReshapeCollider(Collider2D& c, const ShapeFrame& frame) {
    c.frame_ = frame;
    if (!c.body_) return;
    pieces_.clear();
    c.BuildPieces(frame, pieces_);
    // Fixture i was made from piece i, so equal counts and equal types in the same order mean that
    // each shape can be edited where it is.
    bool sameLayout = pieces_.size() == c.fixtures_.size();
    for (std::size_t i = 0; sameLayout && i < pieces_.size(); ++i) {
        const b2Shape::Type t = c.fixtures_[i]->GetType();
        switch (pieces_[i].kind) {
            case ShapePiece::Kind::Circle:
                sameLayout = t == b2Shape::e_circle;
                break;
            case ShapePiece::Kind::Polygon:
                sameLayout = t == b2Shape::e_polygon;
                break;
            case ShapePiece::Kind::Edge:
                sameLayout = t == b2Shape::e_edge;
                break;
        }
    }
    // Box2D keeps a shrunken shape in its old, larger broad-phase box (up to 0.4 wider on each
    // side), which costs a contact with every ball that passes near. A fresh fixture gets a tight
    // box; when nothing touches the collider that is free of events.
    bool shrunk = false;
    // The fixtures of a disabled body have no boxes in the broad phase, so there is nothing to
    // compare.
    if (sameLayout && c.body_->IsEnabled()) {
        for (std::size_t i = 0; i < pieces_.size() && !shrunk; ++i) {
            const b2AABB before = c.fixtures_[i]->GetAABB(0);
            b2AABB after;
            // Starts inside out, so the first point sets both corners.
            after.lowerBound.Set(b2_maxFloat, b2_maxFloat);
            after.upperBound.Set(-b2_maxFloat, -b2_maxFloat);
            const ShapePiece& piece = pieces_[i];
            const b2Transform& xf = c.body_->GetTransform();
            // Pieces are in body space but the boxes are in world space, hence the transform.
            auto grow = [&](Vec2 p, float r) {
                const b2Vec2 w = b2Mul(xf, B2(p));
                after.lowerBound = b2Min(after.lowerBound, w - b2Vec2(r, r));
                after.upperBound = b2Max(after.upperBound, w + b2Vec2(r, r));
            };
            if (piece.kind == ShapePiece::Kind::Circle)
                grow(piece.center, piece.radius);
            else
                for (int k = 0; k < piece.count; ++k) grow(piece.points[static_cast<std::size_t>(k)], 0);
            // One side has to move in by more than half of Box2D's box margin; smaller changes are
            // not worth a new fixture.
            constexpr float kSlack = 0.5f * b2_aabbExtension;
            shrunk = after.lowerBound.x - before.lowerBound.x > kSlack ||
                     after.lowerBound.y - before.lowerBound.y > kSlack ||
                     before.upperBound.x - after.upperBound.x > kSlack ||
                     before.upperBound.y - after.upperBound.y > kSlack;
        }
        if (shrunk) {
            // Replacing a touched fixture would end its contacts and start them again, with false
            // events, so one touching contact calls the rebuild off.
            for (b2ContactEdge* e = c.body_->GetContactList(); e && shrunk; e = e->next) {
                const b2Contact* k = e->contact;
                // The list covers the whole body, so contacts of its other colliders must not
                // count.
                if (k->IsTouching() &&
                    (ColliderOf(k->GetFixtureA()) == &c || ColliderOf(k->GetFixtureB()) == &c))
                    shrunk = false;
            }
        }
    }
    if (!sameLayout || shrunk) {
        // Pieces appear or vanish (a shape grows out of scale 0), or a shape shrank while
        // nothing touched it: new fixtures.
        RebuildFixtures(c);
    } else {
        // Same pieces, new sizes: change them in place so running contacts carry on.
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            const ShapePiece& piece = pieces_[i];
            b2Shape* shape = c.fixtures_[i]->GetShape();
            if (piece.kind == ShapePiece::Kind::Circle) {
                auto* circle = static_cast<b2CircleShape*>(shape);
                circle->m_p = B2(piece.center);
                circle->m_radius = piece.radius;
            } else if (piece.kind == ShapePiece::Kind::Polygon) {
                b2Vec2 v[b2_maxPolygonVertices];
                for (int k = 0; k < piece.count; ++k) v[k] = B2(piece.points[static_cast<std::size_t>(k)]);
                static_cast<b2PolygonShape*>(shape)->Set(v, piece.count);
            } else {
                static_cast<b2EdgeShape*>(shape)->SetTwoSided(B2(piece.points[0]), B2(piece.points[1]));
            }
        }
        // Editing a shape does not tell the broad phase; without this it would go on using the old
        // bounds.
        ResyncBody(c.body_);
    }
    // New sizes move the centre of mass and change the inertia, even though the mass stays the
    // same.
    if (c.attached_) RefreshMass(*c.attached_);
    MarkOverlapDirty(c);
}

void PhysicsWorld::ResyncBody(b2Body* body) {
    // Re-placing a body where it is makes Box2D recompute its pieces' bounds.
    body->SetTransform(body->GetPosition(), body->GetAngle());
}

// Works out where the collider sits in its body's space; scale is applied to the pieces, because
// Box2D bodies have none. With the body at (2, 0) turned 90 degrees and the collider at (2, 3), d
// is (0, 3), and turning it back by 90 gives an origin of (3, 0).
ShapeFrame PhysicsWorld::FrameOf(const Collider2D& c) const {
    const Pose own = PoseOf(*c.transform());
    ShapeFrame frame;
    frame.scale = own.scale;
    // The body shares the collider's own transform, so only the scale is left to apply.
    if (!c.attached_ || c.attached_->gameObject() == c.gameObject()) return frame;
    // A collider on a child of its body: place it in the body's space.
    const Pose body = PoseOf(*c.attached_->transform());
    const float a = -body.angle * kDegToRad;
    const Vec2 d = own.position.xy() - body.position.xy();
    const float cs = std::cos(a), sn = std::sin(a);
    frame.origin = {d.x * cs - d.y * sn, d.x * sn + d.y * cs};
    frame.angle = (own.angle - body.angle) * kDegToRad;
    return frame;
}

void PhysicsWorld::ColliderShapeChanged(Collider2D& c) {
    if (c.worldIndex_ < 0 || !c.body_) return;
    ReshapeCollider(c, FrameOf(c));
    FlushEvents();
}

// The sensor flags change first, then the open pairs are retagged to match. Marking the collider
// afterwards finds overlaps that only now involve a trigger.
void PhysicsWorld::ColliderTriggerChanged(Collider2D& c) {
    if (c.worldIndex_ < 0 || !c.body_) return;
    for (b2Fixture* f : c.fixtures_) f->SetSensor(c.isTrigger_);
    RetagPairsAfterTriggerChange(c);
    MarkOverlapDirty(c);
    FlushEvents();
}

void PhysicsWorld::ColliderMaterialChanged(Collider2D& c) {
    if (c.worldIndex_ < 0 || !c.body_) return;
    for (b2Fixture* f : c.fixtures_) {
        f->SetFriction(c.material_.friction);
        f->SetRestitution(c.material_.bounciness);
        f->SetRestitutionThreshold(c.material_.restitutionThreshold);
    }
    // Contacts mix their two surfaces once; running ones mix again.
    for (b2ContactEdge* e = c.body_->GetContactList(); e; e = e->next) {
        b2Contact* k = e->contact;
        const auto* a = reinterpret_cast<Collider2D*>(k->GetFixtureA()->GetUserData().pointer);
        const auto* b = reinterpret_cast<Collider2D*>(k->GetFixtureB()->GetUserData().pointer);
        if (a != &c && b != &c) continue;
        // Recomputed from the two fixtures, so the new values must already be set on them.
        k->ResetFriction();
        k->ResetRestitution();
        k->ResetRestitutionThreshold();
    }
}

// ---- bodies ----------------------------------------------------------------------------------

void PhysicsWorld::EnsureBody(Rigidbody2D& rb) {
    // Does nothing if the body exists, so both Bind and the component may ask for it in either
    // order.
    liveDirty_ = true;
    if (rb.body_) return;
    rb.world_ = this;
    Pose p = PoseOf(*rb.transform());
    if (!UsablePose(p, *rb.gameObject())) p = Pose{};
    b2BodyDef def;
    def.type = ToBox2D(rb.bodyType_);
    def.position.Set(p.position.x, p.position.y);
    def.angle = p.angle * kDegToRad;
    // Puts back the velocity that DestroyBody saved when the component last went away.
    def.linearVelocity = B2(rb.velocity_);
    def.angularVelocity = rb.angularVelocity_;
    def.linearDamping = rb.drag_;
    def.angularDamping = rb.angularDrag_;
    def.gravityScale = rb.gravityScale_;
    def.bullet = rb.bullet_;
    def.fixedRotation = rb.freezeRotation_;
    def.enabled = rb.live_ && rb.simulated_;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&rb);
    rb.body_ = world_->CreateBody(&def);
    // The transform as read here counts as synced, so the next sync does not move the new body.
    rb.syncedPosition_ = p.position;
    rb.syncedAngle_ = p.angle;
    rb.worldIndex_ = static_cast<int>(bodies_.size());
    bodies_.push_back(&rb);
    RefreshMass(rb);
}

// Removes the body in one of two ways. A loud call rebinds its colliders, which go on existing; a
// quiet one only cuts their links and lets the fixtures go down with the body.
void PhysicsWorld::DestroyBody(Rigidbody2D& rb, bool quiet) {
    liveDirty_ = true;
    if (!rb.body_) return;
    const bool wasQuiet = quiet_;
    quiet_ = quiet_ || quiet;
    if (!quiet) {
        // Its colliders stay in the game: they join the next body up, or stand alone.
        const std::vector<Collider2D*> attached = rb.colliders_;
        // Walks a copy, since Unbind erases each collider from rb.colliders_.
        for (Collider2D* c : attached) {
            Unbind(*c);
            Bind(*c);
        }
    } else {
        for (Collider2D* c : rb.colliders_) {
            // Box2D closes its own contacts when the body is destroyed, but knows nothing of
            // these.
            ReleaseAllManualPairs(*c);
            c->fixtures_.clear();  // the body takes them along
            c->body_ = nullptr;
            c->attached_ = nullptr;
        }
    }
    rb.colliders_.clear();
    // Keep what the body was doing, should the component come back.
    const b2Vec2 v = rb.body_->GetLinearVelocity();
    rb.velocity_ = {v.x, v.y};
    rb.angularVelocity_ = rb.body_->GetAngularVelocity();
    // The velocities are read above because the body is gone after this. quiet_ is restored only
    // later, as contacts ending here still report to OnEndContact.
    world_->DestroyBody(rb.body_);
    rb.body_ = nullptr;
    SwapRemove(bodies_, rb);
    quiet_ = wasQuiet;
    if (!quiet) FlushEvents();
}

// Switches the body on or off to match live_ and simulated_; nothing happens if it is already
// right.
void PhysicsWorld::UpdateBodyEnabled(Rigidbody2D& rb) {
    liveDirty_ = true;
    if (!rb.body_) return;
    const bool want = rb.live_ && rb.simulated_;
    if (rb.body_->IsEnabled() == want) return;
    if (want) {
        Pose p = PoseOf(*rb.transform());
        if (UsablePose(p, *rb.gameObject())) {
            // Placed before it is enabled, so that it does not appear for a moment where it was
            // switched off.
            rb.body_->SetTransform(b2Vec2(p.position.x, p.position.y), p.angle * kDegToRad);
            rb.syncedPosition_ = p.position;
            rb.syncedAngle_ = p.angle;
        }
        rb.body_->SetEnabled(true);
        MarkBodyOverlapDirty(rb);
    } else {
        rb.body_->SetEnabled(false);
        // Disabling ends Box2D's contacts by itself; the manual pairs have to be closed here.
        for (Collider2D* c : rb.colliders_) ReleaseAllManualPairs(*c);
        FlushEvents();
    }
}

// Manual pairs hold only between non-dynamic bodies, so all are released and the overlaps found
// afresh. A trigger pair that goes on overlapping may therefore see an exit now and an enter with
// the next step.
void PhysicsWorld::BodyTypeChanged(Rigidbody2D& rb) {
    if (!rb.body_) return;
    for (Collider2D* c : rb.colliders_) ReleaseAllManualPairs(*c);
    rb.body_->SetType(ToBox2D(rb.bodyType_));
    // SetType makes Box2D recompute the mass from densities that are all 0, so the body's own mass
    // has to be set again afterwards.
    RefreshMass(rb);
    MarkBodyOverlapDirty(rb);
    FlushEvents();
}

// Walks the transforms below and including rb and rebinds colliders whose nearest body has
// changed, for instance after a body appeared between them and their old one.
void PhysicsWorld::RebindSubtree(Rigidbody2D& rb) {
    std::vector<Transform*> stack{rb.transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        for (Collider2D* c : t->gameObject()->GetComponents<Collider2D>()) {
            if (c->worldIndex_ < 0 || c->world_ != this) continue;
            // Already on the right body: leaving it alone keeps its contacts running.
            if (c->gameObject()->GetComponentInParent<Rigidbody2D>() == c->attached_) continue;
            Unbind(*c);
            Bind(*c);
        }
        for (Transform* child : t->children()) stack.push_back(child);
    }
    FlushEvents();
}

// Sets mass, centre and inertia from the shapes. A 2 by 2 box centred at (1, 0) with mass 3 has
// area 4 and inertia 6.67 about the body's origin; moved to the centre and scaled by 3/4 that is
// 2, and moved back it is 2 + 3 * 1 = 5.
void PhysicsWorld::RefreshMass(Rigidbody2D& rb) {
    if (!rb.body_ || rb.body_->GetType() != b2_dynamicBody) return;
    // The shapes give the centre and the spread; the mass is the body's own setting.
    double area = 0, mx = 0, my = 0, inertia = 0;
    // The first pass counts solid shapes only. If they have no area, the second takes the triggers
    // too, so a body made only of triggers still gets a centre.
    for (int pass = 0; pass < 2 && area <= 0; ++pass) {
        for (b2Fixture* f = rb.body_->GetFixtureList(); f; f = f->GetNext()) {
            if (pass == 0 && f->IsSensor()) continue;
            b2MassData md;
            f->GetShape()->ComputeMass(&md, 1.0f);
            area += md.mass;
            mx += static_cast<double>(md.mass) * md.center.x;
            my += static_cast<double>(md.mass) * md.center.y;
            inertia += md.I;
        }
    }
    b2MassData out;
    out.mass = rb.mass_;
    out.center.SetZero();
    out.I = 0;
    if (area > 0) {
        const double cx = mx / area, cy = my / area;
        // Moves the inertia from the origin to the common centre, then scales it from area to the
        // wanted mass.
        const double aboutCentre = (inertia - area * (cx * cx + cy * cy)) * (rb.mass_ / area);
        out.center.Set(static_cast<float>(cx), static_cast<float>(cy));
        if (!rb.freezeRotation_ && aboutCentre > 0) {
            const float c2 = out.center.x * out.center.x + out.center.y * out.center.y;
            const float total = static_cast<float>(aboutCentre + rb.mass_ * (cx * cx + cy * cy));
            // Box2D asserts that what is left about the centre is positive: only pass an
            // inertia that clearly is (a sliver far off the origin just does not turn).
            if (total - out.mass * c2 > 1e-6f * total) out.I = total;
        }
    }
    // Without any area, as with edges alone, the centre stays at the origin and the inertia at 0,
    // so the body does not turn.
    rb.body_->SetMassData(&out);
}

// ---- the step --------------------------------------------------------------------------------

void PhysicsWorld::RefreshLive() {
    // The lists are rebuilt only after something was added, removed, rebound or switched on or
    // off, which saves walking the disabled objects on every step.
    if (!liveDirty_) return;
    liveDirty_ = false;
    liveColliders_.clear();
    for (Collider2D* c : colliders_)
        if (c->body_ && c->body_->IsEnabled()) liveColliders_.push_back(c);
    // No null test is needed: a Rigidbody2D is in bodies_ only while it has a body.
    liveBodies_.clear();
    for (Rigidbody2D* rb : bodies_)
        if (rb->body_->IsEnabled()) liveBodies_.push_back(rb);
}

// Pushes changed layers, shapes and places into Box2D, colliders first and then bodies. Events
// wait until the end, so no handler can change the live lists while they are walked.
void PhysicsWorld::SyncTransforms() {
    // A body out of the simulation (a ball resting on the floor, a beam waiting in its pool)
    // catches up with its transform's layer, scale and place on the first step after it is back.
    RefreshLive();
    for (Collider2D* live : liveColliders_) {
        Collider2D& c = *live;
        GameObject* go = c.gameObject();
        if (c.layer_ != go->layer) {
            c.layer_ = go->layer;
            if (!LayerMask::IsValidLayer(c.layer_))
                Log::Error("Physics: layer " + std::to_string(c.layer_) + " of '" + go->name +
                           "' is out of range 0..31; it collides as Default");
            for (b2Fixture* f : c.fixtures_) f->Refilter();
            MarkOverlapDirty(c);
        }
        const Pose p = PoseOf(*c.transform());
        ShapeFrame frame;
        if (!c.attached_ || c.attached_->gameObject() == go)
            frame.scale = p.scale;
        else
            frame = FrameOf(c);
        // Catches changes of scale, and of a child collider's place within its body.
        if (!(frame == c.frame_)) ReshapeCollider(c, frame);
        if (c.ownBody_ && !SamePlace(p, c.ownPosition_, c.ownAngle_)) {
            if (UsablePose(p, *go)) {
                c.ownBody_->SetTransform(b2Vec2(p.position.x, p.position.y), p.angle * kDegToRad);
                MarkOverlapDirty(c);
            }
            // Stored even when the pose was refused, so a broken transform is reported once and
            // not on every step.
            c.ownPosition_ = p.position.xy();
            c.ownAngle_ = p.angle;
        }
    }
    for (Rigidbody2D* live : liveBodies_) {
        Rigidbody2D& rb = *live;
        const Pose p = PoseOf(*rb.transform());
        if (SamePlace(p, rb.syncedPosition_.xy(), rb.syncedAngle_)) continue;
        rb.syncedPosition_ = p.position;
        rb.syncedAngle_ = p.angle;
        if (!UsablePose(p, *rb.gameObject())) continue;
        rb.body_->SetTransform(b2Vec2(p.position.x, p.position.y), p.angle * kDegToRad);
        // Moving a sleeping body does not wake it, and asleep it would ignore what it now touches.
        // Other bodies are marked for the overlap scan instead.
        if (rb.body_->GetType() == b2_dynamicBody)
            rb.body_->SetAwake(true);
        else
            MarkBodyOverlapDirty(rb);
    }
    FlushEvents();
}

// Copies the poses Box2D has worked out into the transforms, for bodies that can have moved.
void PhysicsWorld::WriteBack() {
    constexpr float kRadToDeg = 1.0f / kDegToRad;
    // Handlers run by the flush in SyncTransforms may have added or removed bodies since the lists
    // were built.
    RefreshLive();
    for (Rigidbody2D* live : liveBodies_) {
        Rigidbody2D& rb = *live;
        b2Body* body = rb.body_;
        const b2BodyType type = body->GetType();
        if (type == b2_staticBody) continue;
        // A sleeping dynamic body or a kinematic one without velocity has not moved, so its
        // transform is left untouched.
        if (type == b2_dynamicBody
                ? !body->IsAwake()
                : (body->GetLinearVelocity().LengthSquared() == 0 && body->GetAngularVelocity() == 0))
            continue;
        const b2Vec2 pos = body->GetPosition();
        Transform* t = rb.transform();
        // Box2D has no z, so the depth last read from the transform is put back.
        t->SetPosition({pos.x, pos.y, rb.syncedPosition_.z});
        const float degrees = body->GetAngle() * kRadToDeg;
        // Skipped for frozen bodies, whose angle would only pick up rounding on its way through
        // radians.
        if (!rb.freezeRotation_ && degrees != rb.syncedAngle_) t->SetRotation(degrees);
        // Remember what the transform now reads, so the next step sees no move of its own.
        const Pose p = PoseOf(*t);
        // SamePlace compares bit for bit, and going through the parents can round differently from
        // Box2D's own numbers, so the pose is read back instead of reusing pos.
        rb.syncedPosition_ = p.position;
        rb.syncedAngle_ = p.angle;
        // The overlap scan ran before this move, so the new place is tested on the next step.
        if (type == b2_kinematicBody) MarkBodyOverlapDirty(rb);
    }
}

// Advances the physics by dt seconds. SyncTransforms must come before the scan, which tests the
// places it has just set.
void PhysicsWorld::Step(float dt) {
    if (stepping_ || dispatching_) {
        Log::Error("Physics: a step cannot run from inside a step or a contact handler");
        return;
    }
    // Written as !(dt > 0) so that NaN is refused along with zero and negative values.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    SyncTransforms();
    ScanStaticOverlaps();
    stepping_ = true;
    world_->Step(dt, velocityIterations, positionIterations);
    // Automatic clearing is off, so applied forces would otherwise act again on the next step.
    if (forcesApplied_) {
        world_->ClearForces();
        forcesApplied_ = false;
    }
    // Cleared before the flush below, because FlushEvents returns at once while this is set.
    stepping_ = false;
    ++steps_;
    WriteBack();
    FlushEvents();
    // Comes last, so listeners see the transforms written back and the contact handlers done.
    afterStep.Invoke();
}

}  // namespace engine

// ---- Box2D's step timer ----------------------------------------------------------------------
// Box2D times every step and every island of it for its profile, which nothing in the game reads.
// These definitions stand in for the library's own (the library calls them through its symbol
// table, so the program's win): they read the clock only while step profiling is on.

namespace {
// One switch for the whole process, shared by every world.
bool g_stepProfiling = false;

// The steady clock does not jump when the system time is changed.
std::chrono::microseconds SinceEpoch() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}
}  // namespace

void engine::PhysicsWorld::SetStepProfiling(bool on) {
    g_stepProfiling = on;
}

bool engine::PhysicsWorld::stepProfiling() {
    return g_stepProfiling;
}

b2Timer::b2Timer() {
    Reset();
}

void b2Timer::Reset() {
    // The whole start time goes into the microseconds, so the seconds field stays 0.
    m_start_sec = 0;
    m_start_usec = g_stepProfiling ? static_cast<unsigned long long>(SinceEpoch().count()) : 0;
}

float b2Timer::GetMilliseconds() const {
    // A start of 0 marks a timer begun while profiling was off; without this test, switching it on
    // in between would report the whole clock value as elapsed time. Otherwise 2500 microseconds
    // give 2.5.
    if (!g_stepProfiling || m_start_usec == 0) return 0;
    return static_cast<float>(
        static_cast<double>(SinceEpoch().count() - static_cast<long long>(m_start_usec)) / 1000.0);
}
