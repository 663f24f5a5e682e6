#pragma once
// The engine: owns the objects, the clocks, the routines, the tweens and the scenes, and runs
// one frame per Tick in named steps:
//   input → fixed steps (FixedUpdate, physics step with contacts, routines waiting for a step)
//   → Start of new components → Update → routines waiting for frames, seconds or conditions
//   → tweens → LateUpdate → deferred destroys and scene loads → render.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {

class TweenManager;

// What the game tells the engine about itself when it creates it. The engine names nothing of
// its own: files, crash reports and requests carry the game's names.
struct EngineSettings {
    // As players read it: the first line of a crash report.
    std::string productName = "Game";
    // In file names and on the wire: the data folder's name, the HTTP user agent.
    std::string productId = "game";
};

class Engine {
public:
    using SceneBuilder = std::function<void(Engine&)>;

    explicit Engine(EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The live engine of the process (one at a time).
    static Engine& Current();
    static Engine* CurrentOrNull();

    const EngineSettings& settings() const { return settings_; }

    Time time;
    Screen screen;
    Random random;
    // Caps how far one frame may run the physics: a stall must not spiral.
    float maximumRealDelta = 0.25f;
    int maximumFixedStepsPerFrame = 100;

    RoutineScheduler& routines() { return *routines_; }
    TweenManager& tweens() { return *tweens_; }

    GameObject* CreateGameObject(const std::string& name, Transform* parent = nullptr);
    GameObject* CreateUIObject(const std::string& name, Transform* parent = nullptr);
    // Deferred to the end of the frame. A destroyed game object takes its children along.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // At once; only for code that runs outside any object's own calls (scene loads, tests).
    void DestroyImmediate(GameObject* object);
    void DontDestroyOnLoad(GameObject* object);

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_)
            if (c && !c->destroyRequested_)
                if (auto* t = dynamic_cast<T*>(c);
                    t && (includeInactive || c->gameObject()->activeInHierarchy()))
                    return t;
        return nullptr;
    }
    GameObject* Find(const std::string& objectName) const;
    std::vector<GameObject*> RootObjects() const;
    // The same into `out`, which keeps its memory (the renderer asks every frame).
    void RootObjects(std::vector<GameObject*>& out) const;
    std::size_t ObjectCount() const;

    // Scenes are built by registered builders and loaded by name at the end of the frame.
    void RegisterScene(const std::string& sceneName, SceneBuilder builder);
    bool HasScene(const std::string& sceneName) const;
    void LoadScene(const std::string& sceneName);
    // Loads now (the first scene at start-up, tests). Not from inside an object's calls.
    void LoadSceneImmediate(const std::string& sceneName);
    const std::string& activeScene() const { return activeScene_; }
    const std::string& pendingScene() const { return pendingScene_; }
    // (previous scene, new scene), raised once the new scene's objects exist.
    Event<const std::string&, const std::string&> activeSceneChanged;

    // A per-engine service created on first use (the physics world, the audio mixer...).
    // Lives until the engine goes; T needs a constructor taking Engine&.
    template <class T>
    T& Extension() {
        // Looked up by the type's name as it is: finding a service every frame allocates nothing.
        auto it = extensions_.find(std::string_view(typeid(T).name()));
        if (it == extensions_.end()) it = extensions_.emplace(typeid(T).name(), nullptr).first;
        auto& slot = it->second;
        if (!slot) {
            auto made = std::make_shared<T>(*this);
            slot = made;
            extensionOrder_.push_back(made);
        }
        return *static_cast<T*>(slot.get());
    }
    template <class T>
    T* FindExtension() const {
        auto it = extensions_.find(std::string_view(typeid(T).name()));
        return it == extensions_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);

    // One frame of realDelta seconds of real time.
    void Tick(double realDelta);
    // Runs n frames of dt seconds each (the manual clock of tests and the bot).
    void Advance(int frames, double dt = 1.0 / 60.0);
    void AdvanceSeconds(double seconds, double dt = 1.0 / 60.0);

    // Whether the window has the player's focus. The window's back end reports each change;
    // headless runs and automation count as focused unless told otherwise. While unfocused,
    // and unless the screen runs in the background, game time stands still: frames only read
    // input (to hear the focus come back) and draw.
    bool hasFocus() const { return focus_; }
    void SetFocus(bool focus);
    bool paused() const { return !focus_ && !screen.runInBackground; }
    Event<bool> focusChanged;
    // False: the window's focus events are not followed (automation, until a command asks).
    bool followWindowFocus = true;

    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Called by GameObject/Component; not for game code.
    void RegisterComponent(Component* component);
    void ActivateComponent(Component* component);
    void DeactivateComponent(Component* component);

private:
    void RunStarts();
    void RunFixedSteps();
    void RunUpdates();
    void RunLateUpdates();
    // The components one per-step call visits: those enabled on an active object whose
    // WantsUpdate() holds, in creation order, less those whose first call of it turned out to be
    // the base's empty one. Pooled objects waiting inactive and idle components cost nothing.
    struct StepList {
        void (Component::*call)();
        unsigned char idleBit;
        std::vector<Component*> items;
        std::size_t cursor = 0;  // while running: the index being called
        bool running = false;
        bool stale = false;  // holds entries to drop once the pass is over
    };
    void RunStep(StepList& list);
    void JoinStepLists(Component* c);
    void LeaveStepLists(Component* c);
    void DropDead(StepList& list);
    // Calls every system on a copy of the list (a system may add or remove systems meanwhile);
    // the copy's storage is kept from frame to frame.
    template <class Call>
    void ForEachSystem(Call&& call);
    void RunDestroys();
    void DestroyNow(GameObject* object);
    void DestroyComponentNow(Component* component);
    void PerformSceneLoad(const std::string& sceneName);
    void CompactComponents();

    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<TweenManager> tweens_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    EngineSettings settings_;
    std::vector<Component*> components_;  // creation order; null where destroyed
    StepList fixedUpdated_{&Component::FixedUpdate, Component::kIdleFixedUpdate, {}};
    StepList updated_{&Component::Update, Component::kIdleUpdate, {}};
    StepList lateUpdated_{&Component::LateUpdate, Component::kIdleLateUpdate, {}};
    std::uint64_t nextComponentOrder_ = 0;
    std::vector<Component*> pendingStart_;
    std::vector<GameObject*> pendingDestroyObjects_;
    std::vector<Component*> pendingDestroyComponents_;
    std::vector<EngineSystem*> systems_;
    std::vector<EngineSystem*> systemsScratch_;
    bool systemsBusy_ = false;
    std::map<std::string, SceneBuilder> builders_;
    std::string activeScene_;
    std::string pendingScene_;
    double fixedAccumulator_ = 0;
    bool quitRequested_ = false;
    bool focus_ = true;
    bool componentsDirty_ = false;
    Engine* previous_ = nullptr;
    std::map<std::string, std::shared_ptr<void>, std::less<>> extensions_;
    std::vector<std::shared_ptr<void>> extensionOrder_;  // torn down in reverse creation order
};

// Shorthands for game code, on the current engine.
inline Time& GetTime() {
    return Engine::Current().time;
}
inline void Destroy(GameObject* o) {
    Engine::Current().Destroy(o);
}
inline void Destroy(Component* c) {
    Engine::Current().Destroy(c);
}

}  // namespace engine
