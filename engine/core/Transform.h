#pragma once
// Position, scale and rotation (about the z axis) of a game object relative to its parent.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform : public Component {
public:
    Vec3 localPosition;
    Vec3 localScale = Vec3::One();
    float localRotation = 0;  // degrees about z

    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(i); }
    Transform* Find(const std::string& childName) const;

    // Re-parents; with worldPositionStays the world position, scale and rotation are kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);

    Vec3 position() const;  // world
    void SetPosition(Vec3 world);
    Vec3 lossyScale() const;
    float rotation() const;  // world, degrees
    void SetRotation(float worldDegrees);

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    // Lets a RectTransform say what it is without RTTI at the call sites.
    virtual bool IsRect() const { return false; }

    bool WantsUpdate() const override { return false; }

private:
    friend class GameObject;
    friend class Engine;
    void DetachFromParent();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
