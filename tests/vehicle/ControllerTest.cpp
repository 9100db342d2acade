// The driving controller in small physics scenes on the virtual clock: the
// drive buttons on the ground and in the air, the set-point's decay, rocket
// thrust, flipping the rockets on an overturn, the jump boost at take-off,
// unhooking the wheels, bindings that survive a revive, empty rocket slots,
// and the position samples.
#include <cmath>
#include <string>
#include <vector>

#include "foundation/Errors.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/graphics/Glow.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UIImage.h"
#include "vehicle/ControllerFixture.h"
#include "vehicle/GasTank.h"

namespace gr::test {
namespace {

// Puts VehicleController through small scenes: makeVehicle builds the vehicle, drive hands it to
// the controller, and steps advances the engine one fixed step of 0.02 s at a time. Input comes in
// either through a button's pointer handlers or by invoking FixedOnHold, the screen events or the
// vehicle's events directly, which gives a single effect with no physics step in between. Results
// are read from the controller's fields, the body's velocities and the class-wide events. The last
// test builds the driving pieces from JSON content instead and checks that their references are
// found.
PointerEventData pointer() { return {}; }

// Goes through the button's own handler, so the button counts as held and acts on every fixed step
// until release is called.
void press(ButtonEx& button) {
    PointerEventData d;
    button.handlePointerDown(d);
}
void release(ButtonEx& button) {
    PointerEventData d;
    button.handlePointerUp(d);
}

// The velocity that one thrust should leave: straight up turned by the angle, times the summed
// force, times the 0.02 s step. A total of 140 gives (0, 2.8) at 0 degrees and (-2.8, 0) at 90.
// Mass has no part in it.
Vector2 expectedThrust(float degrees, float total) {
    const float rad = degrees * 3.14159265f / 180.0f;
    return Vector2{-std::sin(rad), std::cos(rad)} * (total * 0.02f);
}

// A held button adds 800 x 0.02 = 16 per step while the decay takes off 100 x 0.02 = 2, which
// leaves 14; after release only the 2 remain.
TEST_F(ControllerTest, HoldingADriveButtonOnTheGroundMovesTheSetPointByAccelerationLessDecelerationPerStep) {
    floor();
    Vehicle& v = makeVehicle();
    drive(v);
    seconds(1.0f);  // settles on its wheels
    ASSERT_EQ(v.wheels.landedWheelsCount, 2);

    struct Case {
        const char* button;
        float perStep;   // +-16 held, -+2 decay
        float decayStep;
    };
    for (const Case c : {Case{"right", 14.0f, -2.0f}, Case{"left", -14.0f, 2.0f}}) {
        SCOPED_TRACE(c.button);
        ButtonEx& button = std::string(c.button) == "right" ? *controller->rightGasBtn : *controller->leftGasBtn;
        // Each side starts from rest, so the right button's speed does not carry over into the
        // left button's case.
        controller->SetSpeed(0.0f);
        press(button);
        // Moves the set-point well away from zero first, because close to zero a decay step does
        // not simply take 2 off.
        steps(8);
        const float before = controller->speed;
        steps(1);
        EXPECT_NEAR(controller->speed - before, c.perStep, 1e-3f);
        release(button);
        EXPECT_TRUE(controller->deaccelerate);
        const float released = controller->speed;
        steps(1);
        EXPECT_NEAR(controller->speed, released + c.decayStep, 1e-3f);
        // The wheel motors get the set-point and the torque limit on every step.
        const JointMotor2D motor = v.wheels[0].wheelJoint->motor();
        EXPECT_FLOAT_EQ(motor.motorSpeed, controller->speed);
        EXPECT_FLOAT_EQ(motor.maxMotorTorque, record.maxMotorTorque);
    }
}

TEST_F(ControllerTest, TheSetPointStopsAtTheTopSpeedRaisedWhileTheSpeedPowerUpRuns) {
    floor();
    record.maxSpeed = 100.0f;
    record.boostedMaxSpeed = 150.0f;
    Vehicle& v = makeVehicle();
    drive(v);
    seconds(1.0f);
    ASSERT_EQ(v.wheels.landedWheelsCount, 2);
    for (const bool boosted : {false, true}) {
        SCOPED_TRACE(boosted);
        controller->isSpeedBoosted = boosted;
        const float top = boosted ? 150.0f : 100.0f;
        EXPECT_FLOAT_EQ(controller->MaxSpeed(), top);
        press(*controller->rightGasBtn);
        // Twenty steps at a net 14 could add 280, more than enough to reach either limit.
        steps(20);
        EXPECT_LE(controller->speed, top);
        EXPECT_GE(controller->speed, top - 2.0f);  // one decay step below at most
        release(*controller->rightGasBtn);
    }
}

// The results fit two tests in a row: a positive value loses 2, then a value now negative gains 2.
// So 1.5 goes to -0.5 and back to 1.5, and -1 skips the first test and ends at 1. Merging the two
// into an either-or would change the 1.5 case.
TEST_F(ControllerTest, EachDecayStepTestsTheValueThePreviousTestLeft) {
    Vehicle& v = makeVehicle();
    drive(v);
    struct Case {
        float from;
        float to;
    };
    // deceleration 100 at 0.02 s: steps of 2
    for (const Case c : {Case{10.0f, 8.0f}, Case{-10.0f, -8.0f}, Case{1.5f, 1.5f}, Case{-1.0f, 1.0f}, Case{0.0f, 0.0f}}) {
        SCOPED_TRACE(c.from);
        controller->SetSpeed(c.from);
        controller->Deaccelerate();
        EXPECT_FLOAT_EQ(controller->speed, c.to);
    }
}

TEST_F(ControllerTest, WithAWheelInTheAirTheButtonsTurnTheBodyAndLeaveTheSetPoint) {
    Physics2D::setGravity({0.0f, 0.0f});
    Vehicle& v = makeVehicle({0.0f, 10.0f});
    drive(v);
    steps(1);
    struct Case {
        const char* button;
        bool boosted;
        float angularVelocity;
    };
    // two rockets: 50 + 50, boosted 80 + 80
    for (const Case c : {Case{"right", false, -100.0f}, Case{"left", false, 100.0f}, Case{"right", true, -160.0f},
                         Case{"left", true, 160.0f}}) {
        SCOPED_TRACE(std::string(c.button) + (c.boosted ? " boosted" : ""));
        // Set by hand, since nothing touches the ground here. One wheel down is not enough to
        // drive: the button still turns the body.
        v.wheels.landedWheelsCount = 1;  // one of two wheels down
        controller->areRocketsBoosted = c.boosted;
        controller->SetSpeed(200.0f);
        v.rb->setVelocity({10.0f, -4.0f});
        ButtonEx& button = std::string(c.button) == "right" ? *controller->rightGasBtn : *controller->leftGasBtn;
        // A single call with no physics step after it, so the velocities can be compared exactly.
        button.FixedOnHold.invoke();
        EXPECT_FLOAT_EQ(controller->speed, 200.0f);
        // The rockets' summed force replaces the spin rather than adding to it: after the first
        // case's -100, the left button gives 100 and not 0.
        EXPECT_FLOAT_EQ(v.rb->angularVelocity(), c.angularVelocity);
        EXPECT_NEAR(v.rb->velocity().x, 9.0f, 1e-4f);  // slowdownDueToRotation 0.9
        EXPECT_NEAR(v.rb->velocity().y, -3.6f, 1e-4f);
    }
}

TEST_F(ControllerTest, AVehicleWithoutRocketsNeverListensToTheScreen) {
    // The event is class-wide and may have other listeners, so the test compares with the count
    // from before instead of expecting zero.
    const std::size_t listeners = ScreenInterface::OnPointerDown.handlerCount();
    // Two ways to have no rockets: a vehicle with no rocket set at all, and a set whose slots are
    // all empty. Both must leave the screen event alone.
    for (const auto& slots : {std::optional<std::vector<bool>>{}, std::optional<std::vector<bool>>{{false, false}}}) {
        SCOPED_TRACE(slots ? "empty slots" : "no rocket set");
        Vehicle& v = makeVehicle({0.0f, 10.0f}, 0.0f, slots);
        drive(v);
        EXPECT_EQ(ScreenInterface::OnPointerDown.handlerCount(), listeners);
        ScreenInterface::OnPointerDown.invoke(pointer());
        EXPECT_FALSE(controller->useRockets);
    }
}

TEST_F(ControllerTest, ThrustReplacesTheVelocityAlongTheFirstRocketWhateverTheMass) {
    Physics2D::setGravity({0.0f, 0.0f});
    struct Case {
        float mass;
        Vector2 before;
        float linearForce;
        float rotation;
    };
    int n = 0;
    // The cases vary the mass, the earlier velocity, the force and the angle. With a force of 0,
    // the velocity (5, 5) must become zero, which shows that thrust replaces the old motion
    // instead of adding to it.
    for (const Case c : {Case{2.0f, {0.0f, 0.0f}, 70.0f, 0.0f}, Case{40.0f, {-30.0f, 12.0f}, 70.0f, 0.0f},
                         Case{2.0f, {5.0f, 5.0f}, 0.0f, 0.0f}, Case{2.0f, {0.0f, 0.0f}, 70.0f, 90.0f}}) {
        SCOPED_TRACE(n);
        rocketRecord.linearForce = c.linearForce;
        // Earlier vehicles stay in the scene, so each new one is placed 20 units further along to
        // keep them from touching.
        Vehicle& v = makeVehicle({20.0f * static_cast<float>(n++), 10.0f}, c.rotation,
                                 std::vector<bool>{true, true}, c.mass);
        drive(v);
        steps(1);
        v.rb->setVelocity(c.before);
        v.rb->setAngularVelocity(50.0f);
        ScreenInterface::OnPointerDown.invoke(pointer());
        ASSERT_TRUE(controller->useRockets);
        // Called directly, so exactly one thrust is applied and no physics step changes the result
        // before it is read.
        controller->FixedUpdate();
        const Vector2 expected = expectedThrust(c.rotation, 2.0f * c.linearForce);
        // within the body's settling on its wheels (a few hundredths of a degree)
        EXPECT_NEAR(v.rb->velocity().x, expected.x, 0.01f);
        EXPECT_NEAR(v.rb->velocity().y, expected.y, 0.01f);
        EXPECT_NEAR(v.rb->angularVelocity(), 30.0f, 1e-3f);  // stability 0.6
        // Lets go before the next vehicle is made, so its case starts with the rockets off.
        ScreenInterface::OnPointerUp.invoke(pointer());
        EXPECT_FALSE(controller->useRockets);
    }
}

TEST_F(ControllerTest, TouchingTheScreenFiresEveryRocketAndLettingGoStopsThem) {
    Physics2D::setGravity({0.0f, 0.0f});
    Vehicle& v = makeVehicle({0.0f, 10.0f});
    drive(v);
    std::vector<std::string> log;
    Subscriptions subs;
    for (int i = 0; i < 2; ++i) {
        // The slot number is captured by value because the handler runs after the loop has ended.
        subs += v.rockets->Item(i)->OnFire.subscribe(
            [&log, i](bool fire) { log.push_back("rocket " + std::to_string(i) + (fire ? " on" : " off")); });
    }
    subs += Rockets::OnFireAll.subscribe([&log](bool fire) { log.push_back(fire ? "all on" : "all off"); });

    ScreenInterface::OnPointerDown.invoke(pointer());
    EXPECT_TRUE(v.rockets->Item(0)->enabled());
    EXPECT_TRUE(v.rockets->Item(1)->fireSpriteRenderer->gameObject().activeSelf());
    ScreenInterface::OnPointerUp.invoke(pointer());
    EXPECT_FALSE(v.rockets->Item(0)->enabled());
    EXPECT_FALSE(v.rockets->Item(1)->fireSpriteRenderer->gameObject().activeSelf());
    // Fixes the order as well as the number of calls: each rocket in slot order first, then the
    // event for all of them, both when firing and when stopping.
    EXPECT_EQ(log, (std::vector<std::string>{"rocket 0 on", "rocket 1 on", "all on", "rocket 0 off", "rocket 1 off",
                                             "all off"}));
}

TEST_F(ControllerTest, ARevivedVehicleGetsTheSameControlsOncePerPress) {
    Vehicle& first = makeVehicle({0.0f, 10.0f});
    drive(first);
    // Counted after the first vehicle is bound. Binding the second must replace those handlers; if
    // it added to them, one press would act twice.
    const std::size_t listeners = ScreenInterface::OnPointerDown.handlerCount();
    controller->rocketsFlipped = true;  // the old vehicle's rockets were turned
    Vehicle& second = makeVehicle({20.0f, 10.0f});
    drive(second);
    EXPECT_FALSE(controller->rocketsFlipped);  // the new rockets are not
    EXPECT_EQ(ScreenInterface::OnPointerDown.handlerCount(), listeners);
    EXPECT_EQ(controller->rightGasBtn->FixedOnHold.handlerCount(), 1u);

    int fired = 0;
    Subscription s = second.rockets->Item(0)->OnFire.subscribe([&fired](bool) { ++fired; });
    ScreenInterface::OnPointerDown.invoke(pointer());
    EXPECT_EQ(fired, 1);

    // With all wheels counted as landed, the button drives instead of turning the body, so the
    // set-point shows how many handlers ran.
    second.wheels.landedWheelsCount = second.wheels.count;
    controller->SetSpeed(0.0f);
    controller->rightGasBtn->FixedOnHold.invoke();
    EXPECT_FLOAT_EQ(controller->speed, 16.0f);  // 800 x 0.02, once
}

TEST_F(ControllerTest, AnEmptyFirstSlotLeavesTheThrustAndTheFiringToTheRocketsPresent) {
    Physics2D::setGravity({0.0f, 0.0f});
    Vehicle& v = makeVehicle({0.0f, 10.0f}, 0.0f, std::vector<bool>{false, true});
    drive(v);
    steps(1);
    Rocket& present = *v.rockets->Item(1);
    // Tilting the rocket against the body shows whose angle the thrust takes. One rocket of force
    // 70 at 30 degrees gives 1.4 x (-0.5, 0.866), about (-0.7, 1.21).
    present.transform().setLocalEulerZ(30.0f);
    ScreenInterface::OnPointerDown.invoke(pointer());
    EXPECT_TRUE(present.enabled());
    controller->FixedUpdate();
    const Vector2 expected = expectedThrust(30.0f, rocketRecord.linearForce);
    EXPECT_NEAR(v.rb->velocity().x, expected.x, 0.01f);
    EXPECT_NEAR(v.rb->velocity().y, expected.y, 0.01f);
    ScreenInterface::OnPointerUp.invoke(pointer());
    EXPECT_FALSE(present.enabled());
}

TEST_F(ControllerTest, RocketsFlipOncePerOverturnOnAPlanetAndTurnBackOnReleaseOrLanding) {
    struct Case {
        int groundLayer;
        bool flips;
    };
    int n = 0;
    for (const Case c : {Case{Layers::PLANET, true}, Case{Layers::DEFAULT, false}}) {
        SCOPED_TRACE(c.groundLayer);
        // The first floor is 60 wide and ends at x = 30, so the vehicle at 40 touches only its own
        // floor and meets only that floor's layer.
        const float x = 40.0f * static_cast<float>(n++);
        GameObject& ground = floor();
        ground.setLayer(c.groundLayer);
        ground.transform().setPosition({x, 0.0f});
        Vehicle& v = makeVehicle({x, 1.0f}, 180.0f);  // on its roof
        drive(v);
        // Long enough for the short fall onto the roof and the 0.3 s turn of the rockets.
        seconds(1.0f);
        ASSERT_FALSE(keeper->contacts.empty());
        ASSERT_TRUE(v.isOverturned);
        EXPECT_EQ(controller->rocketsFlipped, c.flips);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(v.rockets->Item(i)->transform().localEulerZ(), c.flips ? 179.0f : 0.0f, 0.01f);
        }
        // Off a planet the rockets never turned, so the rest has nothing to check for this case.
        if (!c.flips) continue;

        // Flipped, the thrust points away from the ground under the roof.
        ScreenInterface::OnPointerDown.invoke(pointer());
        controller->FixedUpdate();
        // The body at 180 degrees and the rockets at 179 add up to 359, so the thrust points
        // almost straight up: 140 x 0.02 = 2.8, less a tiny part for the last degree.
        EXPECT_GT(v.rb->velocity().y, 0.99f * 140.0f * 0.02f);
        controller->ResetForces();  // stays on its roof: no new overturn

        // A second overturn while flipped changes nothing.
        v.OnOverturnStarted.invoke(keeper->contacts.front());
        // A second flip would start a new turning movement on the rocket, so the absence of one
        // shows that the overturn was ignored.
        EXPECT_FALSE(Tweens::IsTweening(&v.rockets->Item(0)->transform()));

        ScreenInterface::OnPointerUp.invoke(pointer());
        // The flag clears at once on release, while the rockets need their 0.3 s to turn back;
        // hence the wait before the angle is read.
        EXPECT_FALSE(controller->rocketsFlipped);
        seconds(0.5f);
        EXPECT_NEAR(v.rockets->Item(0)->transform().localEulerZ(), 0.0f, 0.01f);
    }
}

TEST_F(ControllerTest, LandingTurnsTheRocketsBackOnlyForVehiclesMadeToDoSo) {
    int n = 0;
    for (const bool unflip : {true, false}) {
        SCOPED_TRACE(unflip);
        record.unflipRocketsOnLanding = unflip;  // read when the vehicle is bound
        const float x = 40.0f * static_cast<float>(n++);
        floor().transform().setPosition({x, 0.0f});
        Vehicle& v = makeVehicle({x, 1.0f}, 180.0f);
        drive(v);
        seconds(1.0f);
        ASSERT_TRUE(controller->rocketsFlipped);
        // Hands the vehicle's own recorded contact back as a landing, so the vehicle need not
        // really be set on its wheels.
        v.OnLanded.invoke(keeper->contacts.front());
        EXPECT_EQ(controller->rocketsFlipped, !unflip);
    }
}

TEST_F(ControllerTest, ATakeOffStartsAJumpBoostOnlyWhileTheJumpPowerUpRuns) {
    for (const bool jump : {false, true}) {
        SCOPED_TRACE(jump);
        const float x = jump ? 40.0f : 0.0f;
        floor().transform().setPosition({x, 0.0f});
        Vehicle& v = makeVehicle({x, 1.3f});
        drive(v);
        controller->isJumpForceBoosted = jump;
        int boosts = 0;
        // The event is class-wide and the handler writes to this round's counter, so the
        // subscription is made anew for each round beside that counter.
        Subscription s = VehicleController::OnJumpBoostAdded.subscribe([&boosts] { ++boosts; });
        seconds(1.0f);
        ASSERT_EQ(v.wheels.landedWheelsCount, 2);

        v.rb->setVelocity({0.0f, 8.0f});  // up and away
        // The wheels are bodies of their own; if only the vehicle body were thrown up, the joints
        // would pull it back towards the wheels.
        for (const Ref<Wheel>& w : v.wheels.wheels) w->wheelBody->setVelocity({0.0f, 8.0f});
        steps(3);
        ASSERT_EQ(v.wheels.landedWheelsCount, 0);
        EXPECT_EQ(boosts, jump ? 1 : 0);
        EXPECT_EQ(Tweens::IsTweening(&controller->gameObject()), jump);
        if (jump) {
            // A factor of 1 means no boost. It jumps above 2 at take-off and the movement on the
            // controller's object brings it back to 1 within the second.
            EXPECT_GT(controller->currentJumpBoost, 2.0f);
            seconds(1.0f);
            EXPECT_FLOAT_EQ(controller->currentJumpBoost, 1.0f);
        } else {
            EXPECT_FLOAT_EQ(controller->currentJumpBoost, 1.0f);
        }
    }
}

TEST_F(ControllerTest, UnhookingLetsLandedWheelsGoAndKeepsThemFromHookingForAMoment) {
    floor();
    Vehicle& v = makeVehicle();
    drive(v);
    seconds(1.0f);
    ASSERT_EQ(v.wheels.landedWheelsCount, 2);
    // makeVehicle leaves the hooks off and no autopilot runs here, so they are switched on by hand
    // to give the unhooking something to undo.
    for (const Ref<Wheel>& w : v.wheels.wheels) w->distanceJoint->setEnabled(true);

    ScreenInterface::OnPointerDown.invoke(pointer());  // firing unhooks
    for (const Ref<Wheel>& w : v.wheels.wheels) {
        EXPECT_FALSE(w->distanceJoint->enabled());
        EXPECT_FALSE(w->canHook);
    }
    ScreenInterface::OnPointerUp.invoke(pointer());
    // Fourteen steps are 0.28 s and two more make 0.32 s, so the time without hooking must end
    // between those two.
    steps(14);  // 0.28 s of game time
    EXPECT_FALSE(v.wheels[0].canHook);
    steps(2);
    EXPECT_TRUE(v.wheels[0].canHook);
    EXPECT_TRUE(v.wheels[1].canHook);

    // With no wheel down there is nothing to let go.
    v.wheels.landedWheelsCount = 0;
    // The hooks are on again but no wheel counts as landed, so UnhookWheels must leave both the
    // hooks and canHook as they are.
    for (const Ref<Wheel>& w : v.wheels.wheels) w->distanceJoint->setEnabled(true);
    controller->UnhookWheels();
    for (const Ref<Wheel>& w : v.wheels.wheels) {
        EXPECT_TRUE(w->distanceJoint->enabled());
        EXPECT_TRUE(w->canHook);
    }
}

TEST_F(ControllerTest, ResetForcesStopsTheBodyDead) {
    Physics2D::setGravity({0.0f, 0.0f});
    Vehicle& v = makeVehicle({0.0f, 10.0f});
    drive(v);
    v.rb->setVelocity({3.0f, -7.0f});
    v.rb->setAngularVelocity(90.0f);
    // Both values are read straight after the call, so the stop must come from the call itself and
    // not from drag over later steps.
    controller->ResetForces();
    EXPECT_EQ(v.rb->velocity(), Vector2(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(v.rb->angularVelocity(), 0.0f);
}

TEST_F(ControllerTest, PositionsAreSampledTenTimesASecondOfRealTimeOnlyWhileTheGameRuns) {
    Physics2D::setGravity({0.0f, 0.0f});
    Vehicle& v = makeVehicle({0.0f, 10.0f});
    drive(v);
    try {
        (void)controller->LastVehiclePosition();
        // Reached only if no exception came, so the empty history has to be refused rather than
        // answered with some default position.
        ADD_FAILURE() << "read an empty history";
    } catch (const InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "Cannot access an empty buffer.");
    }

    std::vector<float> sampledAt;
    std::vector<Vector3> sampled;
    Subscription s = VehicleController::OnVehiclePositionUpdate.subscribe([&](Vector3 p) {
        sampledAt.push_back(Time::realtimeSinceStartup());
        sampled.push_back(p);
    });
    for (int frame = 0; frame < 150; ++frame) {
        // The x position is the frame number, so each sample tells which frame it was taken in and
        // no two are alike.
        v.transform().setPosition({static_cast<float>(frame), 10.0f});
        engine.tick();
    }
    ASSERT_GE(sampled.size(), 20u);
    EXPECT_LE(sampled.size(), 25u);  // 2.5 s at one sample per 0.1 s or more
    // Samples can fall only on frames, so gaps may be longer than 0.1 s but not shorter; the small
    // allowance covers rounding.
    for (std::size_t i = 1; i < sampledAt.size(); ++i) EXPECT_GE(sampledAt[i] - sampledAt[i - 1], 0.1f - 1e-4f);
    // The oldest of the last ten samples, about a second back.
    const Vector3 tenBack = sampled[sampled.size() - 10];
    // With 24 samples this is the one at index 14: the history gives back the oldest of the ten it
    // keeps, not the newest.
    EXPECT_EQ(controller->LastVehiclePosition(), Vector2(tenBack.x, tenBack.y));

    const Vector2 known = controller->LastVehiclePosition();
    const std::size_t count = sampled.size();
    for (const GameStatus status : {GameStatus::Paused, GameStatus::GameOver}) {
        LevelManager::status = status;
        for (int frame = 0; frame < 30; ++frame) {
            // A place far from every earlier sample, so one wrongly taken while paused or after
            // the game would show up in the history.
            v.transform().setPosition({-50.0f, 0.0f});
            engine.tick();
        }
        EXPECT_EQ(sampled.size(), count);
        EXPECT_EQ(controller->LastVehiclePosition(), known);
    }
}

// The level scene's driving pieces written as content, by their registered names.
const char* const DRIVING = R"({
  "name": "Driving",
  "components": [ {"type": "VehicleController", "fields": {"leftGasBtn": "Left", "rightGasBtn": "Right"}} ],
  "children": [
    { "name": "Left", "components": [ {"type": "ButtonEx"} ] },
    { "name": "Right", "components": [ {"type": "ButtonEx"} ] },
    { "name": "Gas", "components": [ {"type": "GasTank", "fields": {"progressBar": "Gas/Bar", "automatic": false, "isPlaying": true}} ],
      "children": [ { "name": "Bar", "components": [ {"type": "UIImage"} ] } ] },
    { "name": "Camera", "components": [ {"type": "Glow"}, {"type": "GlowManager", "fields": {"glow": "Camera", "glowTime": 0.8, "glowEase": "OutBack"}} ] }
  ]
})";

