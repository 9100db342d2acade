#pragma once
// Small scenes for physics tests: an engine with the virtual clock, stepped
// one fixed step (0.02 s) per frame, and a behaviour that logs every contact
// hook it hears.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/Errors.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace gr::testing {

// Records the hooks it receives as "enter Other", "stay Other", "exit Other",
// "trigger-enter Other", "trigger-exit Other" (Other: the touched object).
class ContactLog : public Behaviour {
public:
    std::vector<std::string> events;
    std::vector<Collision2D> collisions;
    // Also written here when set, so a test can read what an object heard
    // after the object is gone.
    std::vector<std::string>* mirror = nullptr;

    void OnCollisionEnter2D(const Collision2D& c) override { note("enter", c); }
    void OnCollisionStay2D(const Collision2D& c) override { note("stay", c); }
    void OnCollisionExit2D(const Collision2D& c) override { note("exit", c); }
    void OnTriggerEnter2D(Collider2D& other) override { add("trigger-enter " + other.name()); }
    void OnTriggerExit2D(Collider2D& other) override { add("trigger-exit " + other.name()); }

    int count(const std::string& event) const {
        int n = 0;
        for (const auto& e : events) n += e == event ? 1 : 0;
        return n;
    }
    // The events with consecutive repeats folded: "stay X" x 5 -> "stay X".
    std::vector<std::string> folded() const { return fold(events); }
    static std::vector<std::string> fold(const std::vector<std::string>& list) {
        std::vector<std::string> out;
        for (const auto& e : list) {
            if (out.empty() || out.back() != e) out.push_back(e);
        }
        return out;
    }

private:
    void add(const std::string& event) {
        events.push_back(event);
        if (mirror != nullptr) mirror->push_back(event);
    }
    void note(const char* kind, const Collision2D& c) {
        add(std::string(kind) + " " + (c.gameObject() != nullptr ? c.gameObject()->name() : "?"));
        collisions.push_back(c);
    }
};

// A call that must be refused with an ArgumentOutOfRangeError.
struct RefusedCall {
    const char* what;
    std::function<void()> call;
};

// Expects every call to be refused with a message that names the object.
inline void expectRefusedNaming(const std::string& objectName, std::initializer_list<RefusedCall> calls) {
    for (const RefusedCall& c : calls) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            ADD_FAILURE() << "accepted";
        } catch (const ArgumentOutOfRangeError& e) {
            EXPECT_NE(std::string(e.what()).find("\"" + objectName + "\""), std::string::npos) << e.what();
        }
    }
}

class PhysicsTest : public ::testing::Test {
protected:
    Engine engine;

    // Runs `n` frames of exactly one fixed step each.
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.tick(Time::fixedDeltaTime());
    }

    static GameObject& object(const std::string& name, Vector2 position = {}) {
        GameObject& go = *GameObject::Create(name);
        go.transform().setPosition(position);
        return go;
    }

    static Rigidbody2D& body(GameObject& go, RigidbodyType2D type = RigidbodyType2D::Dynamic, float mass = 1.0f) {
        auto* rb = go.AddComponent<Rigidbody2D>();
        rb->setBodyType(type);
        rb->setMass(mass);
        return *rb;
    }

    static CircleCollider2D& circle(GameObject& go, float radius) {
        auto* c = go.AddComponent<CircleCollider2D>();
        c->setRadius(radius);
        return *c;
    }

    // A static floor one unit thick, its top at y = 0.5.
    static GameObject& staticFloor(const std::string& name, float width) {
        GameObject& go = object(name);
        box(go, {width, 1.0f});
        return go;
    }

    // A dynamic ball of mass 1.
    static GameObject& dynamicBall(const std::string& name, Vector2 at, float radius) {
        GameObject& go = object(name, at);
        body(go);
        circle(go, radius);
        return go;
    }

    static BoxCollider2D& box(GameObject& go, Vector2 size) {
        auto* c = go.AddComponent<BoxCollider2D>();
        c->setSize(size);
        return *c;
    }
};

}  // namespace gr::testing
