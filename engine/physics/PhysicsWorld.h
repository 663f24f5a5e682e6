#pragma once
// The 2D physics of one engine, over Box2D 2.4: made on first use with
// `engine.Extension<PhysicsWorld>()` (a collider or body does this itself) and stepped once per
// fixed step, after every component's FixedUpdate.
//
// One step:
//  1. Bodies follow their transforms: a moved transform teleports its body (bricks ride on the
//     board's transform this way), a changed world scale reshapes the colliders, a changed
//     GameObject::layer refilters them.
//  2. Trigger overlaps between two non-dynamic bodies (a static band and a brick moved by its
//     board, a kinematic beam and a brick), which Box2D never pairs, are found here: broad-phase
//     query for what moved, then an exact shape test.
//  3. Box2D steps. Contacts are only collected meanwhile: Box2D forbids changing the world inside
//     its callbacks.
//  4. Dynamic bodies (and kinematic ones with a velocity) write their position back.
//  5. The collected contacts are dispatched, so handlers see the velocities after the bounce.
//     Handlers may destroy objects, switch bodies off, change velocities or make new bodies.
//  6. `afterStep` is raised.
//
// Callbacks, per pair of colliders (however many Box2D pieces touch): OnCollisionEnter2D once when
// a solid contact begins; OnTriggerEnter2D once when an overlap with a trigger begins and
// OnTriggerExit2D once when it ends. Both objects hear each, every component of the collider's
// own object, the first collider's object first. A pair also ends when one side leaves the
// simulation — collider or body disabled, object deactivated or destroyed, `simulated` off,
// shape gone degenerate — and then its exit is delivered at once, from the call that took it out
// (or later in the running dispatch when that call came from a handler), while both colliders
// still exist. An object whose destruction has been requested hears nothing more; the other side
// still hears the exit. Balls never touching balls is a layer matter: IgnoreLayerCollision.
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit2D.h"
#include "engine/physics/ShapeGeometry.h"

namespace engine {

class Collider2D;
class Component;
class Engine;
class GameObject;
class Rigidbody2D;

class PhysicsWorld : public EngineSystem {
public:
    // Everything but the "Ignore Raycast" layer, the default of the casts.
    static constexpr int kDefaultRaycastLayers = ~(1 << 2);
    static constexpr float kUnlimited = std::numeric_limits<float>::infinity();

    // Whether Box2D times the parts of its steps (b2World::GetProfile). Off unless a benchmark
    // asks: its clock reads, a few dozen per step, cost a headless turn a quarter of its time.
    static void SetStepProfiling(bool on);
    static bool stepProfiling();

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec2 gravity() const;
    void SetGravity(Vec2 value);  // (0, 0) unless set: the game uses none
    int velocityIterations = 8;
    int positionIterations = 3;
    // Casts first bring bodies up to date with their transforms; switch off for many casts in a
    // row over a world that does not move meanwhile.
    bool autoSyncTransforms = true;

    // The collision matrix: layers that ignore each other make no contacts and no trigger
    // overlaps. Applies to what touches now too (such pairs end at the next step).
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    bool LayersCollide(int layerA, int layerB) const;

    // The nearest solid collider along the ray within `distance` on a layer of `layerMask`;
    // triggers are not hit, and neither is a shape the ray starts inside.
    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kUnlimited,
                         int layerMask = kDefaultRaycastLayers);
    // The same for a circle swept along the ray; a collider the circle starts in is hit at
    // distance 0. Box2D resolves the touch point to within about a centimetre of skin.
    RaycastHit2D CircleCast(Vec2 origin, float radius, Vec2 direction, float distance = kUnlimited,
                            int layerMask = kDefaultRaycastLayers);

    // Step 1 alone: bodies follow their transforms now.
    void SyncTransforms();
    // One step of dt seconds (the engine calls this from the fixed step).
    void Step(float dt);
    void OnFixedStep(float dt) override { Step(dt); }

    // Raised after each step, once its contacts have been dispatched.
    Event<> afterStep;

    // Forces for one step go through Rigidbody2D::AddForce: the world clears them after the step
    // only then (a force applied on the Box2D body directly would stay).
    b2World& box2d() { return *world_; }
    int bodyCount() const { return world_->GetBodyCount(); }
    long long stepCount() const { return steps_; }

private:
    friend class Collider2D;
    friend class Rigidbody2D;
    class Listener;