// Uses its own engine instead of the fixture, so every object here comes from the JSON text alone.
TEST(ControllerTemplateTest, TheControlsTheGasMeterAndTheGlowFaderReadFromContent) {
    Engine engine;
    TemplateLibrary templates;
    GameObject* root = Instantiate(templates.loadText(DRIVING, "templates/driving.json", "driving"));
    ASSERT_NE(root, nullptr);
    auto* controller = root->GetComponent<VehicleController>();
    ASSERT_NE(controller, nullptr);
    // The field holds only the child's name; loading must turn it into the ButtonEx component on
    // that child.
    EXPECT_EQ(controller->leftGasBtn.get(), root->transform().Find("Left")->gameObject().GetComponent<ButtonEx>());
    EXPECT_EQ(controller->rightGasBtn.get(), root->transform().Find("Right")->gameObject().GetComponent<ButtonEx>());

    GameObject& gas = root->transform().Find("Gas")->gameObject();
    auto* tank = gas.GetComponent<GasTank>();
    ASSERT_NE(tank, nullptr);
    // The path Gas/Bar is written from the template's root, although the field belongs to the Gas
    // object itself.
    EXPECT_EQ(tank->progressBar.get(), root->transform().Find("Gas/Bar")->gameObject().GetComponent<UIImage>());
    EXPECT_FALSE(tank->automatic);
    EXPECT_TRUE(tank->isPlaying);

    auto* fader = root->transform().Find("Camera")->gameObject().GetComponent<GlowManager>();
    ASSERT_NE(fader, nullptr);
    // Instantiating the template is enough to make the fader the shared instance; nothing in the
    // test registers it.
    EXPECT_EQ(GlowManager::Instance(), fader);
    EXPECT_EQ(fader->glow.get(), fader->GetComponent<Glow>());
    EXPECT_FLOAT_EQ(fader->glowTime, 0.8f);
    EXPECT_EQ(fader->glowEase, Ease::OutBack);
}

}  // namespace
}  // namespace gr::test
