/*
 * Converts between local and world space by walking the parent links; no world value is stored, so
 * a change to a parent shows in its descendants at the next query. TransformPoint climbs from this
 * transform to the root, and InverseTransformPoint undoes the same steps from the root down. The
 * world setters and SetParent use these to work out local values.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

namespace {
Vec3 Rotate(Vec3 v, float degrees) {
    if (degrees == 0) return v;
    const float r = degrees * kDegToRad;
    const float c = std::cos(r), s = std::sin(r);
    // Positive angles turn counter-clockwise with y up: {1, 0} by 90 degrees becomes {0, 1}. z is
    // untouched.
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

Transform* Transform::Find(const std::string& childName) const {
    // Looks at direct children only; if names repeat, the earliest in the list is returned.
    for (Transform* c : children_)
        if (c->gameObject()->name == childName) return c;
    return nullptr;
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    // Keeps the order of the remaining siblings, which GetChild and Find depend on.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // The walk starts at newParent itself, so parenting a transform to itself is refused too.
    // Nothing has changed at this point.
    for (Transform* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Read before the links change, because these values are computed through the old parent.
    const Vec3 worldPos = position();
    const Vec3 worldScale = lossyScale();
    const float worldRot = rotation();
    const bool wasActive = gameObject()->activeInHierarchy();
    DetachFromParent();
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // Divides the new parent's scale out: a world scale of 6 under a parent scale of 2 needs a
        // local 3. A zero parent scale gives 0 instead of a division by zero.
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
        localScale = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                      ps.z != 0 ? worldScale.z / ps.z : 0};
    }
    const bool nowActive = gameObject()->activeInHierarchy();
    if (wasActive != nowActive && gameObject()->activeSelf()) {
        // Moving under an inactive parent (or out of one) changes the object's state.
        gameObject()->SetActive(false);
        gameObject()->SetActive(true);
    }
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 p = local;
    for (const Transform* t = this; t; t = t->parent_) {
        // The order is scale, rotate, translate. With scale 2, rotation 90 and position {5, 0},
        // the point {1, 0} goes to {2, 0}, {0, 2} and then {5, 2}.
        p = {p.x * t->localScale.x, p.y * t->localScale.y, p.z * t->localScale.z};
        p = Rotate(p, t->localRotation);
        p = p + t->localPosition;
    }
    return p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    // The ancestors are undone first, then this level in reverse order: {5, 2} in the example of
    // TransformPoint goes back through {0, 2} and {2, 0} to {1, 0}. An axis with zero scale cannot
    // be recovered and gives 0.
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = p - localPosition;
    p = Rotate(p, -localRotation);
    return {localScale.x != 0 ? p.x / localScale.x : 0, localScale.y != 0 ? p.y / localScale.y : 0,
            localScale.z != 0 ? p.z / localScale.z : 0};
}

Vec3 Transform::position() const {
    // localPosition is already in the parent's space, so this transform's own scale and rotation
    // play no part.
    return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vec3 world) {
    localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale;
    for (const Transform* t = parent_; t; t = t->parent_)
        s = {s.x * t->localScale.x, s.y * t->localScale.y, s.z * t->localScale.z};
    return s;
}

float Transform::rotation() const {
    float r = 0;
    // A plain sum that is not wrapped: 270 under 180 reads as 450.
    for (const Transform* t = this; t; t = t->parent_) r += t->localRotation;
    return r;
}

void Transform::SetRotation(float worldDegrees) {
    localRotation = worldDegrees - (parent_ ? parent_->rotation() : 0.f);
}

}  // namespace engine
