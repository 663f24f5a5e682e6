#pragma once
// A scene component that exists once per process, created on first use. T names itself with
// a static TypeName(); a created instance lives on an object named "_" + TypeName() that
// survives scene changes.
#include <string>

#include "engine/core/Engine.h"

namespace orbit {

template <class T>
class TeskSingleton : public engine::Component {
public:
    static T* Instance() {
        if (T* live = _instance.Get()) return live;
        engine::Engine& e = engine::Engine::Current();
        if (T* found = e.FindObjectOfType<T>()) {
            _instance = found;
            return found;
        }
        engine::GameObject* go = e.CreateGameObject(std::string("_") + T::TypeName());
        go->transform()->localPosition = {0, 0, 0};
        go->transform()->localScale = {1, 1, 1};
        go->transform()->localRotation = 0;
        e.DontDestroyOnLoad(go);
        T* made = go->AddComponent<T>();
        _instance = made;
        return made;
    }

protected:
    static void Dispose() {
        if (T* live = _instance.Get()) engine::Engine::Current().Destroy(live);
        _instance.Reset();
    }

private:
    static inline engine::Ref<T> _instance;
};

}  // namespace orbit
