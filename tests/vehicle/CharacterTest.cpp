// The driver: one hit per driver however many parts are hit, parts that do
// not detect, falling apart.
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "vehicle/BodyPart.h"
#include "vehicle/Character.h"
#include "vehicle/VehicleScene.h"

namespace gr {
namespace {

// Builds a driver of small boxes hanging from a fixed seat, drops it on a floor and counts hits at
// three levels: the part, its character and the class-wide event. The parts ride at the least mass
// until PrepareToFall gives them their own mass back and removes the joints that hold them. The
// tests therefore run a step first, then let go, then watch the contacts.
class CharacterTest : public test::VehicleScene {
protected:
    // A driver whose parts hang side by side at `height`, each a small box
    // with its own body of mass 2, held to an anchor body by a fixed joint.
    Character& driver(float height, int parts, bool detect = true) {
        GameObject& anchor = *GameObject::Create("Seat");
        anchor.transform().setPosition({0, height + 1.0f});
        // A kinematic seat does not fall under gravity, so parts jointed to it stay up until their
        // joints go.
        anchor.AddComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Kinematic);
        GameObject& root = *GameObject::Create("Driver");
        // Built inactive, so the character and its parts wake only at the end, when the lists are
        // filled and detectCollisions is set.
        root.SetActive(false);
        auto* character = root.AddComponent<Character>();
        for (int i = 0; i < parts; ++i) {
            GameObject& part = root.CreateChild("Part" + std::to_string(i));
            // Centres the row on x = 0, one unit apart: two parts sit at -0.5 and 0.5. The boxes
            // are 0.4 wide, so neighbours do not touch.
            part.transform().setPosition({static_cast<float>(i) - 0.5f * static_cast<float>(parts - 1), height});
            auto* body = part.AddComponent<Rigidbody2D>();
            body->setMass(2.0f);
            part.AddComponent<BoxCollider2D>()->setSize({0.4f, 0.4f});
            auto* bodyPart = part.AddComponent<BodyPart>();
            bodyPart->detectCollisions = detect;
            auto* joint = part.AddComponent<FixedJoint2D>();
            joint->setConnectedBody(anchor.GetComponent<Rigidbody2D>());
            character->rbs.emplace_back(body);
            character->bodyParts.emplace_back(bodyPart);
            // The same joint goes into both lists: PrepareToFall destroys the restriction joints,
            // while EnableAllComponents switches those in allJoints.
            character->restrictionJoints.emplace_back(joint);
            character->allJoints.emplace_back(joint);
        }
        root.SetActive(true);
        return *character;
    }
};

TEST_F(CharacterTest, TwoPartsHitInOneStepMakeOneCharacterHit) {
    GameObject& floor = planet({0, -10.0f}, 9.7f, Layers::PLANET, "Floor");
    (void)floor;
    Character& c = driver(0.0f, 2);
    steps(1);  // before the first frame: the parts ride massless
    for (const auto& rb : c.rbs) EXPECT_EQ(rb->mass(), Rigidbody2D::MIN_MASS);
    EXPECT_EQ(c.masses, (std::vector<float>{2.0f, 2.0f}));

    int partHits = 0, characterHits = 0, anyCharacterHits = 0;
    Subscriptions subs;
    subs += BodyPart::OnHit.subscribe([&] { ++partHits; });
    subs += c.OnCharacterHit.subscribe([&] { ++characterHits; });
    subs += Character::OnAnyCharacterHit.subscribe([&] { ++anyCharacterHits; });
    // Both parts fall free together onto the floor.
    c.PrepareToFall();
    // The joints are only marked for destruction at this point, so the test asks for the mark and
    // not for their absence.
    for (const auto& joint : c.restrictionJoints) EXPECT_TRUE(joint->destroyPending());
    for (const auto& rb : c.rbs) {
        EXPECT_EQ(rb->mass(), 2.0f);
        EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Dynamic);
    }
    // The loop stops after the first step that reports a hit, so a count of 2 right afterwards
    // proves that both parts hit in the same step.
    for (int i = 0; i < 60 && partHits == 0; ++i) steps(1);
    EXPECT_EQ(partHits, 2);
    EXPECT_EQ(characterHits, 1);
    EXPECT_EQ(anyCharacterHits, 1);
    EXPECT_TRUE(c.triggered);
    // Each part reports once: it switched itself off.
    for (const auto& part : c.bodyParts) EXPECT_FALSE(part->enabled());
    // The parts go on lying on the floor, and none of those later contacts may count again.
    steps(30);
    EXPECT_EQ(partHits, 2);
    EXPECT_EQ(characterHits, 1);
}

TEST_F(CharacterTest, APartThatDoesNotDetectCollisionsNeverReports) {
    planet({0, -10.0f}, 9.7f, Layers::PLANET, "Floor");
    Character& c = driver(0.0f, 1, false);
    int partHits = 0, characterHits = 0;
    Subscriptions subs;
    subs += BodyPart::OnHit.subscribe([&] { ++partHits; });
    subs += c.OnCharacterHit.subscribe([&] { ++characterHits; });
    steps(1);
    c.PrepareToFall();
    steps(60);
    // A part that reports switches itself off, so one still enabled after landing has not
    // reported.
    EXPECT_TRUE(c.bodyParts[0]->enabled());
    EXPECT_EQ(partHits, 0);
    EXPECT_EQ(characterHits, 0);
}

TEST_F(CharacterTest, EnableAllComponentsSwitchesEveryJointAndBody) {
    Physics2D::setGravity({0, 0});
    Character& c = driver(0.0f, 2);
    c.EnableAllComponents(false);
    for (const auto& joint : c.allJoints) EXPECT_FALSE(joint->enabled());
    for (const auto& rb : c.rbs) EXPECT_FALSE(rb->simulated());
    c.EnableAllComponents(true);
    for (const auto& joint : c.allJoints) EXPECT_TRUE(joint->enabled());
    for (const auto& rb : c.rbs) EXPECT_TRUE(rb->simulated());

    // Flattening moves the parts to the top level of the scene; collecting must bring each one
    // back under the driver.
    c.FlattenParts();
    for (const auto& part : c.bodyParts) EXPECT_EQ(part->transform().parent(), nullptr);
    c.CollectParts();
    for (const auto& part : c.bodyParts) EXPECT_EQ(part->transform().parent(), &c.transform());
}

}  // namespace
}  // namespace gr
