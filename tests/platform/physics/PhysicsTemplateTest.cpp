/*
 * Loads physics components from JSON templates and checks what becomes of them. One test reads a
 * rover's values back from the template, then makes two copies, lets them settle on the ground and
 * checks that each copy's joints hold that copy's own wheels. The other feeds in broken components
 * one at a time and checks that the TemplateError text leads to the faulty field. Templates belong
 * to a TemplateLibrary local to each test, so the references taken from it are used only while it
 * lives.
 */
#include <cmath>

#include "PhysicsTestSupport.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/physics/Joint2D.h"

namespace gr::testing {
namespace {

using PhysicsTemplateTest = PhysicsTest;

// A small rover: a box body with two wheels, each on a wheel joint of the
// body that names the wheel's body by its path in the template.
const char* ROVER_JSON = R"({
  "name": "Rover", "layer": 8,
  "components": [
    { "type": "Rigidbody2D", "fields": { "bodyType": "Dynamic", "mass": 2, "angularDrag": 0.5 } },
    { "type": "BoxCollider2D", "fields": { "size": [2, 0.5], "sharedMaterial": { "friction": 0.9 } } },
    { "type": "WheelJoint2D", "fields": { "connectedBody": "Back", "anchor": [-0.7, -0.5],
        "suspension": { "frequency": 5, "dampingRatio": 0.8 }, "motor": { "motorSpeed": 0, "maxMotorTorque": 50 },
        "useMotor": true } },
    { "type": "WheelJoint2D", "fields": { "connectedBody": {"path": "Front", "component": "Rigidbody2D"},
        "anchor": [0.7, -0.5], "suspension": { "frequency": 5, "dampingRatio": 0.8 }, "useMotor": true,
        "motor": { "maxMotorTorque": 50 } } }
  ],
  "children": [
    { "name": "Back", "position": [-0.7, -0.5], "components": [
      { "type": "Rigidbody2D", "fields": { "mass": 0.25 } },
      { "type": "CircleCollider2D", "fields": { "radius": 0.3 } } ] },
    { "name": "Front", "position": [0.7, -0.5], "components": [
      { "type": "Rigidbody2D", "fields": { "mass": 0.25 } },
      { "type": "CircleCollider2D", "fields": { "radius": 0.3, "isTrigger": false, "offset": [0, 0] } },
      { "type": "DistanceJoint2D", "enabled": false, "fields": { "autoConfigureDistance": false, "distance": 2.47,
          "enableCollision": true } } ] }
  ]
})";

