// A black hole in a level swallows the whole vehicle, whichever of its
// loose parts (a wheel, the driver's head) touches the hole first, and the
// level ends once, as a death.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "hazards/Blackhole.h"
#include "hazards/HazardTemplates.h"
#include "level/BlackholeProperties.h"
#include "level/LevelScene.h"
#include "level/RecordFieldCodec.h"
#include "level/ShippedContent.h"
#include "level/VehicleLevelFixture.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/GraphicsSystem.h"

namespace gr::test {
namespace {

// A level with the test vehicle and one small black hole parked far away.
class SwallowWorld {
public:
    SwallowWorld() {
        HazardTemplates::addMissing(scene.world.templates);
        path.name = "test-path";
        path.waypoints = {{0, 0}};
        hole.name = "test-black-hole";
        hole.component = AssetRef::objectTemplate("black-hole");
        hole.curve = &path;
        // Small enough to touch only the part it is steered under.
        hole.radius = 0.2f;
        hole.maxAbsorbtionRadius = 0.3f;
        // Parked far out of the way until the test steers it.
        scene.world.level.blackholes = {{&hole, {-40, -40}, 1}};
        ended_ = LevelManager::OnLevelEnded.subscribe([this](LevelEndedReason r) { ended.push_back(r); });
    }

    // Starts the run and waits for the vehicle to stand on the planet.
    Vehicle& landedVehicle() {
        manager = &scene.build();
        manager->StartGame();
        Vehicle* vehicle = DataAndReferencesManager::player.get();
        EXPECT_NE(vehicle, nullptr);
        EXPECT_TRUE(scene.stepUntil([&] { return vehicle->wheels.AllWheelOnGround(); }));
        scene.steps(30);
        return *vehicle;
    }

    Blackhole& blackhole() {
        const std::vector<Blackhole*> holes = scene.world.engine.findObjectsOfType<Blackhole>();
        EXPECT_EQ(holes.size(), 1u);
        return *holes.at(0);
    }

    // Moves the black hole onto `spot` and keeps it there (its path is one
    // waypoint at its offset).
    static void steer(Blackhole& blackhole, Vector2 spot) {
        blackhole.offset = spot;
        blackhole.transform().setPosition(spot);
    }

