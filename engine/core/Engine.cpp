/*
 * Runs the frame loop and the life cycle of objects, components and scenes. Tick sets the clocks
 * and drives systems, fixed steps, Starts, Updates, routines, tweens and LateUpdates, then carries
 * out the destroys and scene load requested meanwhile. Enabled components sit in three per-step
 * lists, sorted by creation order so that binary search can find them, and these may change while
 * being walked. Destruction has two stages: objects are first marked dead, and CompactComponents
 * frees them after dropping the raw pointers in the engine's lists.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <utility>

#include "engine/core/Check.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
}

Engine& Engine::Current() {
    ORBIT_ASSERT(g_current != nullptr);  // game code running with no engine alive
    return *g_current;
}
Engine* Engine::CurrentOrNull() {
    return g_current;
}

Engine::Engine(EngineSettings settings)
    : routines_(std::make_unique<RoutineScheduler>(time)),
      tweens_(std::make_unique<TweenManager>()),
      settings_(std::move(settings)) {
    // Engines nest: the newest becomes current and its destructor puts the one before it back, so
    // they must be destroyed in reverse order of creation.
    previous_ = g_current;
    g_current = this;
}

Engine::~Engine() {
    routines_->StopAll();
    tweens_->Clear();
    // Tear down without lifecycle calls: the process (or the test) is ending.
    for (auto& o : objects_)
        if (o) {
            for (auto& c : o->components_) c->MarkDestroyed();
            o->MarkDestroyed();
        }
    objects_.clear();
    systems_.clear();
    // The map lets go first, which leaves the engine's last references in extensionOrder_; popping
    // from the back then destroys the latest extension first, while Current() still returns this
    // engine.
    extensions_.clear();
    while (!extensionOrder_.empty()) extensionOrder_.pop_back();
    g_current = previous_;
}

GameObject* Engine::CreateGameObject(const std::string& name, Transform* parent) {
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, name, false)));
    GameObject* go = objects_.back().get();
    go->scene_ = activeScene_;
    if (parent) go->transform()->SetParent(parent, false);
    return go;
}

GameObject* Engine::CreateUIObject(const std::string& name, Transform* parent) {
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, name, true)));
    GameObject* go = objects_.back().get();
    go->scene_ = activeScene_;
    if (parent) go->transform()->SetParent(parent, false);
    return go;
}

void Engine::RegisterComponent(Component* component) {
    component->order_ = nextComponentOrder_++;
    components_.push_back(component);
    // Never in the per-step lists: they have nothing to do there.
    if (!component->WantsUpdate())
        component->idleSteps_ =
            Component::kIdleUpdate | Component::kIdleFixedUpdate | Component::kIdleLateUpdate;
    if (component->gameObject()->activeInHierarchy()) ActivateComponent(component);
}

void Engine::ActivateComponent(Component* c) {
    if (c->destroyRequested_) return;
    // The flag is set before the call, so an Awake that leads back here does not run twice. A
    // disabled component gets its Awake too.
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
    }
    // Checked after Awake, which may have disabled the component, deactivated its object or asked
    // for its destruction.
    if (c->enabled_ && !c->enabledCalled_ && c->gameObject()->activeInHierarchy() && !c->destroyRequested_) {
        c->enabledCalled_ = true;
        JoinStepLists(c);
        c->OnEnable();
        // Enabling twice before the first Start queues the component twice; RunStarts skips the
        // second entry because started_ is set by then.
        if (!c->started_) pendingStart_.push_back(c);
    }
}

// enabledCalled_ pairs each OnDisable with one OnEnable, so teardown can call this on components
// that were never enabled or are already off.
void Engine::DeactivateComponent(Component* c) {
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        LeaveStepLists(c);
        c->OnDisable();
    }
}

void Engine::Destroy(GameObject* object) {
    if (!object || object->destroyRequested_ || !object->IsAlive()) return;
    // The flag hides the object from Find and drops repeated requests, but its components keep
    // getting their per-step calls until RunDestroys, because RunStep looks at their own flags.
    object->destroyRequested_ = true;
    pendingDestroyObjects_.push_back(object);
}

void Engine::Destroy(Component* component) {
    if (!component || component->destroyRequested_ || !component->IsAlive()) return;
    if (component == component->gameObject()->transform()) {
        Log::Error("A Transform cannot be destroyed on its own; destroy its game object");
        return;
    }
    component->destroyRequested_ = true;
    pendingDestroyComponents_.push_back(component);
}

void Engine::DestroyImmediate(GameObject* object) {
    if (!object || !object->IsAlive()) return;
    DestroyNow(object);
    CompactComponents();
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    Transform* root = object->transform();
    while (root->parent()) root = root->parent();
    // Scene loads look at this flag on roots alone, so marking a grandchild keeps its whole tree.
    root->gameObject()->dontDestroyOnLoad_ = true;
}

void Engine::DestroyComponentNow(Component* c) {
    if (!c->IsAlive()) return;
    c->destroyRequested_ = true;
    DeactivateComponent(c);
    if (c->awoken_) c->OnDestroy();
    routines_->StopOwnedBy(c);
    c->MarkDestroyed();
    for (auto& slot : components_)
        if (slot == c) slot = nullptr;
    std::erase(pendingStart_, c);
    componentsDirty_ = true;
}

void Engine::DestroyNow(GameObject* object) {
    if (!object->IsAlive()) return;
    object->destroyRequested_ = true;
    // Children first go dark with their parent, then everyone hears OnDestroy.
    std::vector<GameObject*> subtree;
    // The whole subtree is listed before the callbacks below run. The parent comes first and
    // siblings come out reversed: children A, B give the parent, B with its descendants, then A.
    std::vector<Transform*> stack{object->transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        subtree.push_back(t->gameObject());
        for (Transform* child : t->children()) stack.push_back(child);
    }
    for (GameObject* go : subtree) {
        go->destroyRequested_ = true;
        for (auto& c : go->components_) DeactivateComponent(c.get());
    }
    for (GameObject* go : subtree)
        for (auto& c : go->components_) {
            c->destroyRequested_ = true;
            if (c->awoken_ && c->IsAlive()) c->OnDestroy();
        }
    for (GameObject* go : subtree)
        for (auto& c : go->components_) {
            routines_->StopOwnedBy(c.get());
            c->MarkDestroyed();
        }
    object->transform()->DetachFromParent();
    for (GameObject* go : subtree) go->MarkDestroyed();
    componentsDirty_ = true;
}

void Engine::CompactComponents() {
    if (!componentsDirty_) return;
    componentsDirty_ = false;
    // Pointers go before memory: these sweeps call IsAlive() through raw pointers, so they must
    // finish before the loop below frees the components.
    std::erase_if(components_, [](Component* c) { return c == nullptr || !c->IsAlive(); });
    for (StepList* list : {&fixedUpdated_, &updated_, &lateUpdated_}) DropDead(*list);
    std::erase_if(pendingStart_, [](Component* c) { return !c->IsAlive(); });
    // Free the objects; a dead game object frees its components with it.
    for (auto& o : objects_) {
        if (!o) continue;
        if (!o->IsAlive()) {
            o.reset();
            continue;
        }
        std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return !c->IsAlive(); });
    }
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o == nullptr; });
}

GameObject* Engine::Find(const std::string& objectName) const {
    for (auto& o : objects_)
        if (o && o->IsAlive() && !o->destroyRequested_ && o->name == objectName && o->activeInHierarchy())
            return o.get();
    return nullptr;
}

std::vector<GameObject*> Engine::RootObjects() const {
    std::vector<GameObject*> roots;
    RootObjects(roots);
    return roots;
}

void Engine::RootObjects(std::vector<GameObject*>& out) const {
    out.clear();
    for (auto& o : objects_)
        if (o && o->IsAlive() && !o->transform()->parent()) out.push_back(o.get());
}

std::size_t Engine::ObjectCount() const {
    return static_cast<std::size_t>(
        std::count_if(objects_.begin(), objects_.end(), [](auto& o) { return o && o->IsAlive(); }));
}

void Engine::RegisterScene(const std::string& sceneName, SceneBuilder builder) {
    builders_[sceneName] = std::move(builder);
}

bool Engine::HasScene(const std::string& sceneName) const {
    return builders_.count(sceneName) > 0;
}

void Engine::LoadScene(const std::string& sceneName) {
    if (!HasScene(sceneName)) {
        Log::Error("Scene '" + sceneName + "' is not registered");
        return;
    }
    // Only the name is kept: a second call in the same frame replaces the first, and the load
    // waits until the frame's destroys are done.
    pendingScene_ = sceneName;
}

void Engine::LoadSceneImmediate(const std::string& sceneName) {
    if (!HasScene(sceneName)) {
        Log::Error("Scene '" + sceneName + "' is not registered");
        return;
    }
    PerformSceneLoad(sceneName);
}

void Engine::PerformSceneLoad(const std::string& sceneName) {
    // Everything not marked to survive goes, with its children.
    std::vector<GameObject*> doomed;
    // Collected first, because the callbacks run by DestroyNow may create objects and so
    // reallocate objects_.
    for (auto& o : objects_)
        if (o && o->IsAlive() && !o->transform()->parent() && !o->dontDestroyOnLoad_)
            doomed.push_back(o.get());
    for (GameObject* go : doomed) DestroyNow(go);
    pendingDestroyObjects_.clear();
    // Must run before CompactComponents frees the dead components that this test still reads.
    std::erase_if(pendingDestroyComponents_, [](Component* c) { return !c->IsAlive(); });
    CompactComponents();
    routines_->CollectOrphans();

    std::string previous = activeScene_;
    // Set before the builder runs, because new objects take their scene_ from it.
    activeScene_ = sceneName;
    builders_.at(sceneName)(*this);
    activeSceneChanged.Invoke(previous, activeScene_);
}

void Engine::AddSystem(EngineSystem* system) {
    systems_.push_back(system);
}
void Engine::RemoveSystem(EngineSystem* system) {
    std::erase(systems_, system);
}

void Engine::RunStarts() {
    // Components created by a Start get their own Start in the same pass.
    while (!pendingStart_.empty()) {
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (Component* c : batch) {
            if (!c->IsAlive() || c->started_ || c->destroyRequested_) continue;
            if (!c->isActiveAndEnabled()) continue;  // starts when it is next enabled
            c->started_ = true;
            c->Start();
        }
    }
}

void Engine::RunFixedSteps() {
    // Time left over carries into later frames: with a 0.02 s step, a 0.05 s frame runs two steps
    // and keeps 0.01 s.
    fixedAccumulator_ += static_cast<double>(time.deltaTime);
    const double step = time.fixedDeltaTime;
    int steps = 0;
    // The 1e-9 lets a sum that rounding left just under a full step still count as one.
    while (fixedAccumulator_ + 1e-9 >= step && steps < maximumFixedStepsPerFrame) {
        fixedAccumulator_ -= step;
        ++steps;
        time.inFixedStep = true;
        RunStep(fixedUpdated_);
        ForEachSystem([&](EngineSystem* s) { s->OnFixedStep(time.fixedDeltaTime); });
        routines_->RunFixedStep();
        time.fixedTime += step;
        time.inFixedStep = false;
    }
    // At the cap, the remaining backlog is cut to one step at most, so a long stall is not
    // replayed over the following frames.
    if (steps == maximumFixedStepsPerFrame) fixedAccumulator_ = std::min(fixedAccumulator_, step);
}

void Engine::JoinStepLists(Component* c) {
    for (StepList* list : {&fixedUpdated_, &updated_, &lateUpdated_}) {
        if (c->idleSteps_ & list->idleBit) continue;
        auto& items = list->items;
        const auto at =
            std::lower_bound(items.begin(), items.end(), c->order_,
                             [](const Component* a, std::uint64_t order) { return a->order_ < order; });
        if (at != items.end() && *at == c) continue;  // left during this pass and back again
        const auto index = static_cast<std::size_t>(at - items.begin());
        // With the cursor at 2, an insert at index 1 moves the component being called to 3; the
        // cursor has to follow, or that component would be called twice.
        items.insert(at, c);
        // Whoever the pass was calling moved one place on; the pass goes on after it.
        if (list->running && index <= list->cursor) ++list->cursor;
    }
}

void Engine::LeaveStepLists(Component* c) {
    for (StepList* list : {&fixedUpdated_, &updated_, &lateUpdated_}) {
        if (c->idleSteps_ & list->idleBit) continue;
        if (list->running) {
            list->stale = true;  // skipped by the pass (it is disabled), dropped after it
            continue;
        }
        auto& items = list->items;
        const auto at =
            std::lower_bound(items.begin(), items.end(), c->order_,
                             [](const Component* a, std::uint64_t order) { return a->order_ < order; });
        if (at != items.end() && *at == c) items.erase(at);
    }
}

// Gone components normally left on their way out (they were disabled first); this catches one
// destroyed at once from inside a pass, before its memory goes.
void Engine::DropDead(StepList& list) {
    // Survivors slide down in order, and the cursor drops by one for each dead entry at or before
    // it. Cursor 2 with entries 0 and 2 dead becomes 0; the pass then steps to 1, which now holds
    // old entry 3.
    std::size_t kept = 0, cursor = list.cursor;
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        Component* c = list.items[i];
        if (!c->IsAlive()) {
            // The pass goes on with whoever followed (unsigned wrap-around included).
            if (list.running && i <= list.cursor) --cursor;
            continue;
        }
        list.items[kept++] = c;
    }
    list.items.resize(kept);
    list.cursor = cursor;
}

// Components added during the pass wait for the next frame: they have not had their Start yet.
void Engine::RunStep(StepList& list) {
    list.running = true;
    for (list.cursor = 0; list.cursor < list.items.size(); ++list.cursor) {
        Component* c = list.items[list.cursor];
        if (!c->started_ || !c->enabledCalled_ || c->destroyRequested_) continue;
        (c->*list.call)();
        // The base versions set this bit, so an override that calls its base version is dropped
        // from this loop as well.
        if (c->idleSteps_ & list.idleBit) list.stale = true;
    }
    list.running = false;
    if (list.stale) {
        list.stale = false;
        const unsigned char idle = list.idleBit;
        std::erase_if(list.items,
                      [idle](Component* c) { return !c->enabledCalled_ || (c->idleSteps_ & idle); });
    }
}

void Engine::RunUpdates() {
    RunStep(updated_);
}

void Engine::RunLateUpdates() {
    RunStep(lateUpdated_);
}

template <class Call>
void Engine::ForEachSystem(Call&& call) {
    // An outer call is still walking systemsScratch_, so a nested one makes its own copy instead
    // of overwriting it.
    if (systemsBusy_) {
        for (EngineSystem* s : std::vector<EngineSystem*>(systems_)) call(s);
        return;
    }
    systemsBusy_ = true;
    systemsScratch_.assign(systems_.begin(), systems_.end());
    // A system removed during the pass still gets this call from the copy, so it has to stay valid
    // until the pass ends.
    for (EngineSystem* s : systemsScratch_) call(s);
    systemsBusy_ = false;
}

void Engine::RunDestroys() {
    // OnDisable and OnDestroy may ask for more destroys, so the queues are drained until both stay
    // empty. Freeing waits for CompactComponents, so a component queued along with its object can
    // still be read after DestroyNow; DestroyComponentNow finds it dead and returns.
    while (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty()) {
        auto objects = std::move(pendingDestroyObjects_);
        pendingDestroyObjects_.clear();
        auto components = std::move(pendingDestroyComponents_);
        pendingDestroyComponents_.clear();
        for (GameObject* go : objects) DestroyNow(go);
        for (Component* c : components) DestroyComponentNow(c);
    }
    CompactComponents();
}

void Engine::SetFocus(bool focus) {
    if (focus == focus_) return;
    focus_ = focus;
    Log::Info(focus ? "Focus gained" : "Focus lost");
    focusChanged.Invoke(focus);
}

void Engine::Tick(double realDelta) {
    if (realDelta < 0) realDelta = 0;
    // With the default cap a 3 s stall counts as 0.25 s, in realtimeSinceStartup as well.
    if (realDelta > maximumRealDelta) realDelta = maximumRealDelta;
    // Read once per frame: focus that returns during OnInput resumes play on the next Tick.
    // Deferred destroys and scene loads wait too.
    if (paused()) {
        // No turns, timers, routines or tweens move; the clock of real time does.
        ++time.frameCount;
        time.unscaledDeltaTime = static_cast<float>(realDelta);
        time.deltaTime = 0;
        time.realtimeSinceStartup += realDelta;
        ForEachSystem([](EngineSystem* s) { s->OnInput(); });
        ForEachSystem([](EngineSystem* s) { s->OnRender(); });
        return;
    }
    ++time.frameCount;
    time.unscaledDeltaTime = static_cast<float>(realDelta);
    time.deltaTime = static_cast<float>(realDelta * time.timeScale);
    time.realtimeSinceStartup += realDelta;
    time.time += realDelta * time.timeScale;

    ForEachSystem([](EngineSystem* s) { s->OnInput(); });
    RunFixedSteps();
    RunStarts();

    RunUpdates();
    routines_->RunFrame();
    tweens_->Update(time.deltaTime, time.unscaledDeltaTime);
    RunLateUpdates();

    RunDestroys();
    routines_->CollectOrphans();
    if (!pendingScene_.empty()) {
        // The name is taken out first, so a LoadScene made by the builder or an event handler
        // stays pending for a later frame.
        std::string next = std::exchange(pendingScene_, {});
        PerformSceneLoad(next);
    }
    ForEachSystem([](EngineSystem* s) { s->OnRender(); });
}

void Engine::Advance(int frames, double dt) {
    for (int i = 0; i < frames; ++i) Tick(dt);
}

void Engine::AdvanceSeconds(double seconds, double dt) {
    // Adding 0.5 rounds to the nearest frame count: 0.29 s at 0.1 s a frame gives 3.4, cut to 3
    // frames. dt must not be zero, and Tick cuts a dt above maximumRealDelta, so less time then
    // passes than asked for.
    const int frames = static_cast<int>(seconds / dt + 0.5);
    Advance(frames, dt);
}

}  // namespace engine
