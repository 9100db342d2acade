#pragma once
// Small scenes for the enemy tests: an engine on the virtual clock with no
// world gravity, a game in progress, ships made in code (a light body, a
// circle hull, an input source), a player vehicle that is just a box on the
// vehicle layer, and planets that are static circles. The class-wide state
// the ships read is put back after every test.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "enemies/Bullet.h"
#include "enemies/BulletsPool.h"
#include "enemies/EnemyAgent.h"
#include "enemies/EnemyRunLog.h"
#include "enemies/SpaceShip.h"
#include "level/Database.h"
#include "level/Layers.h"
#include "level/LevelManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Time.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "progress/DataAndReferencesManager.h"
#include "vehicle/Vehicle.h"

namespace gr::test {

// An input source that gives what the test sets.
class FixedInput : public BaseInput {
public:
    Vector2 value;
    Vector2 GenerateInput() override { return value; }
};

// A bullet like the game's: a light dynamic body, a small solid circle on
// the bullet layer, and an inactive explosion lasting `explosionSeconds`.
inline void makeBulletTemplate(ObjectTemplate& tpl, const BulletProperties* properties, float explosionSeconds) {
    GameObject& root = tpl.root();
    root.setLayer(Layers::BULLET);
    auto* body = root.AddComponent<Rigidbody2D>();
    body->setMass(0.05f);
    body->setGravityScale(0.0f);
    auto* hull = root.AddComponent<CircleCollider2D>();
    hull->setRadius(0.1f);
    GameObject& burst = root.CreateChild("Explosion");
    burst.SetActive(false);
    auto* sparks = burst.AddComponent<ParticleSystem>();
    sparks->duration = explosionSeconds;
    sparks->looping = false;
    auto* bullet = root.AddComponent<Bullet>();
    bullet->properties = properties;
    bullet->body = body;
    bullet->collider = hull;
    bullet->explosion = sparks;
}

class EnemyTest : public ::testing::Test {
protected:
    static constexpr float EXPLOSION_SECONDS = 0.3f;

    EnemyTest() : bulletTemplate("bullet") {
        Physics2D::setGravity({0.0f, 0.0f});
        // Ships never meet their own bullets, as in the game's layer table.
        Physics2D::IgnoreLayerCollision(Layers::ENEMY, Layers::BULLET);
        database.vehicleLayer = Layers::VEHICLE;
        database.planetLayer = Layers::PLANET;
        DataAndReferencesManager::database = &database;
        LevelManager::status = GameStatus::GameInProgress;
        LevelManager::diamonds.clear();
        EnemyRunLog::clear();
        properties.shootingPoints = {{0.0f, 0.8f}};
        properties.bulletSpeed = 10.0f;
        makeBulletTemplate(bulletTemplate, &bulletProperties, EXPLOSION_SECONDS);
    }
    ~EnemyTest() override {
        DataAndReferencesManager::player = nullptr;
        DataAndReferencesManager::database = nullptr;
        LevelManager::status = GameStatus::BeforeGameStart;
        LevelManager::diamonds.clear();
        EnemyRunLog::clear();
    }

    // Frames of exactly one fixed step each.
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.tick(Time::fixedDeltaTime());
    }
    void run(float seconds) { steps(static_cast<int>(seconds / Time::fixedDeltaTime() + 0.5f)); }

    // A ship at `position` facing up, driven by a FixedInput (or, with
    // `withAgent`, by an EnemyAgent with no sensors and no decision maker).
    SpaceShip& ship(Vector2 position, bool withAgent = false) {
        GameObject& go = *GameObject::Create("Ship");
        go.setLayer(Layers::ENEMY);
        go.transform().setPosition(position);
        auto* body = go.AddComponent<Rigidbody2D>();
        body->setMass(0.5f);
        body->setGravityScale(0.0f);
        go.AddComponent<CircleCollider2D>()->setRadius(0.6f);
        GameObject& centre = go.CreateChild("CenterOfMass");
        if (withAgent) {
            auto* brain = go.AddComponent<EnemyAgent>();
            brain->setDecisionMaker(nullptr);
        } else {
            go.AddComponent<FixedInput>();
        }
        auto* s = go.AddComponent<SpaceShip>();
        s->properties = &properties;
        s->bulletTemplate = &bulletTemplate;
        s->CenterOfMass = &centre.transform();
        s->agent = go.GetComponent<EnemyAgent>();
        return *s;
    }
    static FixedInput& input(SpaceShip& s) { return *s.GetComponent<FixedInput>(); }

    // The player's vehicle: a kinematic box on the vehicle layer.
    Vehicle& player(Vector2 position) {
        GameObject& go = *GameObject::Create("Vehicle");
        go.setLayer(Layers::VEHICLE);
        go.transform().setPosition(position);
        go.AddComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Kinematic);
        go.AddComponent<BoxCollider2D>()->setSize({1.0f, 0.5f});
        auto* vehicle = go.AddComponent<Vehicle>();
        vehicle->setEnabled(false);
        DataAndReferencesManager::player = vehicle;
        return *vehicle;
    }

    // A static round obstacle on the planet layer.
    static GameObject& planet(Vector2 position, float radius) {
        GameObject& go = *GameObject::Create("Planet");
        go.setLayer(Layers::PLANET);
        go.transform().setPosition(position);
        go.AddComponent<CircleCollider2D>()->setRadius(radius);
        return go;
    }

    Engine engine;
    Database database;
    SpaceShipProperties properties;
    BulletProperties bulletProperties;
    ObjectTemplate bulletTemplate;
};

}  // namespace gr::test
