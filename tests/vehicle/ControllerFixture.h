#pragma once
// Small scenes for the driving-controller tests: an engine on the virtual
// clock with world gravity pulling down, a long static floor on the planet
// layer (its top at y = 0.5), a two-wheeled vehicle built in code the way
// its template builds it (body with picture and box, two wheels on wheel
// joints, each with a disabled planet hook), rockets in chosen slots, the
// two drive buttons, a glow fader, and the controller driving it all.
// Class-wide state the controller reads is put back after every test.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bodies/Collectable.h"
#include "effects/GlowManager.h"
#include "level/LevelManager.h"
#include "level/Layers.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Joint2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "progress/DataAndReferencesManager.h"
#include "ui/ButtonEx.h"
#include "ui/ScreenInterface.h"
#include "vehicle/Rocket.h"
#include "vehicle/RocketProperties.h"
#include "vehicle/Rockets.h"
#include "vehicle/Vehicle.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleProperties.h"
#include "vehicle/Wheel.h"

namespace gr::test {

// Keeps the first contact of the vehicle body with each object, so a test
// can hand a real contact to the vehicle's events again.
class ContactKeeper : public Behaviour {
public:
    std::vector<Collision2D> contacts;
    void OnCollisionEnter2D(const Collision2D& c) override { contacts.push_back(c); }
};

class ControllerTest : public ::testing::Test {
protected:
    ControllerTest() {
        Physics2D::setGravity({0.0f, -10.0f});
        DataAndReferencesManager::database = nullptr;  // the planet layer is Layers::PLANET
        LevelManager::status = GameStatus::GameInProgress;
        rocketRecord.angularForce = 50.0f;
        rocketRecord.linearForce = 70.0f;
        rocketRecord.boostedAngularForce = 80.0f;
        rocketRecord.boostedLinearForce = 100.0f;
        rocketRecord.flipInSeconds = 0.3f;

        GameObject& glowObject = *GameObject::Create("Glow Manager");
        glow = glowObject.AddComponent<GlowManager>();
        glow->glowTime = 0.5f;
        glow->glowEase = Ease::Linear;

        GameObject& c = *GameObject::Create("Vehicle Controller");
        controller = c.AddComponent<VehicleController>();
        controller->leftGasBtn = GameObject::Create("Left")->AddComponent<ButtonEx>();
        controller->rightGasBtn = GameObject::Create("Right")->AddComponent<ButtonEx>();
    }
    ~ControllerTest() override {
        Physics2D::setGravity({0.0f, -9.81f});
        LevelManager::status = GameStatus::BeforeGameStart;
    }

    // Runs `n` frames of exactly one fixed step each.
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.tick(Time::fixedDeltaTime());
    }
    void seconds(float s) { steps(static_cast<int>(s / Time::fixedDeltaTime() + 0.5f)); }

    // The floor: a static box on the planet layer, its top at y = 0.5.
    GameObject& floor() {
        GameObject& go = *GameObject::Create("Floor");
        go.setLayer(Layers::PLANET);
        go.AddComponent<BoxCollider2D>()->setSize({60.0f, 1.0f});
        return go;
    }

    // A two-wheeled vehicle with its body's centre at `at`, turned by
    // `rotation` degrees; rockets in the given slots (true: a rocket, false:
    // an empty slot; no list: no rocket set at all).
    Vehicle& makeVehicle(Vector2 at = {0.0f, 1.3f}, float rotation = 0.0f,
                         std::optional<std::vector<bool>> slots = std::vector<bool>{true, true}, float mass = 2.0f) {
        GameObject& body = *GameObject::Create("Vehicle");
        body.setLayer(Layers::VEHICLE);
        body.transform().setPosition(at);
        auto* rb = body.AddComponent<Rigidbody2D>();
        rb->setMass(mass);
        body.AddComponent<BoxCollider2D>()->setSize({1.6f, 0.4f});
        keeper = body.AddComponent<ContactKeeper>();
        auto* picture = body.AddComponent<SpriteRenderer>();
        Vehicle* v = body.AddComponent<Vehicle>();
        v->vehicleProperties = &record;
        v->rb = rb;
        v->spriteRenderer = picture;
        for (float x : {-0.6f, 0.6f}) {
            GameObject& w = body.CreateChild("Wheel");
            w.setLayer(Layers::VEHICLE);
            w.transform().setLocalPosition({x, -0.45f, 0.0f});
            auto* wheelBody = w.AddComponent<Rigidbody2D>();
            wheelBody->setMass(0.2f);
            auto* tyre = w.AddComponent<CircleCollider2D>();
            tyre->setRadius(0.3f);
            auto* joint = body.AddComponent<WheelJoint2D>();
            joint->setConnectedBody(wheelBody);
            joint->setAnchor({x, -0.45f});
            JointSuspension2D spring;
            spring.frequency = 8.0f;
            joint->setSuspension(spring);
            auto* hook = w.AddComponent<DistanceJoint2D>();
            hook->setEnabled(false);
            Wheel* wheel = w.AddComponent<Wheel>();
            wheel->wheelJoint = joint;
            wheel->wheelBody = wheelBody;
            wheel->circleCollider = tyre;
            wheel->distanceJoint = hook;
            v->wheels.wheels.emplace_back(wheel);
        }
        v->wheels.Initialise();
        body.transform().setEulerZ(rotation);
        if (slots) {
            std::vector<Ref<Rocket>> fitted;
            for (std::size_t i = 0; i < slots->size(); ++i) {
                if (!(*slots)[i]) {
                    fitted.emplace_back();
                    continue;
                }
                GameObject& r = body.CreateChild("Rocket " + std::to_string(i));
                r.transform().setLocalPosition({-0.3f + 0.6f * static_cast<float>(i), 0.3f, 0.0f});
                Rocket* rocket = r.AddComponent<Rocket>();
                rocket->properties = &rocketRecord;
                rocket->index = static_cast<std::int32_t>(i);
                GameObject& flame = r.CreateChild("Flame");
                rocket->fireSpriteRenderer = flame.AddComponent<SpriteRenderer>();
                flame.SetActive(false);
                rocket->setEnabled(false);
                fitted.emplace_back(rocket);
            }
            v->rockets.emplace(std::move(fitted));
        }
        return *v;
    }

    // Puts the vehicle in the controller's hands as the level does.
    void drive(Vehicle& v) {
        controller->SetVehicle(&v);
        controller->Initialise();
    }

    Engine engine;
    VehicleProperties record;
    RocketProperties rocketRecord;
    GlowManager* glow = nullptr;
    VehicleController* controller = nullptr;
    ContactKeeper* keeper = nullptr;
};

}  // namespace gr::test
