#pragma once
// A pool of reusable objects for things that appear often (aim dots, beams, explosion effects, coins):
// taking one reuses a returned object or makes a new one, returning it keeps it for the next Take.
//
// T is a copyable handle compared with == (GameObject*, Ref<T>, an index). The pool does not own what
// it hands out: the objects live and die with whatever the factory made them in (usually the scene).
// Typical use with game objects:
//
//   ObjectPool<GameObject*> dots([&] { return MakeAimDot(); },
//                                [](GameObject* g) { g->SetActive(true); },    // on take
//                                [](GameObject* g) { g->SetActive(false); });  // on return
//   dots.Prefill(30);
#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/log/Log.h"

namespace engine {

template <class T>
class ObjectPool {
    static_assert(std::is_copy_constructible_v<T>, "pool handles, not owners: T must be copyable");

public:
    using Factory = std::function<T()>;
    using Hook = std::function<void(T&)>;

    explicit ObjectPool(Factory factory, Hook onTake = {}, Hook onReturn = {},
                        std::string name = "ObjectPool")
        : factory_(std::move(factory)),
          onTake_(std::move(onTake)),
          onReturn_(std::move(onReturn)),
          name_(std::move(name)) {}

    // Makes `count` more objects ready to take. Each passes through the on-return hook, so a pre-filled
    // object is in the same state as a returned one.
    void Prefill(int count) {
        for (int i = 0; i < count; ++i) {
            T item = Make();
            if (onReturn_) onReturn_(item);
            inPool_.push_back(std::move(item));
        }
    }

    // The most recently returned object, or a new one when the pool is empty; then the on-take hook.
    T Take() {
        T item = inPool_.empty() ? Make() : PopPooled();
        taken_.push_back(item);
        if (onTake_) onTake_(item);
        return item;
    }

    // Puts a taken object back (on-return hook first). An object that is already in the pool, or that
    // never came from it, is refused with a logged error: pooling it twice would hand it out twice.
    bool Return(T item) {
        if (std::find(inPool_.begin(), inPool_.end(), item) != inPool_.end()) {
            Log::Error(name_ + ": an object was returned twice; ignoring the second return");
            return false;
        }
        auto it = std::find(taken_.begin(), taken_.end(), item);
        if (it == taken_.end()) {
            Log::Error(name_ + ": an object that was not taken from this pool was returned; ignoring it");
            return false;
        }
        taken_.erase(it);
        if (onReturn_) onReturn_(item);
        inPool_.push_back(std::move(item));
        return true;
    }

    bool IsTaken(const T& item) const {
        return std::find(taken_.begin(), taken_.end(), item) != taken_.end();
    }

    int CountAll() const { return created_; }                               // made by the factory, ever
    int CountActive() const { return static_cast<int>(taken_.size()); }     // taken, not returned yet
    int CountInactive() const { return static_cast<int>(inPool_.size()); }  // ready to take

    // Forgets every object, taken or not (for example when the scene that held them is gone). Nothing is
    // destroyed: the pool never owned them.
    void Clear() {
        inPool_.clear();
        taken_.clear();
        created_ = 0;
    }

private:
    T Make() {
        ++created_;
        return factory_();
    }
    T PopPooled() {
        T item = std::move(inPool_.back());
        inPool_.pop_back();
        return item;
    }

    Factory factory_;
    Hook onTake_;
    Hook onReturn_;
    std::string name_;
    std::vector<T> inPool_;
    std::vector<T> taken_;
    int created_ = 0;
};

}  // namespace engine