TEST_F(PhysicsTemplateTest, TemplatesDeclareBodiesCollidersAndJointsAndCopiesJoinTheirOwnParts) {
    TemplateLibrary library;
    const ObjectTemplate& rover = library.loadText(ROVER_JSON, "templates/rover.json", "rover");
    const auto* rb = rover.root().GetComponent<Rigidbody2D>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FLOAT_EQ(rb->mass(), 2.0f);
    EXPECT_FLOAT_EQ(rb->angularDrag(), 0.5f);
    EXPECT_FLOAT_EQ(rover.root().GetComponent<BoxCollider2D>()->sharedMaterial().friction, 0.9f);
    // The template gives the material a friction only, so bounciness must keep its default of 0.
    EXPECT_FLOAT_EQ(rover.root().GetComponent<BoxCollider2D>()->sharedMaterial().bounciness, 0.0f);
    const auto joints = rover.root().GetComponents<WheelJoint2D>();
    // GetComponents returns the joints in template order, which the checks below rely on: index 0
    // is joined to Back and index 1 to Front.
    ASSERT_EQ(joints.size(), 2u);
    EXPECT_FLOAT_EQ(joints[0]->suspension().frequency, 5.0f);
    EXPECT_FLOAT_EQ(joints[0]->suspension().angle, 90.0f);  // left out: the default
    EXPECT_FLOAT_EQ(joints[0]->motor().maxMotorTorque, 50.0f);

    // The ground is centred at y = -2 and one unit thick, so its top is at -1.5. Its 40 units of
    // width reach from x = -20 to 20, under both copies.
    GameObject& ground = object("Ground", {0.0f, -2.0f});
    box(ground, {40.0f, 1.0f});
    // The copies stand 10 units apart, far more than a rover's length, so they cannot touch and
    // disturb each other's rest.
    GameObject* first = Instantiate(rover, Vector3{-5.0f, 0.0f}, 0.0f);
    GameObject* second = Instantiate(rover, Vector3{5.0f, 0.0f}, 0.0f);
    // 100 steps of 0.02 s give two seconds to fall and for the suspension to stop swinging.
    steps(100);
    for (GameObject* copy : {first, second}) {
        const auto copyJoints = copy->GetComponents<WheelJoint2D>();
        Rigidbody2D* back = copy->transform().Find("Back")->gameObject().GetComponent<Rigidbody2D>();
        Rigidbody2D* front = copy->transform().Find("Front")->gameObject().GetComponent<Rigidbody2D>();
        EXPECT_TRUE(copyJoints[0]->isJoined());
        // The template names the wheel by path, once as a plain string and once as an object with
        // path and component. Both forms must resolve inside the copy; a joint still bound to the
        // template's or the other copy's wheel would fail here.
        EXPECT_EQ(copyJoints[0]->connectedBody(), back);
        EXPECT_EQ(copyJoints[1]->connectedBody(), front);
        // This joint is marked as not enabled in the template, and a disabled joint must not be
        // joined in the copy either.
        EXPECT_FALSE(front->gameObject().GetComponent<DistanceJoint2D>()->isJoined());
        // It landed on its wheels and rests there, wheels held under the body.
        Rigidbody2D* body = copy->GetComponent<Rigidbody2D>();
        EXPECT_NEAR(body->velocity().magnitude(), 0.0f, 0.05f);
        // A resting wheel's centre is one radius above the ground: -1.5 + 0.3 = -1.2.
        EXPECT_NEAR(back->position().y, -1.5f + 0.3f, 0.05f);
        // The wheels start at x = -0.7 and 0.7 of the body, so the joints must hold them 1.4
        // apart.
        EXPECT_NEAR(front->position().x - back->position().x, 1.4f, 0.05f);
        EXPECT_NEAR(std::fabs(body->rotation()), 0.0f, 1.0f);
    }
    // With the motor speed at 0 the rovers must not have rolled away from where they were placed.
    EXPECT_NEAR(first->transform().position().x, -5.0f, 0.05f);
    EXPECT_NEAR(second->transform().position().x, 5.0f, 0.05f);
}

TEST_F(PhysicsTemplateTest, BadPhysicsValuesInATemplateNameTheFileAndField) {
    struct Case {
        const char* component;
        // A part of the expected error text, so a case may leave out the file name, as those after
        // the first do.
        const char* message;
    };
    const Case cases[] = {
        {R"({ "type": "Rigidbody2D", "fields": { "mass": -1 } })",
         "templates/bad.json: components[0].fields.mass: expected a finite mass of 0 or more"},
        {R"({ "type": "Rigidbody2D", "fields": { "bodyType": "Floating" } })",
         "components[0].fields.bodyType: unknown body type \"Floating\""},
        {R"({ "type": "Rigidbody2D", "fields": { "bodyType": 7 } })", "components[0].fields.bodyType: body type 7"},
        {R"({ "type": "CircleCollider2D", "fields": { "radius": -0.5 } })",
         "components[0].fields.radius: expected a finite number of 0 or more"},
        {R"({ "type": "BoxCollider2D", "fields": { "sharedMaterial": { "grip": 1 } } })",
         "components[0].fields.sharedMaterial.grip: unknown member \"grip\""},
        {R"({ "type": "BoxCollider2D", "fields": { "sharedMaterial": { "friction": -1 } } })",
         "components[0].fields.sharedMaterial.friction: expected a finite number of 0 or more"},
        {R"({ "type": "HingeJoint2D", "fields": { "limits": { "min": 10, "max": -10 } } })",
         "components[0].fields.limits: min 10.000000 is above max -10.000000"},
        {R"({ "type": "WheelJoint2D", "fields": { "connectedBody": "Nowhere" } })", "no object at \"Nowhere\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        TemplateLibrary library;
        // Wraps the component as the only one of its object, which is why the expected paths start
        // with components[0].
        const std::string text = std::string(R"({ "components": [ )") + c.component + " ] }";
        try {
            library.loadText(text, "templates/bad.json", "bad");
            // Records a failure without leaving the loop, so the remaining cases still run when a
            // bad value is accepted.
            ADD_FAILURE() << "accepted";
        } catch (const TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace gr::testing
