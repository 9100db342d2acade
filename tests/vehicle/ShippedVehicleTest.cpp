// The shipped vehicle templates: each instantiates, and drives round a
// shipped planet under its gravity, hooked to it as in a level, upright and
// without the driver being hit; rockets fit their slots. Validation knows
// the templates the game builds in code and still reports a missing one.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "content/AssetCatalog.h"
#include "enemies/EnemyTemplates.h"
#include "hazards/HazardTemplates.h"
#include "level/LevelTemplates.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Rigidbody2D.h"
#include "vehicle/Rocket.h"
#include "vehicle/RocketProperties.h"
#include "vehicle/ShippedVehicles.h"
#include "vehicle/VehicleProperties.h"

namespace gr {
namespace {

// Checks the shipped vehicles and rockets by simulating a drive, inspecting instantiated
// templates, comparing lists of template names, and running the built program's content
// validation. All but the last work in a ShippedVehicles world, built after its Engine because it
// creates objects and sets the shared records, sprites and layer rules. The drive spawns a vehicle
// above a planet, hooks its wheels, arms it, then steps the physics under a held motor speed. The
// validation cases share no world: each works on its own copy of the content folder and judges the
// exit code and the printed text.
struct DriveCase {
    const char* vehicle;
    // Motor speed the driver holds, degrees per second (negative drives left).
    float speed;
};

class ShippedVehicleDrive : public ::testing::TestWithParam<DriveCase> {};

TEST_P(ShippedVehicleDrive, DrivesRoundAPlanetUprightWithoutHittingTheDriver) {
    const DriveCase c = GetParam();
    Engine engine;
    test::ShippedVehicles world(engine);
    ASSERT_TRUE(world.content);
    // Level 1's planet.
    Planet& planet = world.planet("planet-rock", {0, 0}, 1.2f);
    // The collider radius is in local units, so the planet's scale turns it into a world distance.
    // A radius of 4 would put the surface at 4.8 and the vehicle's body at a height of 6.0,
    // directly above the centre, where its unrotated up already points outward.
    const float surface = planet.surfaceCollider->radius() * 1.2f;
    Vehicle& vehicle = world.spawn(c.vehicle, {0, surface + 1.2f});
    // A template whose stored count differs from its wheel list would make the all-wheels checks
    // below meaningless.
    ASSERT_EQ(vehicle.wheels.count, static_cast<int>(vehicle.wheels.wheels.size()));
    ASSERT_TRUE(vehicle.character);
    int driverHits = 0, landings = 0;
    // Declared after the counters and the world, so the subscriptions go first on exit and no
    // callback can reach a counter that is gone.
    Subscriptions subs;
    subs += vehicle.character->OnCharacterHit.subscribe([&] { ++driverHits; });
    subs += vehicle.wheels.OnLandedWithAllWheels.subscribe([&](const Collision2D&) { ++landings; });
    world.hookWheels(vehicle);
    // The vehicle's bodies join the gravity list only in arm(), and engine gravity is zero, so
    // this step does not pull the vehicle down.
    engine.tick(Time::fixedDeltaTime());
    world.arm(vehicle);

    const float torque = vehicle.vehicleProperties->maxMotorTorque;
    float travelled = 0.0f;
    float worstLean = 0.0f;
    Vector2 last = vehicle.rb->position();
    // The first 50 steps hold the motor at zero so the vehicle can drop and settle. The other 250
    // are the five driven seconds, at 0.02 s a step.
    for (int i = 0; i < 300; ++i) {
        vehicle.SetSpeed(i < 50 ? 0.0f : c.speed, torque);
        engine.tick(Time::fixedDeltaTime());
        const Vector2 p = vehicle.rb->position();
        // The planet sits at the origin, so a position is also the outward direction. Summing the
        // small signed angles keeps the total growing past 180 degrees, where one angle from start
        // to end would wrap.
        travelled += Vector2::signedAngle(last, p);
        last = p;
        // Lean is measured only while driving, so the landing itself does not count.
        if (i >= 50) {
            // The body's up against the planet's outward direction.
            const Vector2 up(vehicle.transform().up());
            worstLean = std::max(worstLean, Vector2::angle(up, p));
        }
    }
    EXPECT_EQ(driverHits, 0);
    EXPECT_GE(landings, 1);
    // Read after the last step: every wheel must still be on the ground at the end, not merely
    // have touched it once.
    EXPECT_EQ(vehicle.wheels.landedWheelsCount, vehicle.wheels.count);
    // At least a quarter of the way round in five seconds, in the direction driven.
    EXPECT_GT(std::abs(travelled), 90.0f);
    // A negative speed drives left, which from the top of the planet is counterclockwise, and that
    // is a positive signed angle. The two signs must therefore be opposite.
    EXPECT_EQ(travelled > 0.0f, c.speed < 0.0f);
    EXPECT_LT(worstLean, 35.0f);
    // Catches a vehicle that circled the planet but had lifted off it: the body may end at most 2
    // units above the surface.
    EXPECT_LT(vehicle.rb->position().magnitude(), surface + 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedVehicleDrive,
                         ::testing::Values(DriveCase{"vehicle-rover", -600.0f}, DriveCase{"vehicle-buggy", 700.0f},
                                           DriveCase{"vehicle-monster", -500.0f},
                                           DriveCase{"vehicle-onewheeler", 600.0f},
                                           DriveCase{"vehicle-unicycle", -500.0f}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "vehicle-rover" becomes "vehicle_rover".
                             std::string n = info.param.vehicle;
                             for (char& ch : n) ch = ch == '-' ? '_' : ch;
                             return n;
                         });

// Walks the database rather than a fixed list, so a newly added record is covered without touching
// the test. Records are compared by address: a template must point at the very record that named
// it, not at one with equal values.
TEST(ShippedVehicles, EveryVehicleRecordHasItsTemplateAndEveryRocketFitsASlot) {
    Engine engine;
    test::ShippedVehicles world(engine);
    ASSERT_TRUE(world.content);
    const Database& db = world.content->database();
    for (const VehicleProperties* record : db.vehicles) {
        SCOPED_TRACE(record->name);
        Vehicle& v = world.spawn(record->template_.name, {0, 0});
        EXPECT_EQ(v.vehicleProperties, record);
        EXPECT_TRUE(v.rb && v.spriteRenderer && v.character);
        EXPECT_FALSE(v.character->bodyParts.empty());
        EXPECT_FALSE(v.character->restrictionJoints.empty());
        for (const auto& wheel : v.wheels.wheels) {
            ASSERT_TRUE(wheel->wheelJoint && wheel->circleCollider && wheel->wheelBody);
            EXPECT_EQ(wheel->wheelJoint->connectedBody(), wheel->wheelBody.get());
            // The joint lives on the vehicle's own object and reaches out to the wheel's body, so
            // the vehicle side carries the suspension.
            EXPECT_EQ(&wheel->wheelJoint->gameObject(), &v.gameObject());
            ASSERT_NE(record->wheelProperties, nullptr);
            EXPECT_EQ(wheel->wheelJoint->suspension(), record->wheelProperties->suspension);
            ASSERT_NE(record->wheelProperties->wheelMaterial, nullptr);
            EXPECT_EQ(wheel->circleCollider->sharedMaterial().friction,
                      record->wheelProperties->wheelMaterial->friction);
        }
        // Removed at once, since the next vehicle is spawned at the same spot.
        Object::DestroyImmediate(&v.gameObject());
    }
    for (const RocketProperties* record : db.rockets) {
        SCOPED_TRACE(record->name);
        const ObjectTemplate* tpl = world.templates.find(record->template_.name);
        ASSERT_NE(tpl, nullptr);
        GameObject* go = Instantiate(*tpl);
        auto* rocket = go->GetComponent<Rocket>();
        ASSERT_NE(rocket, nullptr);
        EXPECT_EQ(rocket->properties, record);
        // A rocket starts switched off with its flame hidden, so a freshly fitted one neither acts
        // nor looks lit.
        EXPECT_FALSE(rocket->enabled());
        ASSERT_TRUE(rocket->fireSpriteRenderer);
        EXPECT_FALSE(rocket->fireSpriteRenderer->gameObject().activeSelf());
        EXPECT_EQ(go->transform().localScale(), RocketProperties::rocketScale);
    }
}

// Keeps the validator's list of code-built names equal to what the builders really produce. A name
// missing from the list would make validation reject good content, and a surplus one would let a
// missing template through.
TEST(ShippedVehicles, TheTemplatesValidationTakesAsBuiltInCodeAreTheOnesTheGameBuilds) {
    Engine engine;
    test::ShippedVehicles world(engine);
    ASSERT_TRUE(world.content);
    // Starting with no templates means none counts as already present, so the builders have to
    // report their full output.
    TemplateLibrary empty;
    std::set<std::string> built;
    for (const std::string& name : LevelTemplates::addMissing(empty, *world.content)) built.insert(name);
    for (const std::string& name : HazardTemplates::addMissing(empty)) built.insert(name);
    for (const std::string& name : EnemyTemplates::addMissing(empty, *world.content)) built.insert(name);
    EXPECT_EQ(built, AssetCatalog::templatesBuiltInCode());
    // Once one of these templates ships as a file this fails, which is the cue to take its name
    // off the list.
    for (const std::string& name : AssetCatalog::templatesNotBuiltYet()) EXPECT_EQ(world.templates.find(name), nullptr);
}

// --validate-content on a copy of the shipped content with one change.
struct ValidateCase {
    const char* name;
    const char* file;
    const char* from;
    const char* into;
    int exitCode;
    const char* expected;
};

class ValidateTemplates : public ::testing::TestWithParam<ValidateCase> {};

// Runs the real executable in a child process, so the exit code and the messages are tested as a
// user would meet them.
TEST_P(ValidateTemplates, KnowsTheTemplatesBuiltInCodeAndReportsAMissingOne) {
    const ValidateCase& c = GetParam();
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("gr-vehicle-validate-" + std::string(c.name));
    // Clears what an earlier run may have left, so the copy starts from the shipped files alone.
    fs::remove_all(root);
    fs::copy(test::ShippedVehicles::SHIPPED, root, fs::copy_options::recursive);
    // An empty file name marks the case that validates the copy unchanged.
    if (c.file[0] != '\0') {
        std::ifstream in(root / c.file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        const auto at = text.find(c.from);
        // If the shipped text has moved on and the search string is gone, the case stops here
        // instead of validating a copy without the intended mistake.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(c.from).size(), c.into);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the program reads it.
        std::ofstream(root / c.file) << text;
    }
    // popen reads standard output only, so standard error is merged into it. The quotes keep paths
    // with spaces whole.
    const std::string command =
        std::string("'") + GR_BUILD_DIR + "/gravity-rover' --validate-content --content '" + root.string() + "' 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) output += buffer.data();
    const int status = pclose(pipe);
    fs::remove_all(root);
    // pclose returns a wait status, not an exit code. A child ended by a signal has no exit code
    // and is shown as -1, which matches no case.
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.exitCode) << output;
    EXPECT_NE(output.find(c.expected), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ValidateTemplates,
    ::testing::Values(ValidateCase{"Shipped", "", "", "", 0, "content OK: "},
                      ValidateCase{"MisspelledVehicleTemplate", "vehicles/rover.json", "\"vehicle-rover\"",
                                   "\"vehicle-rovr\"", 1,
                                   "vehicles/rover.json: rover.template: no template named \"vehicle-rovr\""},
                      ValidateCase{"MisspelledCodeBuiltTemplate", "records/portals.json",
                                   "\"template\": \"portal-start\"", "\"template\": \"portal-strat\"", 1,
                                   "no template named \"portal-strat\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gr
