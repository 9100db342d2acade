#pragma once
// The shipped vehicles in a small world: the shipped records, sprites and
// templates, the database's layer matrix, and a planet that pulls the
// vehicle's bodies the way a level does (no engine gravity). Vehicles are
// armed as the level arms them when the start portal has emitted them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/ContentLoader.h"
#include "level/Database.h"
#include "level/Layers.h"
#include "level/Planet.h"
#include "level/PlanetProperties.h"
#include "level/RecordFieldCodec.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/engine/Time.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Joint2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "progress/DataAndReferencesManager.h"
#include "vehicle/BodyPart.h"
#include "vehicle/Character.h"
#include "vehicle/RocketProperties.h"
#include "vehicle/VehicleProperties.h"
#include "vehicle/Vehicle.h"

namespace gr::test {

// Pulls the listed bodies towards the planets every physics step.
class TestGravity : public Behaviour {
public:
    std::vector<Ref<Planet>> planets;
    std::vector<Ref<Rigidbody2D>> bodies;
    void FixedUpdate() override {
        for (const auto& planet : planets) {
            if (!planet) continue;
            for (const auto& body : bodies) {
                if (body) planet->Attract(*body);
            }
        }
    }
};

class ShippedVehicles {
public:
    static inline const std::filesystem::path SHIPPED = std::filesystem::path(GR_SOURCE_DIR) / "content";

    std::shared_ptr<const Content> content;
    std::unique_ptr<SpriteRegistry> sprites;
    TemplateLibrary templates;
    TestGravity* gravity = nullptr;

    // Loads everything (sprites from `artFolder`: the built one has the
    // pictures, the source one only their descriptions).
    explicit ShippedVehicles(Engine& /*engine*/, const std::filesystem::path& artFolder = SHIPPED / "art") {
        ContentLoadResult result = loadContentDirectory(SHIPPED);
        if (!result.problems.empty()) {
            ADD_FAILURE() << result.problems.text();
            return;
        }
        content = std::move(result.content);
        DataAndReferencesManager::database = &content->database();
        sprites = SpriteRegistry::load(artFolder);
        SpriteRegistry::setCurrent(sprites.get());
        TemplateRecords::use(content.get());
        for (const std::string& problem : templates.loadDirectory(SHIPPED / "templates")) ADD_FAILURE() << problem;
        const Database& db = content->database();
        for (int a = 0; a < Physics2D::LAYER_COUNT; ++a) {
            for (int b = a; b < Physics2D::LAYER_COUNT; ++b) {
                Physics2D::IgnoreLayerCollision(a, b, !db.LayersCollide(a, b));
            }
        }
        Physics2D::setGravity({0.0f, 0.0f});
        gravity = GameObject::Create("Gravity")->AddComponent<TestGravity>();
    }
    ~ShippedVehicles() {
        SpriteRegistry::setCurrent(nullptr);
        TemplateRecords::use(nullptr);
        DataAndReferencesManager::database = nullptr;
    }
    ShippedVehicles(const ShippedVehicles&) = delete;
    std::vector<Subscription> hooks_;
    ShippedVehicles& operator=(const ShippedVehicles&) = delete;

    // A planet of a shipped record at `scale`, as the level builds one:
    // a solid circle the size of its picture, on the planet layer, pulling
    // with G x (mass x scale)².
    Planet& planet(const std::string& record, Vector2 at, float scale) {
        const auto* properties = content->find<PlanetProperties>(record);
        EXPECT_NE(properties, nullptr) << record;
        GameObject* go = GameObject::Create(record);
        go->setLayer(Layers::PLANET);
        go->transform().setPosition(at);
        go->transform().setLocalScale({scale, scale, 1.0f});
        auto* rb = go->AddComponent<Rigidbody2D>();
        rb->setBodyType(RigidbodyType2D::Static);
        auto* collider = go->AddComponent<CircleCollider2D>();
        const Sprite* picture = sprites->find(properties->component.name);
        collider->setRadius(picture != nullptr ? picture->size().x * 0.5f : 4.0f);
        if (properties->surfaceMaterial != nullptr) {
            collider->setSharedMaterial({properties->surfaceMaterial->friction, properties->surfaceMaterial->bounciness});
        }
        auto* planet = go->AddComponent<Planet>();
        planet->SetMass(properties->mass * scale);
        planet->surfaceCollider = collider;
        gravity->planets.emplace_back(planet);
        return *planet;
    }