    VehicleLevel scene;
    BezierCurveProperties path;
    BlackholeProperties hole;
    LevelManager* manager = nullptr;
    std::vector<LevelEndedReason> ended;

private:
    Subscription ended_;
};

TEST(BlackholeSwallowTest, TheWholeVehicleGoesInWhicheverPartTouchesFirst) {
    struct Case {
        const char* part;
        // The part's collider and the spot just outside it, away from the
        // rest of the vehicle, where the hole is steered.
        Transform& (*pick)(Vehicle&);
        Vector2 (*spot)(const Vehicle&, const Transform&);
    };
    const Case cases[] = {
        {"the front wheel", [](Vehicle& v) -> Transform& { return v.wheels[1].transform(); },
         [](const Vehicle& v, const Transform& wheel) {
             return Vector2(wheel.position() - v.transform().up() * (VehicleLevel::WHEEL_RADIUS + 0.15f));
         }},
        {"the driver's head", [](Vehicle& v) -> Transform& { return v.character->bodyParts[0]->transform(); },
         [](const Vehicle& v, const Transform& head) { return Vector2(head.position() + v.transform().up() * 0.4f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        SwallowWorld world;
        Vehicle& vehicle = world.landedVehicle();
        Transform& part = c.pick(vehicle);
        ASSERT_EQ(part.parent(), nullptr) << "a loose part in play";
        Blackhole& blackhole = world.blackhole();
        std::vector<GameObject*> entered;
        Subscription s = blackhole.OnEnter.subscribe([&](GameObject* g) { entered.push_back(g); });

        world.steer(blackhole, c.spot(vehicle, part));
        world.scene.steps(2);
        ASSERT_EQ(entered, (std::vector<GameObject*>{&part.gameObject()}));

        world.scene.steps(100);  // 2 s: the swallow and the collapse are over
        EXPECT_EQ(&part.root(), &vehicle.transform());
        for (const Ref<Wheel>& wheel : vehicle.wheels.wheels) {
            EXPECT_EQ(&wheel->transform().root(), &vehicle.transform());
        }
        EXPECT_EQ(&vehicle.character->bodyParts[0]->transform().root(), &vehicle.transform());
        EXPECT_NEAR(vehicle.transform().localScale().x, 0.0f, 1e-4f);
        EXPECT_NEAR(Vector3::distance(vehicle.transform().position(), blackhole.transform().position()), 0.0f, 1e-3f);
        EXPECT_EQ(world.ended, (std::vector<LevelEndedReason>{LevelEndedReason::PlayerDied}));
    }
}

// The case the players met: level 5's black hole steered under the front
// wheel of the shipped rover.
TEST(BlackholeSwallowTest, OnLevelFiveTheShippedRoverGoesInWholeWhenItsFrontWheelTouches) {
    const ShippedContent shipped;
    ASSERT_TRUE(shipped.problems.empty()) << shipped.problems;
    const std::shared_ptr<const Content>& content = shipped.content;
    {
        Engine engine;
        TemplateLibrary templates;
        // The shipped vehicle templates, read as the game reads them.
        TemplateRecords::use(content.get());
        ASSERT_TRUE(templates.loadDirectory(shipped.root / "templates").empty());
        engine.addSystem<GraphicsSystem>();
        LevelScene::Register(engine, templates);
        std::ostringstream err;
        ASSERT_TRUE(LevelScene::SelectLevel(5, err)) << err.str();
        engine.loadScene(content->database().gameScene, LoadSceneMode::Single);
        {
            LogCapture quiet;
            engine.processPendingLoads();
        }
        std::vector<LevelEndedReason> ended;
        Subscription s = LevelManager::OnLevelEnded.subscribe([&](LevelEndedReason r) { ended.push_back(r); });
        LevelManager* manager = engine.findObjectOfType<LevelManager>();
        ASSERT_NE(manager, nullptr);
        manager->StartGame();
        Vehicle* vehicle = DataAndReferencesManager::player.get();
        ASSERT_NE(vehicle, nullptr);
        int frames = 0;
        while (!vehicle->wheels.AllWheelOnGround() && frames++ < 1200) engine.tick(Time::fixedDeltaTime());
        ASSERT_TRUE(vehicle->wheels.AllWheelOnGround());

        // The front wheel is the one furthest along the vehicle's heading.
        const Transform& body = vehicle->transform();
        Wheel* front = nullptr;
        float furthest = -1e9f;
        for (const Ref<Wheel>& wheel : vehicle->wheels.wheels) {
            const float along = Vector3::dot(wheel->transform().position() - body.position(), body.right());
            if (along > furthest) {
                furthest = along;
                front = wheel.get();
            }
        }
        ASSERT_NE(front, nullptr);
        Blackhole* hole = engine.findObjectOfType<Blackhole>();
        ASSERT_NE(hole, nullptr);
        std::vector<GameObject*> entered;
        Subscription e = hole->OnEnter.subscribe([&](GameObject* g) { entered.push_back(g); });
        // Just under the wheel: the hole's trigger reaches its tyre and nothing above it.
        const float tyre = front->circleCollider->radius() * front->transform().lossyScale().x;
        const float reach = hole->collider->radius() * hole->transform().lossyScale().x;
        const Vector2 spot(front->transform().position() - body.up() * (tyre + reach - 0.05f));
        hole->offset = spot - hole->currentTarget() + hole->offset;
        hole->transform().setPosition(spot);
        for (int i = 0; i < 3 && entered.empty(); ++i) engine.tick(Time::fixedDeltaTime());
        ASSERT_EQ(entered, (std::vector<GameObject*>{&front->gameObject()}));

        for (int i = 0; i < 120; ++i) engine.tick(Time::fixedDeltaTime());
        EXPECT_EQ(&front->transform().root(), &vehicle->transform());
        EXPECT_NEAR(vehicle->transform().localScale().x, 0.0f, 1e-4f);
        EXPECT_EQ(ended, (std::vector<LevelEndedReason>{LevelEndedReason::PlayerDied}));
    }
}

}  // namespace
}  // namespace gr::test
