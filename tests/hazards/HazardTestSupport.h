#pragma once
// Small scenes for the hazard and absorber tests: an engine on the virtual
// clock with no world gravity, stepped one fixed step (0.02 s) per frame,
// and the class-wide switches and level hooks put back after every test.
#include <gtest/gtest.h>

#include <string>

#include "bodies/AbsorberBase.h"
#include "hazards/LevelHooks.h"
#include "level/Layers.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace gr::test {

class HazardTest : public ::testing::Test {
protected:
    HazardTest() {
        LevelHooks::reset();
        AbsorberBase::absorb = true;
        Physics2D::setGravity({0.0f, 0.0f});
    }
    ~HazardTest() override {
        LevelHooks::reset();
        AbsorberBase::absorb = true;
    }

    // Runs `n` frames of exactly one fixed step each.
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.tick(Time::fixedDeltaTime());
    }
    // Runs frames of one fixed step until `seconds` of game time have passed.
    void run(float seconds) { steps(static_cast<int>(seconds / Time::fixedDeltaTime() + 0.5f)); }

    static GameObject& object(const std::string& name, Vector2 position = {}, int layer = Layers::DEFAULT) {
        GameObject& go = *GameObject::Create(name);
        go.transform().setPosition(position);
        go.setLayer(layer);
        return go;
    }
    // A dynamic body with a solid box: the kind of thing that touches hazards.
    static Rigidbody2D& solidBox(GameObject& go, Vector2 size = {0.5f, 0.5f}) {
        auto* rb = go.AddComponent<Rigidbody2D>();
        go.AddComponent<BoxCollider2D>()->setSize(size);
        return *rb;
    }

    Engine engine;
};

}  // namespace gr::test
