// The level's jumpers and UFOs: the level construction builds neither list,
// the game scene's placer does, on the closest planet, wired to the level
// (the whole vehicle is swallowed and the level ends once, as a death), and
// a crashed UFO pays its bonus once.
#include <gtest/gtest.h>

#include <vector>

#include "hazards/HazardPlacer.h"
#include "hazards/HazardTemplates.h"
#include "hazards/Jumper.h"
#include "hazards/UFO.h"
#include "level/JumperProperties.h"
#include "level/ScriptableOrbiter.h"
#include "level/VehicleLevelFixture.h"
#include "platform/engine/Log.h"
#include "platform/ui/Text.h"
#include "ui/GameUI.h"

namespace gr::test {
namespace {

class PlacerWorld {
public:
    PlacerWorld() {
        {
            LogCapture quiet;  // the stand-in content has none of their pictures
            HazardTemplates::addMissing(scene.world.templates);
        }
        jumper.name = "test-jumper";
        jumper.component = AssetRef::objectTemplate("jumper");
        jumper.launchForce = {3, 3};
        jumper.jumpingInterval = 100.0f;  // stays where it is put
        ufo.name = "test-ufo";
        ufo.component = AssetRef::objectTemplate("ufo");
        ufo.orbitSpeed = {60, 60};
        // The planet's surface is at radius 6: a jumper on its right, a UFO over its left.
        scene.world.level.jumpers = {{&jumper, {6.8f, 0}, 1}};
        scene.world.level.ufos = {{&ufo, {-8.4f, 0}, 1}};
        ended_ = LevelManager::OnLevelEnded.subscribe([this](LevelEndedReason r) { ended.push_back(r); });
    }

    template <typename T>
    std::vector<T*> all() {
        return scene.world.engine.findObjectsOfType<T>();
    }

    VehicleLevel scene;
    JumperProperties jumper;
    ScriptableUFO ufo;
    std::vector<LevelEndedReason> ended;

private:
    Subscription ended_;
};

TEST(HazardPlacerTest, TheLevelBuildsNeitherListAndThePlacerPutsEachOnItsPlanet) {
    PlacerWorld world;
    ScriptableSpacebody stray;
    stray.name = "no-template";
    JumperProperties templateless;
    templateless.name = "templateless";
    world.scene.world.level.jumpers.push_back({&templateless, {0, 7}, 1});
    LevelManager& manager = world.scene.build();
    EXPECT_TRUE(world.all<Jumper>().empty());
    EXPECT_TRUE(world.all<UFO>().empty());

    LogCapture log;
    HazardPlacer& placer = HazardPlacer::AddToScene(manager, world.scene.world.templates);
    EXPECT_TRUE(log.contains("jumpers[1]: \"templateless\" names no object template")) << log.text();
    ASSERT_EQ(placer.jumpers.size(), 1u);
    ASSERT_EQ(placer.ufos.size(), 1u);
    ASSERT_EQ(world.all<Jumper>().size(), 1u);
    Jumper& jumper = *placer.jumpers[0];
    UFO& ufo = *placer.ufos[0];
    const Transform& planet = LevelManager::planets.at(0)->transform();
    EXPECT_EQ(jumper.owner.get(), &planet);
    EXPECT_EQ(ufo.owner.get(), &planet);
    // The jumper stands feet down on the planet's right and is pulled by it.
    EXPECT_NEAR(std::remainder(jumper.transform().eulerZ(), 360.0f), -90.0f, 1.0f);
    EXPECT_NE(std::find(LevelManager::rbsToAttract.begin(), LevelManager::rbsToAttract.end(), jumper.rb),
              LevelManager::rbsToAttract.end());
    world.scene.steps(60);
    EXPECT_NEAR(Vector3::distance(jumper.transform().position(), planet.position()), 6.0f + 0.56f, 0.1f);
    EXPECT_TRUE(ufo.isOrbiting());
    EXPECT_NEAR(Vector3::distance(ufo.transform().position(), planet.position()), 8.4f, 0.2f);
}

TEST(HazardPlacerTest, AJumperSwallowsTheWholeVehicleAndTheLevelEndsOnceAsADeath) {
    PlacerWorld world;
    LevelManager& manager = world.scene.build();
    HazardPlacer& placer = HazardPlacer::AddToScene(manager, world.scene.world.templates);
    manager.StartGame();
    Vehicle* vehicle = DataAndReferencesManager::player.get();
    ASSERT_NE(vehicle, nullptr);
    ASSERT_TRUE(world.scene.stepUntil([&] { return vehicle->wheels.AllWheelOnGround(); }));
    world.scene.steps(20);

    // The jumper drops onto the vehicle's front wheel from above.
    Jumper& jumper = *placer.jumpers[0];
    const Transform& wheel = vehicle->wheels[1].transform();
    jumper.rb->setPosition(Vector2(wheel.position() + vehicle->transform().up() * 2.0f + vehicle->transform().right()));
    jumper.rb->setVelocity(Vector2(vehicle->transform().up() * -4.0f));
    ASSERT_TRUE(world.scene.stepUntil([&] { return jumper.isSwallowing(); }, 120));
    world.scene.steps(120);  // 2.4 s: the swell, the pull and the shrink are over
    EXPECT_EQ(world.ended, (std::vector<LevelEndedReason>{LevelEndedReason::PlayerDied}));
    EXPECT_FALSE(vehicle->gameObject().activeSelf());
    for (const Ref<Wheel>& w : vehicle->wheels.wheels) EXPECT_EQ(&w->transform().root(), &vehicle->transform());
    EXPECT_EQ(&vehicle->character->bodyParts[0]->transform().root(), &vehicle->transform());
    EXPECT_FALSE(jumper.isSwallowing());
}

TEST(HazardPlacerTest, ACrashedUfoShowsAndPaysItsBonusOnce) {
    PlacerWorld world;
    world.scene.world.database.coinsForDestroyedUfo = 120;
    GameObject& popUpObject = world.scene.hud->gameObject().CreateChild("Pop-up");
    world.scene.hud->popUpPointsRect = popUpObject.AddComponent<RectTransform>();
    world.scene.hud->popUpPointsText = popUpObject.AddComponent<Text>();
    LevelManager& manager = world.scene.build();
    HazardPlacer& placer = HazardPlacer::AddToScene(manager, world.scene.world.templates);
    UFO& ufo = *placer.ufos[0];
    const std::int32_t coins = DataAndReferencesManager::playerData->Coins();

    // Something of the vehicle's falls onto the dome, twice.
    for (int ram = 0; ram < 2; ++ram) {
        GameObject* part = GameObject::Create("Vehicle Part");
        part->setLayer(Layers::VEHICLE);
        part->transform().setPosition(ufo.transform().position() + ufo.transform().up() * 1.5f);
        auto* rb = part->AddComponent<Rigidbody2D>();
        part->AddComponent<CircleCollider2D>()->setRadius(0.3f);
        rb->setVelocity(Vector2(ufo.transform().up() * -8.0f));
        world.scene.steps(20);
        Object::Destroy(part);
    }
    EXPECT_TRUE(ufo.isCrashed());
    EXPECT_EQ(LevelManager::LevelUfosDestroyed, 1);
    EXPECT_EQ(DataAndReferencesManager::playerData->Coins(), coins + 120);
    EXPECT_EQ(world.scene.hud->popUpPointsText->text, "UFO DESTROYED!\n+120");
}

}  // namespace
}  // namespace gr::test
