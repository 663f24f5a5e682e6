// Objects, transforms, lifecycle order, deferred destroy, Ref<T> and scene loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

using namespace engine;

namespace {

// Where recorders write their calls; null while no CallLog is alive, and then nothing is noted.
std::vector<std::string>* g_calls = nullptr;

// Notes every lifecycle call as "tag:Call" in the current CallLog, so a test can compare the order
// of calls across several components.
class Recorder : public Component {
public:
    // Tests set this after AddComponent. On an active object Awake and OnEnable have run by then,
    // so those two are noted under "r" whatever tag follows.
    std::string tagName = "r";
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* what) {
        // The check lets tests use recorders without a log. It also covers tests that declare the
        // engine before the log: the log dies first, and calls made while the engine is torn down
        // must not reach it.
        if (g_calls) g_calls->push_back(tagName + ":" + what);
    }
};

// Says it wants no per-frame calls: the loops must pass it by, whatever it overrides.
class Quiet : public Recorder {
public:
    bool WantsUpdate() const override { return false; }
};

// Collects the recorders' calls for as long as it lives. The destructor sets the pointer to null
// rather than to an earlier log, so only one may exist at a time.
struct CallLog {
    std::vector<std::string> calls;
    CallLog() { g_calls = &calls; }
    ~CallLog() { g_calls = nullptr; }
    // Counts exact matches of the whole entry, tag included.
    int Count(const std::string& c) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), c));
    }
};

}  // namespace

TEST(Transform, ChildrenFollowTheParentsWorldMoves) {
    Engine e;
    auto* parent = e.CreateGameObject("parent");
    auto* child = e.CreateGameObject("child", parent->transform());
    child->transform()->localPosition = {1, 0, 0};
    parent->transform()->localPosition = {2, 3, 0};
    EXPECT_FLOAT_EQ(child->transform()->position().x, 3);
    EXPECT_FLOAT_EQ(child->transform()->position().y, 3);

    // Scale applies first, then rotation, then the offset: the child's (1, 0) doubles to (2, 0),
    // turns by 90 degrees to (0, 2) and lands at (2, 5) once the parent's (2, 3) is added.
    parent->transform()->localScale = {2, 2, 1};
    parent->transform()->localRotation = 90;
    const Vec3 p = child->transform()->position();
    EXPECT_NEAR(p.x, 2, 1e-5);
    EXPECT_NEAR(p.y, 5, 1e-5);

    // Setting a world position goes through the parent's scale and rotation.
    child->transform()->SetPosition({0, 0, 0});
    EXPECT_NEAR(child->transform()->position().x, 0, 1e-5);
    EXPECT_NEAR(child->transform()->position().y, 0, 1e-5);
}

TEST(Transform, ReparentingKeepsTheWorldPositionUnlessAskedNotTo) {
    Engine e;
    auto* a = e.CreateGameObject("a");
    auto* b = e.CreateGameObject("b");
    a->transform()->localPosition = {5, 0, 0};
    b->transform()->localPosition = {1, 1, 0};
    // Keeping the world position rewrites the local one: 1 under a parent at 5 becomes 1 - 5 = -4.
    b->transform()->SetParent(a->transform(), true);
    EXPECT_NEAR(b->transform()->position().x, 1, 1e-6);
    EXPECT_NEAR(b->transform()->localPosition.x, -4, 1e-6);
    auto* c = e.CreateGameObject("c");
    c->transform()->localPosition = {1, 1, 0};
    // Here the local position is kept instead, so the world x moves to 5 + 1 = 6.
    c->transform()->SetParent(a->transform(), false);
    EXPECT_NEAR(c->transform()->position().x, 6, 1e-6);
    // A parent cannot become its own descendant.
    a->transform()->SetParent(c->transform());
    // c already hangs under a, so the request is refused and a stays a root; accepting it would
    // close a loop in the tree.
    EXPECT_EQ(a->transform()->parent(), nullptr);
}

