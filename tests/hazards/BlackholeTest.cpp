/*
 * Steps a physics world with a black hole in it and checks how the hole is set up, drifts along
 * its waypoints, swallows a vehicle, collapses, and recovers after a revive. A test fills path and
 * record before calling place, because SetUp reads them there. Contact comes from putting a
 * vehicle on the hole's spot and stepping once. After that, steps counts physics steps and run
 * counts seconds, and the checks read the hole's public fields, its lens on the camera and its
 * events.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effects/Lens.h"
#include "hazards/Blackhole.h"
#include "hazards/HazardTemplates.h"
#include "hazards/HazardTestSupport.h"
#include "level/BlackholeProperties.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/ShaderLibrary.h"

namespace gr::test {
namespace {

// The record points at path for the whole test, so a test edits the waypoints in place and never
// rewires the record.
class BlackholeTest : public HazardTest {
protected:
    BlackholeTest() {
        GameObject& cam = object("Game Camera");
        camera = cam.AddComponent<Camera>();
        // SetUp asks this hook for the camera that carries the lens, so it has to be in place
        // before the first hole is made. One test swaps it for a hook that returns null.
        LevelHooks::gameSceneCamera = [this] { return camera; };
        shader = std::make_shared<Shader>("lens-distortion", "", "");
        path.name = "test-path";
        record.name = "test-black-hole";
        record.curve = &path;
    }

    // A black hole made as the level makes one: the template's object (a
    // trigger circle on the hazard layer) at the placement, then SetUp.
    Blackhole& place(Vector2 at, const BlackholeProperties* properties) {
        GameObject& go = object("Black Hole", at, Layers::HAZARD);
        auto* trigger = go.AddComponent<CircleCollider2D>();
        trigger->setIsTrigger(true);
        auto* hole = go.AddComponent<Blackhole>();
        hole->collider = trigger;
        // The collider is assigned before SetUp because SetUp also gives it the record's radius.
        hole->SetUp(properties, at, shader);
        return *hole;
    }
    Blackhole& place(Vector2 at) { return place(at, &record); }

    // A vehicle resting on the spot, with its parts on the vehicle layer.
    GameObject& vehicleAt(Vector2 at) {
        // Put on a hole's own spot, the vehicle overlaps the trigger at once, so tests expect the
        // touch in the very next step.
        GameObject& vehicle = object("Vehicle", at, Layers::VEHICLE);
        solidBox(vehicle);
        return vehicle;
    }

    // Drops z, since the path is flat; the ramp test checks z by itself.
    static Vector2 position(const Blackhole& hole) {
        const Vector3 p = hole.transform().position();
        return {p.x, p.y};
    }

    Camera* camera = nullptr;
    std::shared_ptr<const Shader> shader;
    BezierCurveProperties path;
    // Tests that leave the radii alone count on the defaults: the lens starts at 1, has grown but
    // is still below 1.5 halfway through a swallow, and goes back to 1 on a revive.
    BlackholeProperties record;
};

// The lens lives on the camera's object, not on the hole's, and finds the hole through a reference
// to its transform.
TEST_F(BlackholeTest, SetUpPutsALensOnTheGameCameraAndSizesBothRadii) {
    record.radius = 1.25f;
    path.waypoints = {{0, 0}, {1, 0}};
    Blackhole& hole = place({3, 4});

    ASSERT_TRUE(hole.lens);
    EXPECT_EQ(&hole.lens->gameObject(), &camera->gameObject());
    EXPECT_EQ(hole.lens->blackhole.get(), &hole.transform());
    EXPECT_EQ(hole.lens->blackholeShader, shader);
    EXPECT_FLOAT_EQ(hole.lens->radius, 1.25f);
    EXPECT_FLOAT_EQ(hole.collider->radius(), 1.25f);
    EXPECT_FLOAT_EQ(hole.lerpingInterval, 0.2f);
    // Waypoints are relative to this offset: with (3, 4), the waypoint (1, 0) lies at (4, 4) in
    // the world.
    EXPECT_EQ(hole.offset, Vector2(3, 4));

    // The level hands over the database's shader by name.
    GameObject& other = object("Named", {0, 0}, Layers::HAZARD);
    // This hole and the next have no collider assigned, so SetUp must also work without one.
    auto* named = other.AddComponent<Blackhole>();
    named->SetUp(&record, {0, 0}, std::string(ShaderLibrary::SPRITE_SHADER));
    ASSERT_TRUE(named->lens);
    EXPECT_EQ(named->lens->blackholeShader, Shader::Find(ShaderLibrary::SPRITE_SHADER));
    LogCapture log;
    auto* unknown = object("Unknown", {0, 0}, Layers::HAZARD).AddComponent<Blackhole>();
    unknown->SetUp(&record, {0, 0}, std::string("no-such-shader"));
    EXPECT_TRUE(log.contains("no shader \"no-such-shader\""));
    // An unknown name still produces a lens, but one without a material, so reading its other
    // fields stays valid.
    EXPECT_EQ(unknown->lens->material(), nullptr);
}

// The fraction grows by 0.2 a step and applies to what is left, not to the whole leg. From x = 5
// towards 6 the hole stands at 5, 5.2, 5.52, 5.808, 5.9616 and 6 after the first six steps. Step
// seven finds it on the target and picks the next waypoint, and the new ramp then begins at 0.2,
// not at 0.
TEST_F(BlackholeTest, ClosesAGrowingFractionOfTheDistanceEachStepThenRestartsTheRamp) {
    path.waypoints = {{0, 0}, {1, 0}};
    record.initialPoint = 1;
    Blackhole& hole = place({5, 5});

    // Fractions of the remaining distance closed in each physics step; -1
    // marks the arrival step, which picks the next waypoint and stays put.
    const std::vector<float> expected = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f, -1.0f, 0.2f, 0.4f, 0.6f};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        const Vector2 before = position(hole);
        // Read before the step, because the fraction is measured against the distance that was
        // left when the step began.
        const Vector2 target = hole.currentTarget();
        steps(1);
        const Vector2 after = position(hole);
        // On arrival the remaining distance is zero, so the division below would have no meaning
        // and the step is checked by itself.
        if (expected[i] < 0.0f) {
            EXPECT_EQ(after, before);
            EXPECT_EQ(hole.currentWaypoint, 0);  // 1 + 1 wraps to 0
            continue;
        }
        EXPECT_NEAR((after - before).magnitude() / (target - before).magnitude(), expected[i], 1e-4f);
        EXPECT_NEAR(after.y, 5.0f, 1e-6f);  // straight along the path
    }
    EXPECT_FLOAT_EQ(hole.transform().position().z, 0.0f);
}

TEST_F(BlackholeTest, WithOneWaypointItMovesOntoItAndStays) {
    path.waypoints = {{2, -1}};
    Blackhole& hole = place({0, 0});
    // Six steps are one full ramp, 0 to 1.0 in fifths, which ends exactly on the waypoint.
    steps(6);
    EXPECT_NEAR(position(hole).x, 2.0f, 1e-5f);
    EXPECT_NEAR(position(hole).y, -1.0f, 1e-5f);
    for (int i = 0; i < 50; ++i) {
        steps(1);
        // With a single waypoint the next index, 0 + 1, wraps back to 0, so the hole keeps
        // choosing the spot it is on.
        ASSERT_EQ(hole.currentWaypoint, 0);
        ASSERT_NEAR(position(hole).x, 2.0f, 1e-5f);
    }
}

TEST_F(BlackholeTest, WalksThePathAsALoopForwardsOrBackwards) {
    path.waypoints = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    struct Case {
        bool inverse;
        std::vector<int> visits;
    };
    // Backwards, the step down from 0 wraps to the last index, 3.
    const Case cases[] = {
        {false, {0, 1, 2, 3, 0, 1}},
        {true, {0, 3, 2, 1, 0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inverse ? "inverse" : "forwards");
        record.inverse = c.inverse;
        record.initialPoint = 0;
        Blackhole& hole = place({10, 10});
        std::vector<int> visits{hole.currentWaypoint};
        // A leg takes about six steps, so the five changes need some thirty. The bound of 200
        // makes a stuck hole fail the comparison instead of looping forever.
        for (int i = 0; i < 200 && visits.size() < c.visits.size(); ++i) {
            steps(1);
            if (hole.currentWaypoint != visits.back()) visits.push_back(hole.currentWaypoint);
        }
        EXPECT_EQ(visits, c.visits);
        Object::Destroy(hole.gameObject());
        steps(1);
    }
}

// Counted from the touch, the first report comes at 1.0 s, when the vehicle has shrunk into the
// centre, and the second at 1.5 s, when the collapse ends. The runs of 0.5, 0.52 and 0.55 s stop
// at 0.5, 1.02 and 1.57 s, so each later stop falls just past one report.
TEST_F(BlackholeTest, ASwallowGrowsForOneSecondCollapsesForHalfASecondAndReportsTwice) {
    path.waypoints = {{0, 0}, {4, 0}};
    Blackhole& hole = place({0, 0});
    std::vector<std::string> order;
    std::vector<float> absorbedAt;
    std::vector<GameObject*> absorbed;
    // The handlers capture locals and OnEnterAny is static, so these subscriptions must not
    // outlive the test.
    Subscriptions subs;
    subs += hole.OnEnter.subscribe([&](GameObject* g) { order.push_back("OnEnter " + g->name()); });
    subs += AbsorberBase::OnEnterAny.subscribe([&](GameObject* g) { order.push_back("OnEnterAny " + g->name()); });
    subs += hole.OnAbsorbed.subscribe([&](GameObject* g) {
        absorbedAt.push_back(Time::time());
        absorbed.push_back(g);
    });

    GameObject& vehicle = vehicleAt({0, 0});
    steps(1);
    ASSERT_TRUE(hole.triggered);
    const float start = Time::time();
    EXPECT_EQ(order, (std::vector<std::string>{"OnEnter Vehicle", "OnEnterAny Vehicle"}));
    // The trigger goes off with the first touch, so the vehicle cannot enter again while it is
    // being drawn in.
    EXPECT_FALSE(hole.collider->enabled());
    const Vector2 heldAt = position(hole);

    run(0.5f);
    EXPECT_GT(hole.lens->radius, 1.0f);
    EXPECT_LT(hole.lens->radius, 1.5f);
    EXPECT_EQ(position(hole), heldAt);  // no drifting while it swallows

    run(0.52f);
    ASSERT_EQ(absorbedAt.size(), 1u);
    EXPECT_NEAR(absorbedAt[0] - start, 1.0f, 0.03f);
    EXPECT_EQ(absorbed[0], &vehicle);
    EXPECT_NEAR(vehicle.transform().localScale().x, 0.0f, 1e-6f);
    EXPECT_NEAR(Vector3::distance(vehicle.transform().position(), hole.transform().position()), 0.0f, 1e-5f);

    run(0.55f);
    ASSERT_EQ(absorbedAt.size(), 2u);
    EXPECT_NEAR(absorbedAt[1] - start, 1.5f, 0.05f);
    EXPECT_EQ(absorbed[1], &vehicle);
    // The lens radius ends below zero, while the collider's radius ends at 0.
    EXPECT_FLOAT_EQ(hole.lens->radius, -5.0f);
    EXPECT_FLOAT_EQ(hole.collider->radius(), 0.0f);
    EXPECT_FALSE(hole.lens->enabled());

    // A further second shows that no third report follows and that the collapsed hole does not
    // start drifting again.
    run(1.0f);
    EXPECT_EQ(absorbedAt.size(), 2u);
    EXPECT_EQ(position(hole), heldAt);
}

TEST_F(BlackholeTest, AVehicleDestroyedMidSwallowStillGetsTheCollapseReported) {
    path.waypoints = {{0, 0}};
    Blackhole& hole = place({0, 0});
    std::vector<GameObject*> absorbed;
    Subscription s = hole.OnAbsorbed.subscribe([&](GameObject* g) { absorbed.push_back(g); });
    GameObject& vehicle = vehicleAt({0, 0});
    steps(1);
    run(0.5f);
    Object::Destroy(vehicle);
    // 0.5 s and 1.2 s together pass both report times, so one entry means that the report at 1.0 s
    // was dropped. The one at 1.5 s carries null because its vehicle is gone.
    run(1.2f);
    // The move into the centre died with the vehicle; the collapse still ends the level.
    EXPECT_EQ(absorbed, (std::vector<GameObject*>{nullptr}));
}

TEST_F(BlackholeTest, WhileTheShieldIsUpATouchIsRefusedAndTheHoleDrifts) {
    path.waypoints = {{0, 0}, {3, 0}};
    Blackhole& hole = place({0, 0});
    vehicleAt({0, 0});
    // The flag is static and so applies to absorbers in general, not to this hole alone. A refused
    // touch raises no OnEnter and leaves the hole free to move.
    AbsorberBase::absorb = false;
    int entries = 0;
    Subscription s = hole.OnEnter.subscribe([&](GameObject*) { ++entries; });
    steps(10);
    EXPECT_EQ(entries, 0);
    EXPECT_FALSE(hole.triggered);
    EXPECT_GT(position(hole).x, 1.0f);
}

TEST_F(BlackholeTest, AReviveDuringTheCollapseCancelsItAndTheTriggerComesBackTwoSecondsLater) {
    path.waypoints = {{0, 0}, {4, 0}};
    Blackhole& hole = place({0, 0});
    int absorbed = 0;
    Subscription s = hole.OnAbsorbed.subscribe([&](GameObject*) { ++absorbed; });
    GameObject& vehicle = vehicleAt({0, 0});
    steps(1);
    // 1.2 s lies between the first report at 1.0 s and the end of the collapse at 1.5 s.
    run(1.2f);  // the collapse is running
    ASSERT_EQ(absorbed, 1);
    ASSERT_LT(hole.lens->radius, 1.5f);

    LevelHooks::OnPlayerRevive.invoke();
    Object::Destroy(vehicle);
    // No step has run since the revive, so its handler itself puts both radii back. The trigger,
    // in contrast, stays off until the wait is over.
    EXPECT_FLOAT_EQ(hole.lens->radius, 1.0f);
    EXPECT_FLOAT_EQ(hole.collider->radius(), 1.0f);
    EXPECT_FALSE(hole.triggered);
    const float x = position(hole).x;
    // This takes the clock to 2.2 s after the touch, well past the 1.5 s at which an uncancelled
    // collapse would have reported.
    run(1.0f);
    EXPECT_EQ(absorbed, 1);  // the collapse never finished
    EXPECT_FLOAT_EQ(hole.lens->radius, 1.0f);
    EXPECT_GT(position(hole).x, x);  // drifting again
    EXPECT_FALSE(hole.collider->enabled());
    // 2.02 s after the revive, just past the two-second wait.
    run(1.02f);
    EXPECT_TRUE(hole.collider->enabled());
    EXPECT_TRUE(hole.lens->enabled());
}

TEST_F(BlackholeTest, AfterACollapseTheLensReturnsOnlyAfterTheWaitAndTheHoleSwallowsAgain) {
    path.waypoints = {{0, 0}};
    Blackhole& hole = place({0, 0});
    GameObject& first = vehicleAt({0, 0});
    steps(1);
    // 1.6 s lets the collapse finish, which switches the lens off. In the test above the revive
    // came earlier, so the lens stayed on.
    run(1.6f);
    ASSERT_FALSE(hole.lens->enabled());

    Object::Destroy(first);
    LevelHooks::OnPlayerRevive.invoke();
    run(1.9f);
    EXPECT_FALSE(hole.lens->enabled());
    EXPECT_FALSE(hole.collider->enabled());
    run(0.12f);
    EXPECT_TRUE(hole.lens->enabled());
    EXPECT_TRUE(hole.collider->enabled());

    GameObject& second = vehicleAt({0, 0});
    int entries = 0;
    // The comparison adds 1 for the second vehicle and 0 for anything else, so a late event for
    // the first would not count.
    Subscription s = hole.OnEnter.subscribe([&](GameObject* g) { entries += g == &second; });
    steps(1);
    EXPECT_EQ(entries, 1);
    EXPECT_TRUE(hole.triggered);
}

TEST_F(BlackholeTest, DisablingTakesTheLensAwayAndEnablingGivesANewOne) {
    path.waypoints = {{0, 0}};
    Blackhole& hole = place({0, 0});
    // The id is kept instead of the address, because a new lens could be allocated where the old
    // one was.
    const std::uint64_t first = hole.lens->instanceId();
    hole.setEnabled(false);
    steps(1);
    EXPECT_FALSE(hole.lens);
    EXPECT_EQ(camera->GetComponent<Lens>(), nullptr);

    hole.setEnabled(true);
    ASSERT_TRUE(hole.lens);
    EXPECT_NE(hole.lens->instanceId(), first);
    EXPECT_EQ(hole.lens->blackhole.get(), &hole.transform());
    // Revives reach it again.
    hole.triggered = true;
    // Setting triggered by hand stands in for a swallow; the revive can clear it only if enabling
    // subscribed the hole again.
    LevelHooks::OnPlayerRevive.invoke();
    EXPECT_FALSE(hole.triggered);
}

// Holes from earlier blocks stay in the world, so each block uses a spot of its own, far beyond
// the reach of the others.
TEST_F(BlackholeTest, BadRecordsAreReportedAndNeverCrash) {
    {
        LogCapture log;
        // Without a record the hole stays inert: it gets no lens, and the vehicle lying on it is
        // not swallowed.
        Blackhole& hole = place({1, 1}, nullptr);
        vehicleAt({1, 1});
        steps(5);
        EXPECT_TRUE(log.contains("no BlackholeProperties record"));
        EXPECT_FALSE(hole.triggered);
        EXPECT_FALSE(hole.lens);
    }
    {
        LogCapture log;
        path.waypoints = {{0, 0}, {1, 0}};
        record.initialPoint = 7;
        Blackhole& hole = place({20, 20});
        EXPECT_TRUE(log.contains("initialPoint 7 is outside its 2 waypoints"));
        EXPECT_TRUE(log.contains("test-black-hole"));
        // An index outside the path falls back to the first waypoint, so the hole still has a
        // valid target.
        EXPECT_EQ(hole.currentWaypoint, 0);
    }
    {
        LogCapture log;
        path.waypoints.clear();
        record.initialPoint = 0;
        Blackhole& hole = place({-20, 20});
        steps(5);
        EXPECT_TRUE(log.contains("no waypoints"));
        EXPECT_EQ(position(hole), Vector2(-20, 20));
    }
    {
        // This replaces the fixture's hook for the rest of the test, which is why it comes in the
        // last block.
        LevelHooks::gameSceneCamera = [] { return static_cast<Camera*>(nullptr); };
        LogCapture log;
        path.waypoints = {{0, 0}};
        Blackhole& hole = place({-20, -20});
        EXPECT_TRUE(log.contains("no game camera"));
        vehicleAt({-20, -20});
        steps(1);
        // Two seconds cover the whole swallow and collapse, so both have to run with no lens to
        // animate.
        run(2.0f);
        EXPECT_TRUE(hole.triggered);  // swallows without a lens
    }
}

TEST_F(BlackholeTest, TheTemplateInstantiatesAWiredTriggerOnTheHazardLayer) {
    TemplateLibrary library;
    LogCapture quiet;  // no pictures here
    // The call returns the names it added, so the empty result of the second call shows that
    // existing templates are left alone.
    EXPECT_EQ(HazardTemplates::addMissing(library), (std::vector<std::string>{"black-hole", "jumper", "ufo"}));
    EXPECT_TRUE(HazardTemplates::addMissing(library).empty());  // kept once there

    path.waypoints = {{0, 0}};
    GameObject* copy = Instantiate(library.get("black-hole"), {2, 3, 0}, 0.0f);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->layer(), Layers::HAZARD);
    auto* hole = copy->GetComponent<Blackhole>();
    ASSERT_NE(hole, nullptr);
    ASSERT_TRUE(hole->collider);
    // The reference must lead to the copy's own circle; one still aimed at the template's would
    // leave the copy sizing and switching the wrong collider.
    EXPECT_EQ(&hole->collider->gameObject(), copy);
    EXPECT_TRUE(hole->collider->isTrigger());
    // The template brings the wiring but no record, so a copy needs SetUp before it can swallow,
    // just like a hole built by hand.
    hole->SetUp(&record, {2, 3}, shader);
    vehicleAt({2, 3});
    steps(1);
    EXPECT_TRUE(hole->triggered);
}

}  // namespace
}  // namespace gr::test
