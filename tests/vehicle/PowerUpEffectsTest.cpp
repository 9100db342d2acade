// Power-ups on the vehicle: the boost flags, the stack of glow colours and
// the body's glow through the glow fader (glowTime 0.5 s, linear), reached
// through the real pick-up and meter-expiry events.
#include <vector>

#include "platform/tween/Tweens.h"
#include "vehicle/ControllerFixture.h"
#include "vehicle/Timer.h"

namespace gr::test {
namespace {

// Full-strength channels let the tests compare glow colours with exact equality. The four differ
// from one another and from black, so the colour read off the body tells which entry of the stack
// the glow has reached.
constexpr Color GREEN{0.0f, 1.0f, 0.0f, 1.0f};
constexpr Color BLUE{0.0f, 0.0f, 1.0f, 1.0f};
constexpr Color YELLOW{1.0f, 1.0f, 0.0f, 1.0f};
constexpr Color RED{1.0f, 0.0f, 0.0f, 1.0f};

class PowerUpEffectsTest : public ControllerTest {
protected:
    // Gravity is turned off so the vehicle stays put through waits of several seconds. The
    // controller's first frame has to pass before the body's material is fetched, and that one
    // material is then read for the rest of the test. The durations of 0.1 s matter only to a
    // meter that really plays.
    PowerUpEffectsTest() {
        setUp(speedUp, PowerUpType::Speed, GREEN);
        setUp(rocketsUp, PowerUpType::Rockets, BLUE);
        setUp(gas, PowerUpType::Gas, YELLOW);
        setUp(jump, PowerUpType::Jump, RED);
        Physics2D::setGravity({0.0f, 0.0f});
        vehicle = &makeVehicle({0.0f, 10.0f});
        drive(*vehicle);
        steps(1);  // the controller's first frame
        body = GlowManager::MaterialOf(*vehicle->spriteRenderer);
    }
    static void setUp(PowerUpProperties& p, PowerUpType type, Color color) {
        p.type = type;
        p.color = color;
        p.duration = 0.1f;
    }
    // Reads the emission colour as it stands now, so a call made in mid-fade returns a blend. The
    // tests wait out the fade first.
    Color glowColor() const { return body->GetColor(GlowManager::EMISSION_COLOR_KEY); }
    // Raises the static event with the record itself, so no collectable object or collision is
    // needed. The controller reacts as a subscriber, which is why a disabled one misses the call.
    static void pickUp(const CollectableProperties* p) { Collectable::OnCollectablePickUp.invoke(p); }
    // A playing meter of the record, left to run out.
    Timer& meter(const PowerUpProperties& p) {
        // The timer keeps a pointer to the record, not a copy, so pass a record that lives as long
        // as the meter: the fixture's members do.
        Timer* t = GameObject::Create("Meter")->AddComponent<Timer>();
        t->properties = &p;
        t->Play();
        return *t;
    }

