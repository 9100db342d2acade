#pragma once
// Vehicles put together in code for small physics scenes: a box body with
// the Vehicle behaviour and any number of wheels held by wheel joints, over
// a "planet" (a static circle on the planet layer). Engine gravity pulls
// down; each frame is one fixed step of 0.02 s.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/Layers.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Joint2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "vehicle/Vehicle.h"
#include "vehicle/VehicleProperties.h"
#include "vehicle/Wheel.h"

namespace gr::test {

// A wheel of radius 0.3 on `w` (a child of the body `root`), `x` along the
// body and 0.5 below it, held by a sprung wheel joint on the body.
inline Wheel& addTestWheel(GameObject& root, GameObject& w, float x) {
    w.setLayer(Layers::VEHICLE);
    w.transform().setLocalPosition({x, -0.5f, 0.0f});
    auto* body = w.AddComponent<Rigidbody2D>();
    auto* tyre = w.AddComponent<CircleCollider2D>();
    tyre->setRadius(0.3f);
    auto* wheel = w.AddComponent<Wheel>();
    wheel->wheelBody = body;
    wheel->circleCollider = tyre;
    auto* joint = root.AddComponent<WheelJoint2D>();
    joint->setConnectedBody(body);
    joint->setAnchor({x, -0.5f});
    joint->setSuspension({0.7f, 8.0f, 90.0f});
    return *wheel;
}

class VehicleScene : public ::testing::Test {
protected:
    Engine engine;
    VehicleProperties properties;

    void SetUp() override { Time::setTimeScale(1.0f); }
    void TearDown() override { Time::setTimeScale(1.0f); }

    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.tick(Time::fixedDeltaTime());
    }

    // A static circle of `radius` at `at` on `layer`.
    static GameObject& planet(Vector2 at, float radius, int layer = Layers::PLANET,
                              const std::string& name = "Planet") {
        GameObject& go = *GameObject::Create(name);
        go.setLayer(layer);
        go.transform().setPosition(at);
        go.AddComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Static);
        go.AddComponent<CircleCollider2D>()->setRadius(radius);
        return go;
    }

    // A 2 x 0.6 body at `at`, turned by `eulerZ`, with one wheel of radius
    // 0.3 under it per x offset in `wheelOffsets`. T is Vehicle or a
    // balancing vehicle; its Awake runs once everything is in place.
    template <typename T = Vehicle>
    T& vehicle(Vector2 at, std::vector<float> wheelOffsets = {}, float eulerZ = 0.0f) {
        GameObject& root = *GameObject::Create("Vehicle");
        root.SetActive(false);
        root.setLayer(Layers::VEHICLE);
        root.transform().setPosition(at);
        root.transform().setEulerZ(eulerZ);
        auto* rb = root.AddComponent<Rigidbody2D>();
        rb->setMass(10.0f);
        root.AddComponent<BoxCollider2D>()->setSize({2.0f, 0.6f});
        auto* v = root.AddComponent<T>();
        v->vehicleProperties = &properties;
        v->rb = rb;
        for (std::size_t i = 0; i < wheelOffsets.size(); ++i) {
            GameObject& w = root.CreateChild("Wheel" + std::to_string(i));
            v->wheels.wheels.emplace_back(&addTestWheel(root, w, wheelOffsets[i]));
        }
        root.SetActive(true);
        return *v;
    }
};

}  // namespace gr::test
