/*
 * Sends vehicles into an end portal and out of a start portal, running the engine part of the way
 * and then past each duration, to catch events that come too early as well as ones that do not
 * come. Handlers record each event with its game time. Entry names the part that touched the
 * portal, while absorption and emission name the vehicle's root.
 */
#include <gtest/gtest.h>

#include <memory>

#include "bodies/BodiesTestSupport.h"
#include "bodies/Portal.h"
#include "platform/engine/Time.h"

namespace gr::test {
namespace {

class PortalTest : public BodiesTest {
protected:
    PortalTest() {
        settings.absorbtionTime = 0.4f;
        settings.emissionTime = 0.6f;
        settings.portalDisappearTime = 0.3f;
    }

    // A portal as the level makes one; the end portal gets its trigger.
    Portal& portal(Vector2 at, bool endPortal) {
        GameObject& go = object(endPortal ? "End Portal" : "Start Portal", at, Layers::PORTAL);
        go.transform().setLocalScale({2, 2, 1});
        auto* p = go.AddComponent<Portal>();
        p->settings = &settings;
        if (endPortal) {
            auto* trigger = go.AddComponent<CircleCollider2D>();
            trigger->setIsTrigger(true);
            trigger->setRadius(0.5f);
        }
        // Comes after the scale, settings and trigger are in place: the scale of (2, 2, 1) is the
        // one Appear grows back to.
        p->Initialise();
        return *p;
    }

    // OnEnterAny is shared by all absorbers, so after a call for a second portal each entry would
    // be logged twice; the test that does this expects no entry at all.
    void logEvents(Portal& p) {
        subs += p.OnEnter.subscribe([this](GameObject* g) { note("OnEnter " + g->name()); });
        subs += AbsorberBase::OnEnterAny.subscribe([this](GameObject* g) { note("OnEnterAny " + g->name()); });
        subs += p.OnAbsorbed.subscribe([this](GameObject* g) { note("OnAbsorbed " + g->name()); });
        subs += p.OnEmitted.subscribe([this](GameObject* g) { note("OnEmitted " + g->name()); });
    }
    // The two lists run in step, so times[2] belongs to log[2]. A test that clears only the log
    // loses that match.
    void note(const std::string& what) {
        log.push_back(what);
        times.push_back(Time::time());
    }

    PortalSettings settings;
    Events log;
    std::vector<float> times;
    Subscriptions subs;
};

TEST_F(PortalTest, EnteringTheEndPortalRaisesEntryThenAbsorptionAfterTheAbsorptionTime) {
    Portal& end = portal({0, 0}, true);
    logEvents(end);
    GameObject& car = vehicle({0, 0}, {"Wheel"});

    run(0.2f);
    ASSERT_EQ(log, (Events{"OnEnter Wheel", "OnEnterAny Wheel"}));
    EXPECT_TRUE(end.triggered);
    const float entered = times[0];

    run(0.5f);
    ASSERT_EQ(log, (Events{"OnEnter Wheel", "OnEnterAny Wheel", "OnAbsorbed Vehicle"}));
    // Measured from the entry event, not from the start of the run, since the touch is only found
    // in a step.
    EXPECT_NEAR(times[2] - entered, settings.absorbtionTime, 0.05f);
    // Swallowed into the centre, and the portal shrinks away afterwards.
    EXPECT_LT(car.transform().localScale().x, 1e-4f);
    EXPECT_LT(car.transform().position().magnitude(), 1e-3f);
    run(settings.portalDisappearTime + 0.1f);
    EXPECT_FALSE(end.gameObject().activeSelf());
}

TEST_F(PortalTest, TheEndPortalWorksWithTheShieldUpButNotAfterTheLevelEnded) {
    AbsorberBase::absorb = false;
    Portal& end = portal({0, 0}, true);
    logEvents(end);
    vehicle({0, 0});
    run(settings.absorbtionTime + 0.1f);
    EXPECT_EQ(log, (Events{"OnEnter Body", "OnEnterAny Body", "OnAbsorbed Vehicle"}));

    log.clear();
    LevelHooks::levelHasEnded = [] { return true; };
    Portal& late = portal({10, 0}, true);
    logEvents(late);
    vehicle({10, 0});
    // Longer than the absorption time of 0.4 s, so an absorption without an entry event would show
    // too.
    run(0.6f);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(late.triggered);
}

TEST_F(PortalTest, EmissionGrowsTheTargetAtThePortalThenThePortalShrinksAway) {
    Portal& start = portal({3, 4}, false);
    logEvents(start);
    GameObject& car = vehicle({-20, 7});

    // Emit places the vehicle and sets its scale to zero at once; only the growing takes steps.
    start.Emit(car);
    EXPECT_EQ(car.transform().position(), Vector3(3, 4, 0));
    EXPECT_EQ(car.transform().localScale(), Vector3::zero());
    run(settings.emissionTime * 0.5f);
    EXPECT_TRUE(log.empty());
    const float half = car.transform().localScale().x;
    EXPECT_GT(half, 0.0f);
    EXPECT_LT(half, 1.0f);

    // Reaches 0.65 s, just past the 0.6 s of emission; the portal's own 0.3 s of shrinking has
    // barely begun, so it is still active.
    run(settings.emissionTime * 0.5f + 0.05f);
    EXPECT_EQ(log, (Events{"OnEmitted Vehicle"}));
    EXPECT_EQ(car.transform().localScale(), Vector3::one());
    EXPECT_TRUE(start.gameObject().activeSelf());
    run(settings.portalDisappearTime + 0.05f);
    EXPECT_FALSE(start.gameObject().activeSelf());
    // The start portal has no trigger of its own: it never swallows what it emitted.
    EXPECT_FALSE(start.triggered);
}

TEST_F(PortalTest, AppearGrowsTheHiddenPortalBackToItsRecordedScale) {
    Portal& end = portal({0, 0}, true);
    end.gameObject().SetActive(false);

    end.Appear();
    EXPECT_TRUE(end.gameObject().activeSelf());
    EXPECT_EQ(end.transform().localScale(), Vector3::zero());
    run(settings.portalDisappearTime + 0.05f);
    EXPECT_EQ(end.transform().localScale(), Vector3(2, 2, 1));
    EXPECT_TRUE(end.ignoreAbsorb);
}

}  // namespace
}  // namespace gr::test