    PowerUpProperties speedUp, rocketsUp, gas, jump;
    Vehicle* vehicle = nullptr;
    std::shared_ptr<Material> body;
};

TEST_F(PowerUpEffectsTest, WhenOnePowerUpOfTwoRunsOutTheOtherKeepsItsBoostAndItsColour) {
    struct Case {
        const char* expiring;
        bool speedAfter;
        bool rocketsAfter;
        Color glowAfter;
    };
    // Both passes use the same vehicle. A pass therefore has to end with both flags down and the
    // body black, or the next one would start from the wrong glow.
    for (const Case c : {Case{"speed", false, true, BLUE}, Case{"rockets", true, false, GREEN}}) {
        SCOPED_TRACE(c.expiring);
        controller->LastingColors = {Color::black()};
        pickUp(&speedUp);
        EXPECT_TRUE(controller->isSpeedBoosted);
        EXPECT_FLOAT_EQ(controller->MaxSpeed(), record.boostedMaxSpeed);
        // 0.6 s covers the 0.5 s fade with a little to spare, so the body shows the exact target
        // colour and not a blend.
        seconds(0.6f);
        EXPECT_EQ(glowColor(), GREEN);
        pickUp(&rocketsUp);
        EXPECT_TRUE(controller->areRocketsBoosted);
        seconds(0.6f);
        EXPECT_EQ(glowColor(), BLUE);
        EXPECT_EQ(controller->LastingColors, (std::vector<Color>{Color::black(), GREEN, BLUE}));

        // The conversion to std::string makes this a comparison of text; two const char pointers
        // would be compared by address.
        meter(std::string(c.expiring) == "speed" ? speedUp : rocketsUp);
        seconds(0.2f);  // the meter runs out
        EXPECT_EQ(controller->isSpeedBoosted, c.speedAfter);
        EXPECT_EQ(controller->areRocketsBoosted, c.rocketsAfter);
        // An ending meter removes its own colour wherever it lies. Speed takes GREEN from under
        // BLUE, leaving black and BLUE with the glow unchanged; rockets take BLUE off the top, and
        // the body fades back to GREEN.
        EXPECT_EQ(controller->LastingColors, (std::vector<Color>{Color::black(), c.glowAfter}));
        seconds(0.6f);
        EXPECT_EQ(glowColor(), c.glowAfter);

        // Ends the power-up that is still running: if speed survived the first expiry its record
        // is sent, otherwise the rockets' one. Only black is then left to glow.
        Timer::OnPowerUpExpired.invoke(c.speedAfter ? &speedUp : &rocketsUp);
        EXPECT_FALSE(controller->isSpeedBoosted);
        EXPECT_FALSE(controller->areRocketsBoosted);
        seconds(0.6f);
        EXPECT_EQ(glowColor(), Color::black());
    }
}

TEST_F(PowerUpEffectsTest, GasFlashesItsColourAndFadesBackToTheGlowOfThePowerUpsStillRunning) {
    struct Case {
        bool speedRunning;
        Color back;
    };
    // The first pass has nothing under the flash but black; the second has a running speed boost,
    // so the fade back must stop at GREEN and not go on to black.
    for (const Case c : {Case{false, Color::black()}, Case{true, GREEN}}) {
        SCOPED_TRACE(c.speedRunning);
        controller->LastingColors = {Color::black()};
        if (c.speedRunning) {
            pickUp(&speedUp);
            seconds(0.6f);
        }
        pickUp(&gas);
        EXPECT_EQ(controller->isSpeedBoosted, c.speedRunning);  // gas sets no flag
        EXPECT_FALSE(controller->areRocketsBoosted);
        EXPECT_FALSE(controller->isJumpForceBoosted);
        EXPECT_EQ(controller->LastingColors.back(), YELLOW);
        seconds(0.5f);
        EXPECT_EQ(glowColor(), YELLOW);
        // Yellow leaves the stack once its fade in is over, between 0.5 s and 0.6 s after the
        // pick-up. The fade back takes another 0.5 s, so by 1.1 s the body has the colour
        // underneath.
        seconds(0.1f);
        EXPECT_EQ(controller->LastingColors.back(), c.back);
        seconds(0.5f);
        EXPECT_EQ(glowColor(), c.back);
        if (c.speedRunning) Timer::OnPowerUpExpired.invoke(&speedUp);
        seconds(0.6f);
    }
}

TEST_F(PowerUpEffectsTest, CoinsDiamondsAndOtherRecordsChangeNothing) {
    CoinProperties coin;
    ScriptableDiamond diamond;
    PowerUpProperties time;
    time.type = PowerUpType::Time;
    time.color = RED;
    // The null entry checks that the listener copes with an event that carries no record at all.
    const std::vector<const CollectableProperties*> others{&coin, &diamond, nullptr};
    for (const CollectableProperties* p : others) {
        pickUp(p);
        EXPECT_EQ(controller->LastingColors, std::vector<Color>{Color::black()});
        // The colour alone would not show a fade from black to black, so the test also asks
        // whether any tween was started on the glow object.
        EXPECT_FALSE(Tweens::IsTweening(&glow->gameObject()));
    }
    pickUp(&time);  // a Time power-up stacks its colour and does nothing more
    EXPECT_EQ(controller->LastingColors, (std::vector<Color>{Color::black(), RED}));
    EXPECT_FALSE(Tweens::IsTweening(&glow->gameObject()));
    EXPECT_FALSE(controller->isSpeedBoosted || controller->areRocketsBoosted || controller->isJumpForceBoosted);
}

TEST_F(PowerUpEffectsTest, TheJumpPowerUpBoostsTakeOffsUntilItsMeterEnds) {
    pickUp(&jump);
    EXPECT_TRUE(controller->isJumpForceBoosted);
    seconds(0.6f);
    EXPECT_EQ(glowColor(), RED);
    Timer::OnPowerUpExpired.invoke(&jump);
    EXPECT_FALSE(controller->isJumpForceBoosted);
    EXPECT_EQ(controller->LastingColors, std::vector<Color>{Color::black()});
}

TEST_F(PowerUpEffectsTest, TheEndOfAMeterWhoseColourIsNotStackedOnlyFadesToTheTop) {
    PowerUpProperties health;  // the health meter's record
    health.type = PowerUpType::Gas;
    health.color = {0.2f, 0.9f, 0.2f, 1.0f};
    pickUp(&speedUp);
    seconds(0.6f);
    // The body already glows GREEN here, so a fade to GREEN could not be told from no fade.
    // Painting it RED by hand makes the return visible.
    GlowManager::SetEmissionColor(*body, RED);
    Timer::OnPowerUpExpired.invoke(&health);
    EXPECT_TRUE(controller->isSpeedBoosted);
    EXPECT_EQ(controller->LastingColors, (std::vector<Color>{Color::black(), GREEN}));
    seconds(0.6f);
    EXPECT_EQ(glowColor(), GREEN);

    // A meter coloured black takes the bottom of the stack; the body still
    // has black to go back to.
    PowerUpProperties dark;
    dark.type = PowerUpType::Shield;
    dark.color = Color::black();
    // Black is removed from the bottom, leaving GREEN alone; the speed expiry then empties the
    // stack. With no top to read, the fade still has to end at black.
    Timer::OnPowerUpExpired.invoke(&dark);
    Timer::OnPowerUpExpired.invoke(&speedUp);
    EXPECT_TRUE(controller->LastingColors.empty());
    seconds(0.6f);
    EXPECT_EQ(glowColor(), Color::black());
}

// Listening follows the enabled state in both directions. The last check expects the boost to stay
// on, because the expiry was raised while the controller was disabled and nothing else clears the
// flag.
TEST_F(PowerUpEffectsTest, ADisabledControllerHearsNoPickUpsAndNoExpiries) {
    controller->setEnabled(false);
    pickUp(&speedUp);
    EXPECT_FALSE(controller->isSpeedBoosted);
    controller->setEnabled(true);
    pickUp(&speedUp);
    controller->setEnabled(false);
    Timer::OnPowerUpExpired.invoke(&speedUp);
    EXPECT_TRUE(controller->isSpeedBoosted);
}

}  // namespace
}  // namespace gr::test
