#pragma once
// Base of everything that lives in a scene, and Ref<T>: a weak handle that reads as empty
// once its target has been destroyed, so "is it still alive?" is a plain test.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Check.h"

namespace engine {

struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    std::uint64_t GetInstanceID() const { return id_; }
    const std::shared_ptr<LifeToken>& Life() const { return life_; }
    bool IsAlive() const { return life_->alive; }
    // Marks the object dead for every Ref; called by the engine when it really destroys it.
    void MarkDestroyed() { life_->alive = false; }

    std::string name;

private:
    std::uint64_t id_;
    std::shared_ptr<LifeToken> life_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) life_ = target->Life();
    }
    template <class U>
    Ref(const Ref<U>& other) : ptr_(other.Get()) {
        if (ptr_) life_ = ptr_->Life();
    }

    T* Get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const {
        T* target = Get();
        ORBIT_ASSERT(target != nullptr);  // test the Ref before reaching through it
        return *target;
    }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() {
        ptr_ = nullptr;
        life_.reset();
    }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

}  // namespace engine
