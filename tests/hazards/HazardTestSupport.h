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

#include <memory>

#include "hazards/HazardTemplates.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/graphics/Texture.h"

namespace gr::test {

// The hazards' own templates ("jumper", "ufo", ...) built from stand-in
// pictures of the shipped sizes, and a vehicle picture to measure by.
class HazardTemplateTest : public HazardTest {
protected:
    HazardTemplateTest() {
        previous_ = SpriteRegistry::current();
        SpriteRegistry::setCurrent(&sprites);
        sprite("jumper", 160, 160);
        sprite("jumper-open", 160, 160);
        sprite("jumper-eye", 64, 64);
        sprite("jumper-pupil", 28, 28);
        sprite("jumper-eye-reflection", 12, 12);
        sprite("ufo", 256, 160);
        sprite("ufo-crashed", 256, 160);
        sprite("ufo-beam", 192, 320);
        sprite("particle-smoke", 64, 64);
        sprite("black-hole", 256, 256);
        sprite("vehicle", 256, 80);
        HazardTemplates::addMissing(templates);
    }
    ~HazardTemplateTest() override { SpriteRegistry::setCurrent(previous_); }

    GameObject& instantiate(const char* name, Vector2 at) {
        return *Instantiate(*templates.find(name), Vector3{at.x, at.y, 0.0f}, 0.0f);
    }
    // A vehicle-sized dynamic box with a picture, on the vehicle layer, free of gravity.
    GameObject& vehicleAt(Vector2 at, Vector2 velocity = {}) {
        GameObject& go = object("Vehicle", at, Layers::VEHICLE);
        Rigidbody2D& rb = solidBox(go, {2.0f, 0.6f});
        rb.setGravityScale(0.0f);
        rb.setVelocity(velocity);
        go.AddComponent<SpriteRenderer>()->sprite = sprites.find("vehicle");
        return go;
    }

    SpriteRegistry sprites;
    TemplateLibrary templates;

private:
    void sprite(const std::string& name, int width, int height) {
        sprites.add(Sprite::create(name, std::make_shared<Texture>(name, width, height), 128.0f));
    }
    SpriteRegistry* previous_ = nullptr;
};

}  // namespace gr::test
