/*
 * Rents, returns and preloads components made from one template, checking the pool's idle count
 * against the engine's object list. The fixture gives each test a new engine and template, while
 * the pool is local to the test and can die before them. Preloading moves on only with
 * engine.tick(), so the tests step the frames by hand.
 */
#include "platform/pool/ObjectPool.h"

#include <gtest/gtest.h>

#include <set>

namespace gr {
namespace {

class Bullet : public Behaviour {
public:
    float speed = 3;
};

class ObjectPoolTest : public ::testing::Test {
protected:
    // The 12 differs from the class default of 3, so a rented item with speed 12 shows that the
    // template's values were carried over.
    ObjectPoolTest() : tpl("bullet") { tpl.root().AddComponent<Bullet>()->speed = 12; }
    Engine engine;
    ObjectTemplate tpl;
};

TEST_F(ObjectPoolTest, RentActivatesAndReturnDeactivatesAndKeeps) {
    ObjectPool<Bullet> pool(&tpl);
    Bullet* first = pool.Rent();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(first->speed, 12);
    pool.Return(first);
    EXPECT_FALSE(first->gameObject().activeSelf());
    pool.Return(first);  // twice: still one idle item
    EXPECT_EQ(pool.Count(), 1);
    EXPECT_EQ(pool.Rent(), first);
    EXPECT_NE(pool.Rent(), first);  // none idle: a new one
    // Three rents made two objects, because the middle one reused the returned item.
    EXPECT_EQ(engine.allObjects().size(), 2u);
}

TEST_F(ObjectPoolTest, PreloadMakesOneItemPerFrame) {
    ObjectPool<Bullet> pool(&tpl);
    pool.Preload(3);
    EXPECT_EQ(pool.Count(), 1);  // the first one at once
    EXPECT_TRUE(pool.isPreloading());
    engine.tick();
    EXPECT_EQ(pool.Count(), 2);
    engine.tick();
    EXPECT_EQ(pool.Count(), 3);
    EXPECT_FALSE(pool.isPreloading());
    engine.tick();
    EXPECT_EQ(pool.Count(), 3);
    std::set<Bullet*> rented;
    for (int i = 0; i < 3; ++i) rented.insert(pool.Rent());
    EXPECT_EQ(rented.size(), 3u);
    EXPECT_EQ(engine.allObjects().size(), 3u);
}

TEST_F(ObjectPoolTest, DestroyedItemsDropOutAndADeadPoolStopsPreloading) {
    {
        ObjectPool<Bullet> pool(&tpl);
        Bullet* item = pool.Rent();
        pool.Return(item);
        Object::Destroy(item->gameObject());
        engine.tick();
        EXPECT_EQ(pool.Count(), 0);
        EXPECT_NE(pool.Rent(), nullptr);
        pool.Preload(10);
    }
    // The pool died with nine of its ten items still to make, and further frames must add none.
    engine.tick();
    engine.tick();
    EXPECT_EQ(engine.allObjects().size(), 2u);  // the rented one and the first preloaded
    EXPECT_EQ(engine.routines().count(), 0u);
    ObjectPool<Bullet> empty;
    EXPECT_THROW(empty.Rent(), InvalidOperationError);
}

}  // namespace
}  // namespace gr
