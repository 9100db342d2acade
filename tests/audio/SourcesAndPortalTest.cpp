// The end portal shrinks the vehicle it swallows; the sound manager's
// sources and listener, riding on that vehicle, must be back on the manager
// before the shrinking starts, and live on after the vehicle is destroyed.
#include <gtest/gtest.h>

#include "audio/AudioFixture.h"
#include "bodies/BodiesTestSupport.h"
#include "bodies/Portal.h"
#include "platform/audio/AudioSource.h"
#include "platform/tween/TweenManager.h"
#include "vehicle/Vehicle.h"

namespace gr::test {
namespace {

class SourcesAndPortalTest : public BodiesTest {
protected:
    // Every system the scene uses is there before the engine walks them.
    SourcesAndPortalTest() { TweenManager::current(); }

    AudioWorld world;
    PortalSettings settings;
};

TEST_F(SourcesAndPortalTest, TheSourcesAreDetachedBeforeTheEndPortalShrinksTheVehicle) {
    SoundManager& manager = SoundManager::AddToScene(&world.table);
    settings.absorbtionTime = 0.4f;
    GameObject& end = object("End Portal", {0, 0}, Layers::PORTAL);
    auto* portal = end.AddComponent<Portal>();
    portal->settings = &settings;
    auto* trigger = end.AddComponent<CircleCollider2D>();
    trigger->setIsTrigger(true);
    trigger->setRadius(0.5f);
    portal->Initialise();

    GameObject& car = vehicle({3, 0});
    auto* body = car.AddComponent<Vehicle>();
    Vehicle::OnAnyVehicleInitialised.invoke(*body);
    Transform& listener = manager.audioListener->transform();
    ASSERT_EQ(listener.parent(), &car.transform());

    // The manager checks on every entry that the riders are home before the portal pulls.
    float scaleAtEntry = -1;
    Subscription watch = AbsorberBase::OnEnterAny.subscribe([&](GameObject*) {
        EXPECT_EQ(listener.parent(), &manager.transform()) << "detached before the portal's own work";
        scaleAtEntry = car.transform().localScale().x;
    });
    car.transform().setPosition({0, 0, 0});
    run(0.2f);
    ASSERT_EQ(scaleAtEntry, 1.0f) << "entered, not yet shrunk";
    run(0.5f);
    EXPECT_LT(car.transform().localScale().x, 1e-3f) << "swallowed";
    for (Transform* rider : {&listener, &manager.sfxAudioSource->transform(),
                             &manager.backgroundAudioSource->transform(), &manager.rocketsAudioSource->transform()}) {
        EXPECT_EQ(rider->parent(), &manager.transform());
        EXPECT_FLOAT_EQ(rider->lossyScale().x, 1.0f) << "not shrunk with the vehicle";
    }
    Object::Destroy(&car);
    run(0.1f);
    EXPECT_TRUE(manager.audioListener && manager.sfxAudioSource && manager.rocketsAudioSource);
}

}  // namespace
}  // namespace gr::test
