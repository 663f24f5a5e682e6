/*
 * Checks that a pool hands out returned objects before making new ones and refuses returns it
 * cannot match to a take. The fixture pools engine game objects through three callbacks that count
 * creations, takes and returns, so a test can tell a reused object from a new one and see whether
 * a hook ran. Refused returns are checked through the captured log as well as the return value. A
 * last test uses plain integers with only a creation callback.
 */
#include "engine/pool/ObjectPool.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

using engine::GameObject;
using engine::LogCapture;
using engine::ObjectPool;

namespace {

// Pooled game objects, the way the game uses them: inactive while pooled, active while taken.
class GameObjectPoolTest : public ::testing::Test {
protected:
    // Declared before the pool because members are destroyed in reverse order: the pool goes
    // first, while the engine and its objects still exist.
    engine::Engine engine_;
    int made_ = 0;
    int takes_ = 0;
    int returns_ = 0;
    ObjectPool<GameObject*> pool_{
        [this] { return engine_.CreateGameObject("Dot" + std::to_string(made_++)); },
        [this](GameObject*& g) {
            ++takes_;
            g->SetActive(true);
        },
        [this](GameObject*& g) {
            ++returns_;
            g->SetActive(false);
        },
        "AimDots"};
};

TEST_F(GameObjectPoolTest, PrefilledObjectsWaitInactiveAndAreReusedBeforeNewOnesAreMade) {
    pool_.Prefill(3);
    EXPECT_EQ(pool_.CountAll(), 3);
    EXPECT_EQ(pool_.CountInactive(), 3);
    EXPECT_EQ(returns_, 3) << "pre-filled objects pass the on-return hook";
    EXPECT_EQ(engine_.Find("Dot0"), nullptr) << "pooled objects are inactive";

    std::vector<GameObject*> taken;
    for (int i = 0; i < 5; ++i) taken.push_back(pool_.Take());
    EXPECT_EQ(made_, 5) << "three reused, two made when the pool ran dry";
    EXPECT_EQ(takes_, 5);
    for (GameObject* g : taken) EXPECT_TRUE(g->activeSelf());
    EXPECT_EQ(pool_.CountActive(), 5);
    EXPECT_EQ(pool_.CountInactive(), 0);

    EXPECT_TRUE(pool_.Return(taken[1]));
    EXPECT_FALSE(taken[1]->activeSelf());
    EXPECT_FALSE(pool_.IsTaken(taken[1]));
    EXPECT_EQ(pool_.Take(), taken[1]) << "the returned object comes back before any new one";
    EXPECT_EQ(made_, 5);
    EXPECT_EQ(pool_.CountAll(), 5);
}

TEST_F(GameObjectPoolTest, ADoubleOrForeignReturnIsRefusedAndNeverHandsAnObjectOutTwice) {
    GameObject* dot = pool_.Take();
    GameObject* stranger = engine_.CreateGameObject("Stranger");
    ASSERT_TRUE(pool_.Return(dot));

    LogCapture log;
    EXPECT_FALSE(pool_.Return(dot));
    EXPECT_FALSE(pool_.Return(stranger));
    EXPECT_FALSE(pool_.Return(nullptr));
    // The second return of dot gives the first message; the stranger and the null pointer both
    // give the other, hence 2.
    EXPECT_EQ(log.Count("AimDots: an object was returned twice"), 1);
    EXPECT_EQ(log.Count("AimDots: an object that was not taken from this pool"), 2);
    EXPECT_EQ(returns_, 1) << "refused returns do not run the hook";
    EXPECT_TRUE(stranger->activeSelf());
    EXPECT_EQ(pool_.CountInactive(), 1);

    // Had the double return stored dot twice, the second take would hand out the same object
    // again.
    GameObject* first = pool_.Take();
    GameObject* second = pool_.Take();
    EXPECT_EQ(first, dot);
    EXPECT_NE(second, dot);
}

TEST(ObjectPool, WorksWithPlainHandlesAndWithoutHooks) {
    int next = 100;
    ObjectPool<int> ids([&next] { return next++; });
    int a = ids.Take();
    int b = ids.Take();
    EXPECT_EQ(a, 100);
    EXPECT_EQ(b, 101);
    EXPECT_TRUE(ids.Return(a));
    // Reuse shows in the number: a newly made handle would be 102.
    EXPECT_EQ(ids.Take(), 100);
    ids.Clear();
    // Counts cannot be negative, so a sum of zero means that each is zero.
    EXPECT_EQ(ids.CountAll() + ids.CountActive() + ids.CountInactive(), 0);
    LogCapture log;
    // b was still out when Clear ran.
    EXPECT_FALSE(ids.Return(b)) << "a cleared pool no longer knows what it handed out";
}

}  // namespace
