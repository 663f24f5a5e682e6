/*
 * Builds each object around a transform that is its first component, and carries activation down
 * the hierarchy. Construction and AddComponent both go through Attach, which ties a component to
 * its object before the engine hears of it. SetActive changes one flag and, if the ancestors are
 * active, has PropagateActivation report the object's components first and then its active
 * children's.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string objectName, bool rect) : engine_(&engine) {
    name = std::move(objectName);
    std::unique_ptr<Transform> t;
    if (rect)
        t = std::make_unique<RectTransform>();
    else
        t = std::make_unique<Transform>();
    // Set before Attach, so transform() already answers while the engine registers the component.
    transform_ = t.get();
    Attach(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->gameObject_ = this;
    raw->name = name;
    components_.push_back(std::move(component));
    engine_->RegisterComponent(raw);
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject()->active_) return false;
    return true;
}

bool GameObject::dontDestroyOnLoad() const {
    // Only the root's flag counts; one set on a child has no effect while it has a parent.
    const Transform* t = transform_;
    while (t->parent()) t = t->parent();
    return t->gameObject()->dontDestroyOnLoad_;
}

void GameObject::SetActive(bool value) {
    if (active_ == value) return;
    const bool parentActive =
        !transform_->parent() || transform_->parent()->gameObject()->activeInHierarchy();
    // PropagateActivation(false) returns at once when active_ is already off, so switching off
    // propagates before the flag changes and switching on after it.
    if (!value && parentActive) PropagateActivation(false);
    active_ = value;
    if (value && parentActive) PropagateActivation(true);
}

void GameObject::PropagateActivation(bool nowActive) {
    // Only objects whose own flag is on change state with their parent.
    if (!active_ && !nowActive) return;
    if (!active_ && nowActive && transform_->parent() != nullptr) {
        // An inactive child stays inactive when its parent wakes.
    }
    if (nowActive) {
        for (std::size_t i = 0; i < components_.size(); ++i) engine_->ActivateComponent(components_[i].get());
    } else {
        for (std::size_t i = 0; i < components_.size(); ++i)
            engine_->DeactivateComponent(components_[i].get());
    }
    // A copy, so the loop stays valid if a child is re-parented during the calls.
    auto children = transform_->children();
    for (Transform* child : children) {
        GameObject* go = child->gameObject();
        if (go->active_) go->PropagateActivation(nowActive);
    }
}

}  // namespace engine