TEST(Lifecycle, CallsComeInTheDocumentedOrder) {
    CallLog log;
    Engine e;
    auto* go = e.CreateGameObject("go");
    go->AddComponent<Recorder>();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    // Start runs within this frame, but the physics step comes before it, and a component that has
    // not started gets no FixedUpdate.
    e.Tick(0.01);  // exactly one physics step in this frame
    EXPECT_EQ(log.calls,
              (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:Update", "r:LateUpdate"}))
        << "no FixedUpdate before Start";
    e.Tick(0.01);
    // The second frame also holds one step, and the component has started by now, so exactly one
    // call is noted.
    EXPECT_EQ(log.Count("r:FixedUpdate"), 1);
    EXPECT_EQ(log.Count("r:Start"), 1);
    e.Destroy(go);
    EXPECT_EQ(log.Count("r:OnDestroy"), 0) << "destroy waits for the end of the frame";
    e.Tick(0.01);
    // A component still enabled when it is destroyed gets OnDisable first, and OnDestroy is its
    // last call.
    EXPECT_EQ(log.calls[log.calls.size() - 2], "r:OnDisable");
    EXPECT_EQ(log.calls.back(), "r:OnDestroy");
}

TEST(Lifecycle, InactiveObjectsWakeOnFirstActivationAndChildrenFollowParents) {
    CallLog log;
    Engine e;
    auto* parent = e.CreateGameObject("p");
    parent->SetActive(false);
    auto* child = e.CreateGameObject("c", parent->transform());
    auto* r = child->AddComponent<Recorder>();
    e.Tick(0.016);
    EXPECT_TRUE(log.calls.empty()) << "nothing runs under an inactive parent";
    parent->SetActive(true);
    // Awake and OnEnable run inside SetActive itself, with no frame in between; only Start waits
    // for the next frame.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    e.Tick(0.016);
    EXPECT_EQ(log.Count("r:Start"), 1);
    parent->SetActive(false);
    EXPECT_EQ(log.calls.back(), "r:OnDisable");
    // Disabled while its object is already off, so no second OnDisable is due, and the activation
    // below must not enable it.
    r->SetEnabled(false);
    parent->SetActive(true);
    EXPECT_EQ(log.Count("r:OnEnable"), 1) << "a disabled component stays quiet when its object wakes";
}

TEST(Ref, ReadsEmptyOnceItsTargetIsDestroyed) {
    Engine e;
    auto* go = e.CreateGameObject("target");
    auto* rec = go->AddComponent<Recorder>();
    Ref<GameObject> objectRef(go);
    Ref<Recorder> componentRef(rec);
    // A Ref converts to one of the base type and follows the same target, so it must read empty
    // along with the others.
    Ref<Component> baseRef = componentRef;
    e.Destroy(go);
    EXPECT_TRUE(objectRef) << "still alive until the end of the frame";
    e.Tick(0.016);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_FALSE(baseRef);
    EXPECT_EQ(componentRef.Get(), nullptr);
}

TEST(Destroy, ChildrenGoWithTheirParentAndDestroyingTwiceIsHarmless) {
    CallLog log;
    Engine e;
    auto* parent = e.CreateGameObject("p");
    auto* child = e.CreateGameObject("c", parent->transform());
    child->AddComponent<Recorder>()->tagName = "child";
    Ref<GameObject> childRef(child);
    // The child is due for destruction both through its parent and by its own call. It must still
    // get one OnDestroy, and no object may be left over.
    e.Destroy(parent);
    e.Destroy(parent);
    e.Destroy(child);
    e.Tick(0.016);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(log.Count("child:OnDestroy"), 1);
    EXPECT_EQ(e.ObjectCount(), 0u);
}

TEST(Destroy, AComponentAloneLeavesItsObject) {
    Engine e;
    auto* go = e.CreateGameObject("go");
    auto* rec = go->AddComponent<Recorder>();
    Ref<Recorder> ref(rec);
    e.Destroy(rec);
    // The lookup skips the component as soon as it is marked, before the frame ends; the Ref is
    // checked only after the tick that removes it.
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr) << "a component marked for destruction is not found";
    e.Tick(0.016);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(go->IsAlive());
}

TEST(Scenes, ALoadKeepsSurvivorsAndReplacesEverythingElseAtTheEndOfTheFrame) {
    Engine e;
    std::vector<std::string> changes;
    e.activeSceneChanged.Subscribe(
        [&](const std::string& from, const std::string& to) { changes.push_back(from + ">" + to); });
    e.RegisterScene("A", [](Engine& en) { en.CreateGameObject("fromA"); });
    e.RegisterScene("B", [](Engine& en) { en.CreateGameObject("fromB"); });
    // Switches scenes at once, without a frame. No scene was active before, so the change is
    // reported with an empty old name, as ">A".
    e.LoadSceneImmediate("A");
    auto* survivor = e.CreateGameObject("survivor");
    auto* survivorChild = e.CreateGameObject("survivorChild", survivor->transform());
    // Marking the child has to keep the whole tree; were only the child kept, its parent would go
    // with scene A.
    e.DontDestroyOnLoad(survivorChild);  // marks the root
    Ref<GameObject> fromA(e.Find("fromA"));

    e.LoadScene("B");
    EXPECT_TRUE(fromA) << "the old scene lives until the end of the frame";
    e.Tick(0.016);
    EXPECT_FALSE(fromA);
    EXPECT_NE(e.Find("fromB"), nullptr);
    EXPECT_NE(e.Find("survivor"), nullptr);
    EXPECT_NE(e.Find("survivorChild"), nullptr);
    EXPECT_EQ(e.activeScene(), "B");
    EXPECT_EQ(changes, (std::vector<std::string>{">A", "A>B"}));

    // Must be alive before the load below, since the unknown name is reported to the log by
    // LoadScene itself. The active scene then stays as it was.
    LogCapture capture;
    e.LoadScene("Nowhere");
    EXPECT_TRUE(capture.Contains("Nowhere"));
    e.Tick(0.016);
    EXPECT_EQ(e.activeScene(), "B");
}

// A physics step covers 0.01 s of game time, so ten frames of 0.01 s give ten steps at time scale
// 1.
TEST(FixedSteps, FollowGameTimeAndAreCappedPerFrame) {
    Engine e;
    int steps = 0;
    struct Counter : EngineSystem {
        int* n;
        explicit Counter(int* c) : n(c) {}
        void OnFixedStep(float) override { ++*n; }
    } counter(&steps);
    e.AddSystem(&counter);
    e.Advance(10, 0.01);
    EXPECT_EQ(steps, 10);
    // Each 0.01 s frame now covers 0.04 s of game time, which is four steps, or 40 over ten
    // frames.
    e.time.timeScale = 4;
    steps = 0;
    e.Advance(10, 0.01);
    EXPECT_EQ(steps, 40) << "four times as many steps per real second at time scale 4";
    e.time.timeScale = 0;
    steps = 0;
    e.Advance(10, 0.01);
    EXPECT_EQ(steps, 0);
    e.time.timeScale = 1;
    e.maximumFixedStepsPerFrame = 8;
    steps = 0;
    // 0.2 s would need 20 steps; the cap allows 8 in one frame.
    e.Tick(0.2);
    EXPECT_EQ(steps, 8) << "a stalled frame does not spiral";
    // The counter was declared after the engine and so dies before it; it is taken out first so
    // that the engine holds no pointer to a dead system.
    e.RemoveSystem(&counter);
}

TEST(Lifecycle, ComponentsThatWantNoUpdatesAreLeftOutOfTheLoopsButStillLiveAndDie) {
    Engine e;
    CallLog log;
    auto* go = e.CreateGameObject("go");
    go->AddComponent<Recorder>()->tagName = "a";
    go->AddComponent<Quiet>()->tagName = "q";
    go->AddComponent<Recorder>()->tagName = "b";
    // Two frames are needed: in the first the components only start and get no FixedUpdate, and
    // the second is longer than one physics step, so the counts below are above zero.
    e.Advance(2);
    for (const char* call : {"Update", "LateUpdate", "FixedUpdate"}) {
        SCOPED_TRACE(call);
        EXPECT_EQ(log.Count(std::string("q:") + call), 0);
        // Equal counts for a and b show that passing over q, which stands between them, costs its
        // neighbours no call.
        EXPECT_EQ(log.Count(std::string("a:") + call), log.Count(std::string("b:") + call));
        EXPECT_GT(log.Count(std::string("a:") + call), 0);
    }
    EXPECT_EQ(log.Count("q:Start"), 1);
    // Creation order still holds among those that are visited.
    const auto firstA = std::find(log.calls.begin(), log.calls.end(), "a:Update");
    const auto firstB = std::find(log.calls.begin(), log.calls.end(), "b:Update");
    EXPECT_LT(firstA, firstB);
    // Runs OnDestroy before returning, so no frame is needed before the check.
    e.DestroyImmediate(go);
    EXPECT_EQ(log.Count("q:OnDestroy"), 1);
}

namespace {
// Runs `action` from its Update once, on the frame it is armed.
class Trigger : public Component {
public:
    // Left empty until a test arms it, so the frames before that only note the call.
    std::function<void()> action;
    void Update() override {
        if (g_calls) g_calls->push_back("t:Update");
        // The exchange empties the member before the call, so the action runs once and later
        // frames do not repeat it.
        if (action) std::exchange(action, nullptr)();
    }
};

// Keeps only the Update entries, in order. The colon matters: "a:LateUpdate" and "a:FixedUpdate"
// also end in "Update" but not in ":Update".
std::vector<std::string> UpdatesOf(const std::vector<std::string>& calls) {
    std::vector<std::string> updates;
    for (const std::string& c : calls)
        if (c.ends_with(":Update")) updates.push_back(c);
    return updates;
}

using Updates = std::vector<std::string>;

// An object whose one component notes its calls under `name`.
GameObject* RecordedObject(Engine& e, const std::string& name) {
    GameObject* go = e.CreateGameObject(name);
    go->AddComponent<Recorder>()->tagName = name;
    return go;
}
}  // namespace

TEST(Lifecycle, ObjectsSwitchedOffLeaveTheLoopsAndRejoinThemInCreationOrder) {
    Engine e;
    CallLog log;
    std::vector<GameObject*> objects;
    for (const char* name : {"a", "b", "c"}) objects.push_back(RecordedObject(e, name));
    e.Advance(1);
    // Two ways out of the loops are tried together: b through its object, a through its component
    // alone.
    objects[1]->SetActive(false);
    objects[0]->GetComponent<Recorder>()->SetEnabled(false);
    log.calls.clear();
    e.Advance(1);
    EXPECT_EQ(UpdatesOf(log.calls), (Updates{"c:Update"}));
    // Switched on in the order b, a, the reverse of their creation, so the expected a, b, c cannot
    // come from the order of switching.
    objects[1]->SetActive(true);
    objects[0]->GetComponent<Recorder>()->SetEnabled(true);
    log.calls.clear();
    e.Advance(1);
    EXPECT_EQ(UpdatesOf(log.calls), (Updates{"a:Update", "b:Update", "c:Update"}));
}

// A component switched on by another's Update is called in that same pass only when it comes
// later in creation order; one switched off is not called again, whichever side it stands on.
TEST(Lifecycle, SwitchesDuringAPassTakeEffectFromThePlaceThePassHasReached) {
    Engine e;
    CallLog log;
    // The creation order early, trigger, late, later is what the test rests on: the pass has gone
    // by the first and has yet to reach the last two when the trigger acts.
    GameObject* early = RecordedObject(e, "early");
    auto* trigger = e.CreateGameObject("trigger")->AddComponent<Trigger>();
    GameObject* late = RecordedObject(e, "late");
    GameObject* later = RecordedObject(e, "later");
    // Lets every component start before the switching begins.
    e.Advance(1);
    early->SetActive(false);
    late->SetActive(false);
    trigger->action = [&] {
        early->SetActive(true);
        late->SetActive(true);
        later->SetActive(false);
    };
    log.calls.clear();
    e.Advance(1);
    // early was passed before it came on, so it waits for the next frame; late is still ahead and
    // is called; later is switched off before its turn.
    EXPECT_EQ(UpdatesOf(log.calls), (Updates{"t:Update", "late:Update"}));
    log.calls.clear();
    e.Advance(1);
    // early now takes its old place at the front, while later remains off.
    EXPECT_EQ(UpdatesOf(log.calls), (Updates{"early:Update", "t:Update", "late:Update"}));
}

// Destroyed at once from inside a pass (tests and scene loads do this): the pass goes on with
// exactly the components that are left, each called once.
TEST(Lifecycle, APassSurvivesComponentsDestroyedAtOnceOnEitherSide) {
    Engine e;
    CallLog log;
    GameObject* before = RecordedObject(e, "before");
    auto* trigger = e.CreateGameObject("trigger")->AddComponent<Trigger>();
    GameObject* next = RecordedObject(e, "next");
    RecordedObject(e, "last");
    e.Advance(1);
    // Taking out one component behind the pass and the one right after it is the hard case for a
    // loop that walks by position: it could skip "last" or call a component twice.
    trigger->action = [&] {
        e.DestroyImmediate(before);
        e.DestroyImmediate(next);
    };
    log.calls.clear();
    e.Advance(1);
    // before had its call earlier in this pass, next is gone before its turn, and last is called
    // exactly once.
    EXPECT_EQ(UpdatesOf(log.calls), (Updates{"before:Update", "t:Update", "last:Update"}));
    log.calls.clear();
    e.Advance(1);
    EXPECT_EQ(UpdatesOf(log.calls), (Updates{"t:Update", "last:Update"}));
}
