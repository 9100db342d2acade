/*
 * Builds the records, object templates, HUD and controller a level needs in the constructor, then
 * hands out a running level manager through build() and moves time on with steps() or stepUntil().
 * Templates, meters and the player record keep pointers to the fixture's own records, so the
 * fixture has to outlive everything made from them. A test can still change the public records
 * between construction and build(), which is where the manager is activated.
 */
#pragma once
// A level with a player: the small level world of LevelFixture.h with one
// planet, a two-wheeled vehicle template made in code (a box body, two
// wheels on wheel joints, a driver with one hittable head), a rocket
// template, a player record with that vehicle equipped, a HUD with its six
// meters (no canvas: the meters work without bars) and a vehicle controller.
#include <memory>
#include <string>

#include "level/LevelFixture.h"
#include "platform/engine/Instantiate.h"
#include "platform/physics/Joint2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "progress/PlayerData.h"
#include "ui/GameUI.h"
#include "vehicle/BodyPart.h"
#include "vehicle/Character.h"
#include "vehicle/Rocket.h"
#include "vehicle/RocketProperties.h"
#include "vehicle/Timer.h"
#include "vehicle/Vehicle.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleProperties.h"
#include "vehicle/Wheel.h"

namespace gr::test {

// The world is the first member, so its engine and template store exist before the constructor
// body creates objects, and they are destroyed after the records declared below it. Copying is
// deleted because a copy would hold pointers into the records of the first fixture.
class VehicleLevel {
public:
    static constexpr float WHEEL_RADIUS = 0.4f;
    // The planet's picture is 8 units across: radius 4 at scale 1.
    static constexpr float PLANET_RADIUS = 4.0f;
    static constexpr float PLANET_SCALE = 1.5f;
    static constexpr const char* VEHICLE_TEMPLATE = "vehicle-test";
    static constexpr const char* ROCKET_TEMPLATE = "rocket-test";

    LevelWorld world;
    VehicleProperties vehicle;
    RocketProperties rocket;
    PowerUpProperties gasRecord, healthRecord, speedRecord, rocketsRecord, jumpRecord, shieldRecord;
    std::shared_ptr<PlayerData> player = std::make_shared<PlayerData>();
    GameUI* hud = nullptr;
    VehicleController* controller = nullptr;

    VehicleLevel() {
        world.rock.mass = 20.0f;
        world.level.planets = {{&world.rock, {0, 0}, PLANET_SCALE}};
        // The planet's radius in the level is 4 * 1.5 = 6 units, so the start portal stands at y =
        // 8, two units above the surface.
        world.level.start = {&world.start, {0, PLANET_RADIUS * PLANET_SCALE + 2.0f}, 1};
        world.level.end = {&world.end, {30, 30}, 1};
        world.database.galaxyBoundsLayer = Layers::GALAXY_BOUNDS;

        vehicle.name = "test-rover";
        // The reference and the template added further down share one constant as their name; if
        // the two differed, the vehicle record would name a template that is not in the store.
        vehicle.template_ = AssetRef::objectTemplate(VEHICLE_TEMPLATE);
        vehicle.rocketLocations = {{-1.0f, 0.1f}, {1.0f, 0.1f}};
        rocket.name = "test-rocket";
        rocket.template_ = AssetRef::objectTemplate(ROCKET_TEMPLATE);
        rocket.linearForce = 100.0f;
        rocket.angularForce = 50.0f;
        rocket.boostedLinearForce = 150.0f;
        rocket.boostedAngularForce = 75.0f;
        addVehicleTemplate();
        addRocketTemplate();

        player->AddVehicle(vehicle);
        player->setEquippedVehicle(&vehicle);
        // The rocket list is keyed by the vehicle record's address. It has two entries, as many as
        // the vehicle has rocket locations: the first is null for an empty place, the second
        // carries the test rocket.
        player->EquippedRockets[&vehicle] = {nullptr, &rocket};
        DataAndReferencesManager::playerData = player;

        // The meter records are filled before makeHud() runs, because it names each HUD row after
        // its record.
        meter(gasRecord, "powerup-gas", PowerUpType::Gas, 40);
        meter(healthRecord, "meter-health", PowerUpType::Time, 10);
        meter(speedRecord, "powerup-speed", PowerUpType::Speed, 6);
        meter(rocketsRecord, "powerup-rockets", PowerUpType::Rockets, 5);
        meter(jumpRecord, "powerup-jump", PowerUpType::Jump, 10);
        meter(shieldRecord, "powerup-shield", PowerUpType::Shield, 8);
        healthRecord.scale = 0.0f;
        hud = makeHud();
        controller = GameObject::Create("Vehicle Controller")->AddComponent<VehicleController>();
    }
    // The player pointer is class-wide and would outlive this world, so it is cleared for the next
    // test.
    ~VehicleLevel() { DataAndReferencesManager::player = nullptr; }
    VehicleLevel(const VehicleLevel&) = delete;
    VehicleLevel& operator=(const VehicleLevel&) = delete;

    // The level manager with the HUD and the controller, built on activation.
    LevelManager& build() {
        GameObject* object = GameObject::Create("Level Manager");
        // The object stays inactive while its fields are filled in, so the manager does not start
        // up before its templates, markers, HUD and controller are set. Activating it below is
        // what builds the level.
        object->SetActive(false);
        auto* manager = object->AddComponent<LevelManager>();
        manager->templates = &world.templates;
        manager->miniMapPlanet = world.templates.find("minimap-marker");
        manager->miniMapDiamond = world.templates.find("minimap-marker");
        manager->miniMapPlayer = world.templates.find("minimap-marker");
        manager->gameUI = hud;
        manager->vehicleController = controller;
        object->SetActive(true);
        return *manager;
    }

