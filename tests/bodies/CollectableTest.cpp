/*
 * Takes coins, diamonds and power-ups through being touched, drawn in, picked up and removed, and
 * checks which events they raise and in what order. Subscriptions made in the fixture turn events
 * into lines of one log, so a test compares the whole sequence at once. Some tests let a physics
 * step find the overlapping circles; others call OnTriggerEnter2D themselves to choose the exact
 * touch and moment. Objects that should disappear are watched through a Ref taken beforehand,
 * since a plain reference must not be used once they are gone.
 */
#include <gtest/gtest.h>

#include "bodies/BodiesTestSupport.h"
#include "bodies/Coin.h"
#include "bodies/Diamond.h"
#include "bodies/PowerUp.h"
#include "effects/GlowManager.h"
#include "platform/engine/Time.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/tween/Tweens.h"

namespace gr::test {
namespace {

class CollectableTest : public BodiesTest {
protected:
    // Both events are static, so the log hears every pick-up in the test, whichever object raised
    // it.
    CollectableTest() {
        coinRecord.name = "coin";
        coinRecord.worth = 5;
        diamondRecord.name = "diamond";
        diamondRecord.disappearAnimationTime = 0.2f;
        powerUpRecord.name = "powerup-shield";
        powerUpRecord.type = PowerUpType::Shield;
        subs += Collectable::OnCollectablePickUp.subscribe(
            [this](const CollectableProperties* p) { log.push_back("OnCollectablePickUp " + p->name); });
        subs += Coin::OnCoinsEarned.subscribe(
            [this](std::int32_t worth) { log.push_back("OnCoinsEarned " + std::to_string(worth)); });
    }

    // A pick-up as the level lays one: a picture and a trigger circle.
    template <typename T>
    T& pickUp(Vector2 at, const CollectableProperties& record, int layer = Layers::COLLECTABLE) {
        GameObject& go = object(record.name, at, layer);
        auto* picture = go.AddComponent<SpriteRenderer>();
        auto* trigger = go.AddComponent<CircleCollider2D>();
        trigger->setIsTrigger(true);
        trigger->setRadius(0.5f);
        T* c = go.AddComponent<T>();
        // The pick-up points at the fixture's record instead of holding a copy, so a record
        // changed later is changed for the pick-ups already made.
        c->properties = &record;
        c->collider = trigger;
        // if constexpr drops this assignment for the other types, which therefore need no
        // spriteRenderer member.
        if constexpr (std::is_same_v<T, Diamond>) c->spriteRenderer = picture;
        return *c;
    }

