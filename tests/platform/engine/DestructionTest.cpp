/*
 * Checks when destroyed objects and components go away, and that a Ref to them then reads as
 * absent. Object::Destroy only marks its target; engine.tick runs the updates first and removes
 * what is marked at the end of the frame, so the tests compare what holds before and after a tick.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace gr {
namespace {

class Marker : public Behaviour {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

// Kept outside the component because the component is gone by the time the test reads it. It
// starts false, so an Update that never ran fails the test too.
bool stillThereAfterDestroy = false;

class SelfDestroyer : public Behaviour {
public:
    void Update() override {
        Object::Destroy(gameObject());
        // The object stays until the end of the frame.
        stillThereAfterDestroy = gameObject().destroyPending() && gameObject().GetComponent<SelfDestroyer>() == this;
    }
};

// Only the parent is destroyed, yet the child, its marker and its transform must go with it.
TEST(DestructionTest, DestroyTakesEffectAtTheEndOfTheFrameAndRefsReadAbsent) {
    Engine engine;
    GameObject* go = GameObject::Create("Doomed");
    GameObject& child = go->CreateChild("Child");
    auto* marker = child.AddComponent<Marker>();
    go->AddComponent<SelfDestroyer>();
    Ref<GameObject> objectRef(go);
    Ref<Marker> childRef(marker);
    Ref<Transform> transformRef(&child.transform());
    EXPECT_TRUE(objectRef && childRef && transformRef);

    engine.tick();
    EXPECT_TRUE(stillThereAfterDestroy);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(transformRef);
    EXPECT_EQ(childRef.get(), nullptr);
    EXPECT_TRUE(childRef == nullptr);
    EXPECT_TRUE(engine.allObjects().empty());
}

TEST(DestructionTest, DestroyingAComponentKeepsItsObject) {
    Engine engine;
    GameObject* go = GameObject::Create("Keeper");
    auto* marker = go->AddComponent<Marker>();
    Ref<Marker> ref(marker);
    Object::Destroy(marker);
    EXPECT_TRUE(ref);  // until the end of the frame
    engine.tick();
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(go->componentCount(), 1);  // the transform
    // Destroying twice, or destroying null, is harmless.
    Object::Destroy(static_cast<Object*>(nullptr));
    Object::Destroy(go);
    Object::Destroy(go);
    engine.tick();
    EXPECT_TRUE(engine.allObjects().empty());
}

TEST(DestructionTest, TheTransformCannotBeDestroyedAlone) {
    Engine engine;
    // The capture has to exist before Destroy is called, or the message could be logged unseen.
    LogCapture log;
    GameObject* go = GameObject::Create("Solid");
    Ref<GameObject> ref(go);
    Object::Destroy(go->transform());
    engine.tick();
    EXPECT_TRUE(ref);
    EXPECT_TRUE(log.contains("transform of \"Solid\" cannot be destroyed")) << log.text();
}

TEST(DestructionTest, RefsOutliveTheEngineAndCompareByObject) {
    // Declared outside the inner block so that it is still there after the engine and its objects
    // have gone.
    Ref<GameObject> survivor;
    {
        Engine engine;
        GameObject* a = GameObject::Create("A");
        survivor = a;
        Ref<GameObject> copy = survivor;
        Ref<Object> widened = copy;
        EXPECT_TRUE(copy == survivor);
        EXPECT_EQ(widened.get(), a);
    }
    EXPECT_FALSE(survivor);
}

}  // namespace
}  // namespace gr
