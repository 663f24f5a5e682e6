/*
 * Owns a set of components and finds them by type, on the object itself or along the transform
 * hierarchy. The lookups share one rule: a component whose destruction was requested is passed
 * over, although it still sits in the list. Hierarchy searches follow the transform links and ask
 * each object in turn. Pointers handed out are borrowed, since the object keeps ownership.
 */
#pragma once
// A named object in a scene: a Transform, a tag, a layer, an active flag and components.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Engine;

class GameObject : public Object {
public:
    ~GameObject() override;

    Transform* transform() const { return transform_; }
    std::string tag = "Untagged";
    int layer = 0;

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool value);

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        // The constructor of T runs before Attach sets gameObject_, so it cannot reach its object
        // yet.
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        // The cast also matches classes derived from T, so a base type finds them too. With
        // several matches, the one added first wins.
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_) return t;
        return nullptr;
    }
    // Calls f on each of them, as GetComponents lists them, without making the list (for what
    // runs every frame).
    template <class T, class F>
    void ForEachComponent(F&& f) const {
        // This iterates the live list: f must not add components to this object, since growth
        // would invalidate the iterators. GetComponents gives a separate list for that.
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_) f(t);
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // Depth first, starting with this object. Without includeInactive, an inactive object
        // yields nothing from its whole subtree, because its descendants are inactive in the
        // hierarchy as well.
        if (includeInactive || activeInHierarchy())
            if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform_->children())
            if (auto* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        // The search starts at this object, not its parent, and does not look at active flags.
        for (const GameObject* go = this; go;
             go = go->transform_->parent() ? go->transform_->parent()->gameObject() : nullptr)
            if (auto* t = go->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool CompareTag(const std::string& t) const { return tag == t; }
    // Destroy was asked for (it happens at the end of the frame) or is under way.
    bool destroyRequested() const { return destroyRequested_; }
    bool dontDestroyOnLoad() const;
    Engine& engine() const { return *engine_; }

private:
    friend class Engine;
    // Private, so that objects are created through the engine, which is a friend.
    GameObject(Engine& engine, std::string objectName, bool rect);
    void Attach(std::unique_ptr<Component> component);
    void PropagateActivation(bool nowActive);

    Engine* engine_;
    // Borrowed from components_, which owns the transform like any other component.
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    // The object's own flag; activeInHierarchy combines it with those of its ancestors.
    bool active_ = true;
    bool dontDestroyOnLoad_ = false;
    bool destroyRequested_ = false;
    std::string scene_;
};

}  // namespace engine
