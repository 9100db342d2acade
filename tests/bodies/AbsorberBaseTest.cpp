/*
 * Checks which contacts an absorber accepts and in what order it reports them. A small absorber
 * that finishes at once writes into the same log as the event listeners, so one list shows the
 * whole sequence. Most tests call OnTriggerEnter2D directly on a part built by vehiclePart(), and
 * one lets the physics bring the vehicle in. An accepted contact latches the absorber, so a test
 * that needs another must clear triggered itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bodies/AbsorberBase.h"
#include "hazards/HazardTestSupport.h"

namespace gr::test {
namespace {

using Events = std::vector<std::string>;

// An absorber that swallows at once and writes down what happens.
class RecordingAbsorber : public AbsorberBase {
public:
    // Belongs to the fixture and must be set before the first Absorb, which writes through it
    // unchecked.
    Events* log = nullptr;
    void Absorb(GameObject& target) override {
        log->push_back("Absorb " + target.name());
        // Reports the end within the same call, so tests see OnAbsorbed without running any steps.
        InvokeOnAbsorbed(target);
    }
};

class AbsorberBaseTest : public HazardTest {
protected:
    AbsorberBaseTest() {
        GameObject& go = object("Absorber", {}, Layers::PORTAL);
        go.AddComponent<CircleCollider2D>()->setIsTrigger(true);
        absorber = go.AddComponent<RecordingAbsorber>();
        absorber->log = &log;
        subs += absorber->OnEnter.subscribe([this](GameObject* g) { log.push_back("OnEnter " + g->name()); });
        subs += AbsorberBase::OnEnterAny.subscribe([this](GameObject* g) { log.push_back("OnEnterAny " + g->name()); });
        subs += absorber->OnAbsorbed.subscribe([this](GameObject* g) { log.push_back("OnAbsorbed " + g->name()); });
    }

    // A vehicle root with one part (the part carries the collider).
    Collider2D& vehiclePart(const std::string& part = "Wheel", int layer = Layers::VEHICLE, Vector2 at = {5, 5}) {
        GameObject& root = object("Vehicle", at, layer);
        // The body sits on the root and the collider on the child. The two names in the log thus
        // tell the levels apart: entry events name the part, "Wheel", and Absorb names the root,
        // "Vehicle".
        root.AddComponent<Rigidbody2D>();
        GameObject& child = root.CreateChild(part);
        child.setLayer(layer);
        return *child.AddComponent<CircleCollider2D>();
    }

    // Declared before the subscriptions, so it is destroyed after them and outlives the listeners
    // that write to it.
    Events log;
    RecordingAbsorber* absorber = nullptr;
    Subscriptions subs;
};

TEST_F(AbsorberBaseTest, EntryEventsComeBeforeTheAbsorbAndTheLatchHoldsAfterwards) {
    Collider2D& wheel = vehiclePart();
    absorber->OnTriggerEnter2D(wheel);
    EXPECT_EQ(log, (Events{"OnEnter Wheel", "OnEnterAny Wheel", "Absorb Vehicle", "OnAbsorbed Vehicle"}));
    EXPECT_TRUE(absorber->triggered);

    log.clear();
    // A part of a second, new vehicle: the latch holds against everything, not just against the
    // vehicle already taken.
    absorber->OnTriggerEnter2D(vehiclePart("Body"));
    EXPECT_TRUE(log.empty());
}

struct RefusalCase {
    const char* name;
    // False stands for a raised shield; ignoreAbsorb lets an absorber take the vehicle all the
    // same.
    bool absorbSwitch;
    bool ignoreAbsorb;
    bool levelEnded;
    bool triggerCollider;
    bool alreadyTriggered;
    int layer;
    bool accepted;
};

TEST_F(AbsorberBaseTest, RefusesWhatItMustAndLeavesNoTrace) {
    const RefusalCase cases[] = {
        {"plain vehicle contact", true, false, false, false, false, Layers::VEHICLE, true},
        {"shield up", false, false, false, false, false, Layers::VEHICLE, false},
        {"shield up, portal ignores it", false, true, false, false, false, Layers::VEHICLE, true},
        {"level has ended", true, false, true, false, false, Layers::VEHICLE, false},
        {"level has ended, ignoring the switch", true, true, true, false, false, Layers::VEHICLE, false},
        {"the vehicle's trigger (coin sensor)", true, false, false, true, false, Layers::VEHICLE, false},
        {"already triggered", true, false, false, false, true, Layers::VEHICLE, false},
        {"not on the vehicle layer", true, false, false, false, false, Layers::ENEMY, false},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        AbsorberBase::absorb = c.absorbSwitch;
        absorber->ignoreAbsorb = c.ignoreAbsorb;
        // All cases share one absorber, so the latch has to be set each time. Otherwise the first
        // accepted case would make the later ones fail.
        absorber->triggered = c.alreadyTriggered;
        const bool ended = c.levelEnded;
        // Captures a copy, since the hook stays installed after this round's variables are gone.
        LevelHooks::levelHasEnded = [ended] { return ended; };
        Collider2D& part = vehiclePart("Part", c.layer);
        part.setIsTrigger(c.triggerCollider);

        absorber->OnTriggerEnter2D(part);

        EXPECT_EQ(!log.empty(), c.accepted);
        // A refusal must leave the latch as it found it: still false after a raised shield, still
        // true if it was set before.
        EXPECT_EQ(absorber->triggered, c.accepted || c.alreadyTriggered);
    }
}

TEST_F(AbsorberBaseTest, TheVehicleLayerComesFromTheLevel) {
    LevelHooks::vehicleLayer = [] { return 20; };
    absorber->OnTriggerEnter2D(vehiclePart("Part", Layers::VEHICLE));
    EXPECT_TRUE(log.empty());
    // The same absorber can accept now because the refusal above did not latch it.
    absorber->OnTriggerEnter2D(vehiclePart("Part", 20));
    EXPECT_FALSE(log.empty());
}

TEST_F(AbsorberBaseTest, AVehicleDrivingIntoTheTriggerIsSwallowedOnce) {
    Collider2D& wheel = vehiclePart("Wheel", Layers::VEHICLE, {-3, 0});
    wheel.attachedRigidbody()->setVelocity({10, 0});
    // Enough steps for the vehicle to reach the trigger from three units away. The log must hold
    // one set of events, however long the contact lasts.
    steps(30);
    EXPECT_EQ(log, (Events{"OnEnter Wheel", "OnEnterAny Wheel", "Absorb Vehicle", "OnAbsorbed Vehicle"}));
}

TEST_F(AbsorberBaseTest, ALooseWheelPutBackUnderItsVehicleByAnEntryListenerTakesTheWholeVehicleIn) {
    // In play the wheels move on their own; the level's entry listener puts
    // them back under the body before anything is swallowed.
    GameObject& body = object("Vehicle", {5, 5}, Layers::VEHICLE);
    body.AddComponent<Rigidbody2D>();
    // A root object of its own, so without the listener below the absorber would find no vehicle
    // above the wheel.
    GameObject& wheel = object("Wheel", {5, 4}, Layers::VEHICLE);
    Collider2D& tyre = *wheel.AddComponent<CircleCollider2D>();
    // Works because the vehicle's root is looked up after the entry events. If it were looked up
    // before them, Absorb would be given "Wheel" instead of "Vehicle".
    Subscription merge = absorber->OnEnter.subscribe([&](GameObject*) { wheel.transform().SetParent(&body.transform()); });

    absorber->OnTriggerEnter2D(tyre);
    EXPECT_EQ(log, (Events{"OnEnter Wheel", "OnEnterAny Wheel", "Absorb Vehicle", "OnAbsorbed Vehicle"}));
}

}  // namespace
}  // namespace gr::test