    // The vehicle template `name` placed at `at`, turned by `eulerZ`.
    Vehicle& spawn(const std::string& name, Vector2 at, float eulerZ = 0.0f) {
        const ObjectTemplate* tpl = templates.find(name);
        EXPECT_NE(tpl, nullptr) << name;
        GameObject* go = Instantiate(*tpl, Vector3(at), eulerZ);
        auto* vehicle = go->GetComponent<Vehicle>();
        EXPECT_NE(vehicle, nullptr) << name;
        return *vehicle;
    }

    // The planet hooks the level gives every wheel: a disabled distance
    // joint that ties a landing wheel to the planet's centre, slightly
    // pressed into the surface, while the wheel may be hooked.
    void hookWheels(Vehicle& vehicle) {
        const float offset = content->database().distanceJointOffset;
        for (const auto& ref : vehicle.wheels.wheels) {
            Wheel* wheel = ref.get();
            auto* joint = wheel->gameObject().AddComponent<DistanceJoint2D>();
            joint->setEnabled(false);
            joint->setAutoConfigureDistance(false);
            joint->setEnableCollision(true);
            joint->setMaxDistanceOnly(true);
            wheel->distanceJoint = joint;
            hooks_.push_back(wheel->OnWheelLand.subscribe([wheel, offset](const Collision2D& contact) {
                if (!wheel->canHook || contact.gameObject()->layer() != Layers::PLANET) return;
                auto* planetCollider = dynamic_cast<CircleCollider2D*>(contact.collider());
                DistanceJoint2D& hook = *wheel->distanceJoint;
                hook.setConnectedBody(contact.rigidbody());
                hook.setDistance(wheel->circleCollider->radius() +
                                 planetCollider->radius() * planetCollider->transform().localScale().x - offset);
                hook.setAnchor({});
                hook.setConnectedAnchor({});
                hook.setEnabled(true);
            }));
        }
    }

    // The level's rocket fitting: `record`'s rocket in every slot of the
    // vehicle record's rocketLocations, and the set built from them.
    void fitRockets(Vehicle& vehicle, const std::string& record) {
        const auto* rocket = content->find<RocketProperties>(record);
        EXPECT_NE(rocket, nullptr) << record;
        std::vector<Ref<Rocket>> slots;
        const auto& locations = vehicle.vehicleProperties->rocketLocations;
        for (std::size_t i = 0; i < locations.size(); ++i) {
            GameObject* go = Instantiate(*templates.find(rocket->template_.name), &vehicle.transform());
            go->transform().setLocalPosition({locations[i].x, locations[i].y, 0.0f});
            auto* fitted = go->GetComponent<Rocket>();
            fitted->properties = rocket;
            fitted->index = static_cast<int>(i);
            slots.emplace_back(fitted);
        }
        vehicle.rockets.emplace(std::move(slots));
    }

    // What the level does once the start portal has emitted the vehicle:
    // its body and wheels feel the planets, it is initialised, the driver's
    // joints and bodies come on and every part moves as its own body.
    void arm(Vehicle& vehicle) {
        gravity->bodies.emplace_back(vehicle.rb.get());
        for (const auto& wheel : vehicle.wheels.wheels) gravity->bodies.emplace_back(wheel->wheelBody.get());
        vehicle.Initialise();
        Character& driver = *vehicle.character;
        driver.EnableAllComponents(true);
        driver.FlattenParts();
        driver.transform().SetParent(nullptr, true);
    }
};

}  // namespace gr::test