    CoinProperties coinRecord;
    ScriptableDiamond diamondRecord;
    PowerUpProperties powerUpRecord;
    Events log;
    Subscriptions subs;
};

TEST_F(CollectableTest, ACoinTouchedByTwoPartsInOneStepPaysOnceAfterItsPickUpEvent) {
    Coin& coin = pickUp<Coin>({0, 0}, coinRecord);
    const Ref<GameObject> coinObject(coin.gameObject());
    vehicle({0, 0}, {"Body", "Wheel"});
    steps(1);

    EXPECT_EQ(log, (Events{"OnCollectablePickUp coin", "OnCoinsEarned 5"}));
    EXPECT_TRUE(coin.isCollected());
    EXPECT_FALSE(coin.collider->enabled());
    // It rises and fades, then it is gone.
    run(0.6f);
    EXPECT_FALSE(coinObject);
    EXPECT_EQ(log.size(), 2u);
}

// Each row spoils one condition of a valid touch and keeps the other two, so a failure points at
// the condition that was not checked.
struct IgnoredTouch {
    const char* name;
    bool collectSwitch;
    bool triggerPart;
    int layer;
};

TEST_F(CollectableTest, TouchesThatPickNothingUp) {
    const IgnoredTouch cases[] = {
        {"the level has ended", false, false, Layers::VEHICLE},
        {"a trigger of the vehicle", true, true, Layers::VEHICLE},
        {"a part off the vehicle layer", true, false, Layers::ENEMY},
    };
    float x = 0;
    for (const IgnoredTouch& c : cases) {
        SCOPED_TRACE(c.name);
        Collectable::collect = c.collectSwitch;
        for (Collectable* item : std::initializer_list<Collectable*>{&pickUp<Coin>({x, 0}, coinRecord),
                                                                     &pickUp<Diamond>({x, 0}, diamondRecord),
                                                                     &pickUp<PowerUp>({x, 0}, powerUpRecord)}) {
            GameObject& car = vehicle({x, 0}, {"Part"}, c.layer);
            part(car).setIsTrigger(c.triggerPart);
            // Called by hand, with no step taken, so only this touch can change the item. For the
            // coin a vehicle trigger may start its flight, but that neither collects it nor
            // disables its circle.
            item->OnTriggerEnter2D(part(car));
            EXPECT_FALSE(item->isCollected());
            EXPECT_TRUE(item->collider->enabled());
        }
        EXPECT_TRUE(log.empty());
        x += 10;
    }
}

TEST_F(CollectableTest, TheVehicleSensorDrawsACoinInOnceAndASolidPartPicksItUp) {
    Coin& coin = pickUp<Coin>({0, 0}, coinRecord);
    GameObject& car = vehicle({3, 0}, {"Sensor", "Body"});
    part(car, 0).setIsTrigger(true);
    part(car, 1).transform().setLocalPosition({5, 0, 0});  // out of reach for now

    coin.OnTriggerEnter2D(part(car, 0));
    coin.OnTriggerEnter2D(part(car, 0));
    EXPECT_TRUE(log.empty());
    // One flight: killing the coin's tweens finds exactly one.
    EXPECT_EQ(Tweens::Kill(&coin.transform()), 1);

    // Killing the flight does not use up the coin: the next touch starts a new one. The extra 0.05
    // s lets it finish, and it ends at x = 3, where the vehicle stands.
    coin.OnTriggerEnter2D(part(car, 0));
    run(Coin::DRAW_IN_TIME + 0.05f);
    EXPECT_NEAR(coin.transform().position().x, 3.0f, 1e-3f);
    coin.OnTriggerEnter2D(part(car, 1));
    EXPECT_EQ(log, (Events{"OnCollectablePickUp coin", "OnCoinsEarned 5"}));
}

// With an animation time of 0.2 s the diamond is still there after 0.3 s and gone after 0.65 s, on
// either side of the 0.6 s it takes.
TEST_F(CollectableTest, ADiamondRaisesOnTriggeredFirstAndIsPickedUpOnceThenGoesAfterThreeAnimationTimes) {
    Diamond& diamond = pickUp<Diamond>({0, 0}, diamondRecord, Layers::DIAMOND);
    subs += diamond.OnTriggered.subscribe([this] { log.push_back("OnTriggered"); });
    const Ref<GameObject> diamondObject(diamond.gameObject());
    vehicle({0, 0}, {"Body", "Wheel"});
    steps(1);
    EXPECT_EQ(log, (Events{"OnTriggered", "OnCollectablePickUp diamond"}));
    EXPECT_TRUE(diamond.triggered);

    const float t = diamondRecord.disappearAnimationTime;
    run(t * 1.5f);
    EXPECT_TRUE(diamondObject);
    EXPECT_GT(diamond.transform().localScale().x, 0.1f);  // grown back for the shine
    run(t * 1.5f + 0.05f);
    EXPECT_FALSE(diamondObject);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(CollectableTest, APowerUpRisesAndFadesOverThePickUpTimeThenIsGone) {
    PowerUp& item = pickUp<PowerUp>({0, 2}, powerUpRecord);
    const Ref<GameObject> itemObject(item.gameObject());
    GameObject& car = vehicle({0, 2});
    item.OnTriggerEnter2D(part(car));
    EXPECT_EQ(log, (Events{"OnCollectablePickUp powerup-shield"}));

    run(0.25f);  // half the default pick-up time of 0.5 s, default rise 1
    EXPECT_GT(item.transform().position().y, 2.2f);
    EXPECT_LT(item.GetComponent<SpriteRenderer>()->color.a, 0.9f);
    run(0.3f);
    EXPECT_FALSE(itemObject);
}

TEST_F(CollectableTest, AnIdleDiamondGlowsThroughItsColoursOnRealTimeAndWrapsToTheFirst) {
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    const struct {
        const char* name;
        std::vector<Color> colors;
        std::vector<int> indices;  // nextColor after each change
        Color shownAfterLast;
    } cases[] = {
        {"three colours: the first change goes to the second", {red, green, blue}, {1, 2, 0, 1}, green},
        {"one colour: always that one", {red}, {0, 0, 0}, red},
    };
    GlowManager* glow = object("Glow").AddComponent<GlowManager>();
    glow->glowTime = 0.1f;
    float x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        diamondRecord.glowColors = c.colors;
        Diamond& diamond = pickUp<Diamond>({x, 0}, diamondRecord, Layers::DIAMOND);
        diamond.glowDuration = 0.5f;
        // Due now, so the first step changes the colour; each run of 0.5 s then reaches the next
        // change. With three colours the index goes from 0 to 1, 2, back to 0, then 1, which is
        // why green shows last.
        diamond.nextGlow = Time::realtimeSinceStartup();
        for (int expected : c.indices) {
            steps(1);
            EXPECT_EQ(diamond.nextColor, expected);
            run(0.5f);
        }
        EXPECT_EQ(diamond.spriteRenderer->material().GetColor(Material::EMISSION_COLOR), c.shownAfterLast);
        // Picked up, it stops glowing.
        diamond.triggered = true;
        const int last = diamond.nextColor;
        run(1.5f);
        EXPECT_EQ(diamond.nextColor, last);
        x += 10;
    }
}

// No pick-up is in the scene: the static call raises the event from the record alone, so listeners
// cannot count on an object behind it.
TEST_F(CollectableTest, AGrantedPowerUpAnnouncesItselfAsAPickUpWould) {
    Collectable::InvokeOnCollectablePickUp(&powerUpRecord);
    EXPECT_EQ(log, (Events{"OnCollectablePickUp powerup-shield"}));
}

}  // namespace
}  // namespace gr::test
