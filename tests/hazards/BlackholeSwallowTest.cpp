// A black hole in a level swallows the whole vehicle, whichever of its
// loose parts (a wheel, the driver's head) touches the hole first, and the
// level ends once, as a death.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hazards/Blackhole.h"
#include "hazards/HazardTemplates.h"
#include "level/BlackholeProperties.h"
#include "level/VehicleLevelFixture.h"
#include "platform/engine/Transform.h"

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

}  // namespace
}  // namespace gr::test