    struct PairKey {
        const Collider2D* low;
        const Collider2D* high;
        bool operator==(const PairKey&) const = default;
    };
    struct PairKeyHash {
        std::size_t operator()(const PairKey& k) const noexcept;
    };
    struct PairState {
        int contacts = 0;     // touching Box2D contacts between the two colliders' pieces
        bool manual = false;  // a trigger overlap the world found itself
        bool trigger = false;
        int total() const { return contacts + (manual ? 1 : 0); }
    };
    struct PendingEvent {
        enum class Kind : unsigned char { CollisionEnter, TriggerEnter, TriggerExit };
        Kind kind = Kind::TriggerEnter;
        Collider2D* a = nullptr;
        Collider2D* b = nullptr;
        // Solid contacts only: the normal points from a to b.
        Vec2 normal;
        std::array<Vec2, 2> points{};
        std::array<float, 2> separations{};
        int pointCount = 0;
        Vec2 velocityA, velocityB;
    };

    static PairKey Key(const Collider2D* a, const Collider2D* b);
    template <class T>
    static void SwapRemove(std::vector<T*>& list, T& item);

    // Colliders and bodies (PhysicsWorld.cpp).
    void AddCollider(Collider2D& c);
    void RemoveCollider(Collider2D& c, bool quiet);
    void Bind(Collider2D& c);
    void Unbind(Collider2D& c);
    void RebuildFixtures(Collider2D& c);
    void DestroyFixtures(Collider2D& c);
    void ReshapeCollider(Collider2D& c, const physics_detail::ShapeFrame& frame);
    void ColliderShapeChanged(Collider2D& c);
    void ColliderTriggerChanged(Collider2D& c);
    void ColliderMaterialChanged(Collider2D& c);
    physics_detail::ShapeFrame FrameOf(const Collider2D& c) const;
    void EnsureBody(Rigidbody2D& rb);
    void DestroyBody(Rigidbody2D& rb, bool quiet);
    void UpdateBodyEnabled(Rigidbody2D& rb);
    void BodyTypeChanged(Rigidbody2D& rb);
    void RebindSubtree(Rigidbody2D& rb);
    void RefreshMass(Rigidbody2D& rb);
    void ResyncBody(b2Body* body);
    void WriteBack();
    void ForgetCollider(Collider2D& c);

    // Contacts and their dispatch (PhysicsContacts.cpp).
    void OnBeginContact(b2Contact* contact);
    void OnEndContact(b2Contact* contact);
    bool FixturesCollide(b2Fixture* a, b2Fixture* b) const;
    void Queue(PendingEvent event);
    void FlushEvents();
    void Deliver(const PendingEvent& event);
    template <class Call>
    void DeliverTo(Collider2D* receiver, const Ref<Collider2D>& a, const Ref<Collider2D>& b, Call&& call);
    void RetagPairsAfterTriggerChange(Collider2D& c);

    // Overlaps Box2D does not make (PhysicsOverlaps.cpp).
    void MarkOverlapDirty(Collider2D& c);
    void MarkBodyOverlapDirty(Rigidbody2D& rb);
    void ScanStaticOverlaps();
    bool StaticPairEligible(const Collider2D& a, const Collider2D& b) const;
    bool ShapesOverlap(const Collider2D& a, const Collider2D& b) const;
    void AddManualPair(Collider2D& a, Collider2D& b);
    void ReleaseManualPair(Collider2D& a, Collider2D& b);
    void ReleaseAllManualPairs(Collider2D& c);

    Engine& engine_;
    std::unique_ptr<Listener> listener_;
    std::unique_ptr<b2World> world_;
    std::vector<Collider2D*> colliders_;
    std::vector<Rigidbody2D*> bodies_;
    // Those of colliders_ and bodies_ in the simulation now, in the same order: the per-step
    // passes walk only these. Made again after any change to who is in.
    void RefreshLive();
    std::vector<Collider2D*> liveColliders_;
    std::vector<Rigidbody2D*> liveBodies_;
    bool liveDirty_ = true;
    std::array<std::uint32_t, LayerMask::kLayerCount> layerMasks_;
    std::unordered_map<PairKey, PairState, PairKeyHash> pairs_;
    std::vector<PendingEvent> queue_;
    std::vector<Collider2D*> overlapDirty_;
    std::vector<Ref<Component>> receivers_;           // scratch for one delivery
    std::vector<physics_detail::ShapePiece> pieces_;  // scratch for one reshape
    long long steps_ = 0;
    bool forcesApplied_ = false;  // since the last step
    bool stepping_ = false;
    bool dispatching_ = false;
    bool quiet_ = false;  // bookkeeping without callbacks (tear-down)
};

}  // namespace engine
