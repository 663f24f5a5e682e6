// Ray and circle casts: the nearest solid collider on the asked layers. Triggers are never hit
// (the aim line looks for walls and blocks, not for bands and beams). A cast that starts inside
// a collider hits that collider at once, at distance 0 (Box2D's own ray cast skips it), so a ray
// from a point picks the cell the point lies in.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {

// An "unlimited" cast still needs an end point; nothing in a game board is this far away.
constexpr float kMaxCastDistance = 1e5f;

Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

bool OnMask(const Collider2D* c, int layerMask) {
    const int layer = LayerMask::IsValidLayer(c->gameObject()->layer) ? c->gameObject()->layer : 0;
    return (static_cast<unsigned>(layerMask) >> layer) & 1u;
}

RaycastHit2D MakeHit(Collider2D* c, Vec2 point, Vec2 centroid, Vec2 normal, float distance, float length) {
    RaycastHit2D hit;
    hit.collider = c;
    hit.rigidbody = c->attachedRigidbody();
    hit.transform = c->transform();
    hit.point = point;
    hit.centroid = centroid;
    hit.normal = normal;
    hit.distance = distance;
    hit.fraction = length > 0 ? distance / length : 0;
    return hit;
}

struct NearestRay : b2RayCastCallback {
    int layerMask = 0;
    b2Fixture* fixture = nullptr;
    b2Vec2 point, normal;
    float fraction = 1;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float t) override {
        if (f->IsSensor()) return -1;  // pass through, keep looking
        const Collider2D* c = ColliderOf(f);
        if (!c || !OnMask(c, layerMask)) return -1;
        fixture = f;
        point = p;
        normal = n;
        fraction = t;
        return t;  // only nearer hits from now on
    }
};

struct ProxyCollector {
    const b2BroadPhase* broadPhase;
    std::vector<const b2FixtureProxy*>* out;
    bool QueryCallback(int32 proxyId) {
        out->push_back(static_cast<const b2FixtureProxy*>(broadPhase->GetUserData(proxyId)));
        return true;
    }
};

// Direction of unit length and a finite length, or false for a cast that cannot hit anything.
bool PrepareCast(Vec2 origin, Vec2 direction, float distance, Vec2& unit, float& length) {
    if (!physics_detail::IsFinite(origin) || !physics_detail::IsFinite(direction) || std::isnan(distance)) {
        Log::Error("Physics: a cast needs a finite origin, direction and distance");
        return false;
    }
    const float l = direction.Length();
    if (l <= 1e-12f || distance <= 0) return false;
    unit = direction / l;
    length = std::min(distance, kMaxCastDistance);
    return true;
}

}  // namespace

RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    Vec2 unit;
    float length = 0;
    if (!PrepareCast(origin, direction, distance, unit, length)) return {};
    if (autoSyncTransforms) SyncTransforms();
    // A collider holding the start point is the nearest one there is.
    const b2Vec2 start(origin.x, origin.y);
    b2AABB atStart;
    atStart.lowerBound = atStart.upperBound = start;
    const b2BroadPhase& broadPhase = world_->GetContactManager().m_broadPhase;
    std::vector<const b2FixtureProxy*> proxies;
    ProxyCollector collector{&broadPhase, &proxies};
    broadPhase.Query(&collector, atStart);
    for (const b2FixtureProxy* proxy : proxies) {
        b2Fixture* f = proxy->fixture;
        if (f->IsSensor()) continue;
        Collider2D* c = ColliderOf(f);
        if (!c || !OnMask(c, layerMask) || !f->TestPoint(start)) continue;
        return MakeHit(c, origin, origin, -unit, 0, length);
    }

    NearestRay cb;
    cb.layerMask = layerMask;
    const Vec2 end = origin + unit * length;
    world_->RayCast(&cb, b2Vec2(origin.x, origin.y), b2Vec2(end.x, end.y));
    if (!cb.fixture) return {};
    const Vec2 p{cb.point.x, cb.point.y};
    return MakeHit(ColliderOf(cb.fixture), p, p, {cb.normal.x, cb.normal.y}, cb.fraction * length, length);
}

RaycastHit2D PhysicsWorld::CircleCast(Vec2 origin, float radius, Vec2 direction, float distance,
                                      int layerMask) {
    Vec2 unit;
    float length = 0;
    if (!PrepareCast(origin, direction, distance, unit, length)) return {};
    if (!std::isfinite(radius) || radius <= 0) {
        Log::Error("Physics: a circle cast needs a positive radius");
        return {};
    }
    if (autoSyncTransforms) SyncTransforms();

    b2CircleShape circle;
    circle.m_radius = radius;
    const b2Transform start(b2Vec2(origin.x, origin.y), b2Rot(0));
    const Vec2 travel = unit * length;
    const Vec2 end = origin + travel;
    b2AABB sweep;
    sweep.lowerBound.Set(std::min(origin.x, end.x) - radius, std::min(origin.y, end.y) - radius);
    sweep.upperBound.Set(std::max(origin.x, end.x) + radius, std::max(origin.y, end.y) + radius);

    const b2BroadPhase& broadPhase = world_->GetContactManager().m_broadPhase;
    std::vector<const b2FixtureProxy*> proxies;
    ProxyCollector collector{&broadPhase, &proxies};
    broadPhase.Query(&collector, sweep);

    RaycastHit2D best;
    float bestLambda = 2;
    for (const b2FixtureProxy* proxy : proxies) {
        b2Fixture* f = proxy->fixture;
        if (f->IsSensor()) continue;
        Collider2D* c = ColliderOf(f);
        if (!c || !OnMask(c, layerMask)) continue;
        const b2Shape* shape = f->GetShape();
        const b2Transform& xf = f->GetBody()->GetTransform();
        if (b2TestOverlap(shape, proxy->childIndex, &circle, 0, xf, start)) {
            // Starts inside (or touching): hit at once, facing back along the cast.
            if (bestLambda > 0) {
                bestLambda = 0;
                best = MakeHit(c, origin, origin, -unit, 0, length);
            }
            continue;
        }
        b2ShapeCastInput input;
        input.proxyA.Set(shape, proxy->childIndex);
        input.proxyB.Set(&circle, 0);
        input.transformA = xf;
        input.transformB = start;
        input.translationB.Set(travel.x, travel.y);
        b2ShapeCastOutput output;
        if (!b2ShapeCast(&output, &input) || output.lambda >= bestLambda) continue;
        bestLambda = output.lambda;
        best = MakeHit(c, {output.point.x, output.point.y}, origin + travel * output.lambda,
                       {output.normal.x, output.normal.y}, output.lambda * length, length);
    }
    return best;
}

}  // namespace engine
