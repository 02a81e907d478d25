/*
 * Checks a pool that makes its objects in advance and reuses them by their active flag: taking one
 * switches it on, and switching it off is all it takes to give it back. The search runs in list
 * order, and the list grows only when each object in it is in use.
 */
#include "match/SceneObjectPool.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"

#include <gtest/gtest.h>

namespace tarvelle {
namespace {

class SceneObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Template and size are set while the assembly is still open; by the time SetUp returns
        // the pool must hold its three items.
        engine::Engine::Assembly assembly(engine);
        pool = &engine.CreateObject("Pool").AddComponent<SceneObjectPool>();
        pool->_template = [](engine::Engine& e) -> engine::SceneObject& { return e.CreateObject("Item"); };
        pool->_poolSize = 3;
    }
    [[nodiscard]] std::size_t IndexOf(const engine::SceneObject& object) const {
        const auto& all = pool->Objects();
        // An object that is not in the pool gives the list's size, which is no valid index.
        return static_cast<std::size_t>(std::find(all.begin(), all.end(), &object) - all.begin());
    }

    engine::Engine engine;
    SceneObjectPool* pool = nullptr;
};

TEST_F(SceneObjectPoolTest, MakesItsObjectsUpFrontInactiveUnderItself) {
    ASSERT_EQ(pool->Objects().size(), 3u);
    for (const engine::SceneObject* object : pool->Objects()) {
        EXPECT_FALSE(object->ActiveSelf());
        EXPECT_EQ(object->Parent(), &pool->Object());
    }
}

// Whatever order objects come back in, the next one taken is the first free one in the list.
TEST_F(SceneObjectPoolTest, HandsOutTheFirstFreeObjectAndGrowsOnlyWhenNoneIsFree) {
    engine::SceneObject& a = pool->GetObject();
    engine::SceneObject& b = pool->GetObject();
    engine::SceneObject& c = pool->GetObject();
    EXPECT_EQ(IndexOf(a), 0u);
    EXPECT_EQ(IndexOf(c), 2u);
    engine::SceneObject& d = pool->GetObject();
    EXPECT_EQ(pool->Objects().size(), 4u);
    EXPECT_TRUE(d.ActiveSelf());

    // Freed in the order c, b but handed out as b, c, because index 1 comes before index 2.
    c.SetActive(false);
    b.SetActive(false);
    EXPECT_EQ(&pool->GetObject(), &b);
    EXPECT_EQ(&pool->GetObject(), &c);
    a.SetActive(false);
    EXPECT_EQ(&pool->GetObject(), &a);
    EXPECT_EQ(pool->Objects().size(), 4u);

    pool->ResetPool();
    EXPECT_EQ(pool->ActiveCount(), 0u);
    EXPECT_EQ(&pool->GetObject(), &a);
}

TEST_F(SceneObjectPoolTest, AnObjectFreedWhileThePoolWasInactiveIsStillReusedBeforeGrowing) {
    // Three calls use up the pool, so the later request either finds the freed object or grows the
    // list to four.
    engine::SceneObject& a = pool->GetObject();
    pool->GetObject();
    pool->GetObject();
    pool->Object().SetActive(false);
    a.SetActive(false); // no switch-off notice: it was already off through its parent
    pool->Object().SetActive(true);
    EXPECT_EQ(&pool->GetObject(), &a);
    EXPECT_EQ(pool->Objects().size(), 3u);
}

} // namespace
} // namespace tarvelle