    // Frames of one fixed step each.
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.engine.tick(Time::fixedDeltaTime());
    }
    // Frames until `done` holds, at most `limit`; whether it came to hold.
    template <typename Done>
    bool stepUntil(Done done, int limit = 600) {
        // The condition is checked before each frame, so one that already holds costs no time. The
        // check after the loop sees the result of the last frame: a limit of 600 means at most 600
        // frames and 601 checks.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            steps(1);
        }
        return done();
    }

private:
    // Sets only the name, type and duration; the other fields keep their defaults unless the
    // constructor changes them afterwards.
    static void meter(PowerUpProperties& record, const char* name, PowerUpType type, float duration) {
        record.name = name;
        record.type = type;
        record.duration = duration;
    }

    GameUI* makeHud() {
        GameObject* object = GameObject::Create("Game UI");
        auto* ui = object->AddComponent<GameUI>();
        // Pairs the address of each HUD field with its record, so that one loop can create the
        // timer and store it in the right field.
        const std::pair<Ref<Timer>*, PowerUpProperties*> meters[] = {
            {&ui->gas, &gasRecord},         {&ui->health, &healthRecord}, {&ui->nitro, &speedRecord},
            {&ui->rockets, &rocketsRecord}, {&ui->jump, &jumpRecord},     {&ui->shield, &shieldRecord}};
        for (const auto& [field, record] : meters) {
            GameObject& row = object->CreateChild(record->name);
            auto* timer = row.AddComponent<Timer>();
            timer->properties = record;
            *field = timer;
        }
        // The power-up meters show only while they run.
        for (Ref<Timer>* hidden : {&ui->nitro, &ui->rockets, &ui->jump, &ui->shield}) {
            (*hidden)->gameObject().SetActive(false);
        }
        return ui;
    }

    static Rigidbody2D& body(GameObject& go, float mass) {
        auto* rb = go.AddComponent<Rigidbody2D>();
        rb->setMass(mass);
        return *rb;
    }

    // Assembles the vehicle inside the template's own object tree: the chassis on the root, with
    // two wheels and the driver as children. The references between components point within that
    // tree.
    void addVehicleTemplate() {
        auto tpl = std::make_unique<ObjectTemplate>(VEHICLE_TEMPLATE);
        GameObject& root = tpl->root();
        root.setLayer(Layers::VEHICLE);
        Rigidbody2D& chassis = body(root, 10.0f);
        root.AddComponent<BoxCollider2D>()->setSize({2.4f, 0.6f});
        auto* picture = root.AddComponent<SpriteRenderer>();
        picture->sprite = world.sprites.find("marker");

        auto* car = root.AddComponent<Vehicle>();
        car->vehicleProperties = &vehicle;
        car->rb = &chassis;
        car->spriteRenderer = picture;
        const Vector2 wheelPlaces[] = {{-0.9f, -0.5f}, {0.9f, -0.5f}};
        const char* wheelNames[] = {"Rear Wheel", "Front Wheel"};
        for (int i = 0; i < 2; ++i) {
            GameObject& w = root.CreateChild(wheelNames[i]);
            w.setLayer(Layers::VEHICLE);
            w.transform().setLocalPosition(wheelPlaces[i]);
            Rigidbody2D& wheelBody = body(w, 1.0f);
            auto* tyre = w.AddComponent<CircleCollider2D>();
            // The box ends 0.3 below the root's centre and the wheels 0.5 + 0.4 = 0.9 below it, so
            // the vehicle stands on its wheels with 0.6 units of clearance.
            tyre->setRadius(WHEEL_RADIUS);
            // The joint sits on the root and connects to the wheel's body. Its anchor equals the
            // wheel's local position, so it holds the wheel at its centre.
            auto* joint = root.AddComponent<WheelJoint2D>();
            joint->setConnectedBody(&wheelBody);
            joint->setAnchor(wheelPlaces[i]);
            auto* wheel = w.AddComponent<Wheel>();
            wheel->wheelBody = &wheelBody;
            wheel->circleCollider = tyre;
            wheel->wheelJoint = joint;
            car->wheels.wheels.emplace_back(wheel);
        }

        GameObject& driver = root.CreateChild("Driver");
        driver.setLayer(Layers::VEHICLE);
        auto* character = driver.AddComponent<Character>();
        GameObject& head = driver.CreateChild("Head");
        head.setLayer(Layers::VEHICLE);
        // With a radius of 0.25 the head begins 0.45 above the root's centre, clear of the box,
        // whose top is at 0.3.
        head.transform().setLocalPosition({0, 0.7f});
        Rigidbody2D& headBody = body(head, 0.5f);
        head.AddComponent<CircleCollider2D>()->setRadius(0.25f);
        // Here the joint sits on the child and connects back to the chassis, the other way round
        // from the wheels. It is listed both as a restriction joint and among all joints.
        auto* neck = head.AddComponent<FixedJoint2D>();
        neck->setConnectedBody(&chassis);
        auto* part = head.AddComponent<BodyPart>();
        character->rbs = {&headBody};
        character->restrictionJoints = {neck};
        character->allJoints = {neck};
        character->bodyParts = {part};
        car->character = character;
        // Ownership passes to the store, while the template itself stays where it is on the heap,
        // so the pointers set above remain valid.
        world.templates.add(std::move(tpl));
    }

    void addRocketTemplate() {
        auto tpl = std::make_unique<ObjectTemplate>(ROCKET_TEMPLATE);
        tpl->root().AddComponent<Rocket>();
        world.templates.add(std::move(tpl));
    }
};

}  // namespace gr::test
