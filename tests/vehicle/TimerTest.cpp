// The HUD meters on the virtual clock (1/60 s of unscaled time per frame):
// draining, the end, refills and top-ups, the animated Reduce, playing by
// record identity, and following the game's pause.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "level/LevelManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/ui/UIImage.h"
#include "vehicle/GasTank.h"
#include "vehicle/Timer.h"

namespace gr {
namespace {

// Exercises the meter behaviour of Timer through a GasTank, frame by frame on a virtual clock.
// Each test shapes the one shared record, makes a meter that points at it, and advances time with
// frames(); nothing drains between those calls. The meter's results are read from its time, fill
// and bar, and from events the fixture counts. Two separate routes lead to the end: draining the
// time while playing, and reducing the bar of a meter that is not playing.
constexpr float FRAME = 1.0f / 60.0f;

// Member order matters: the engine is built first and destroyed last, and the subscriptions are
// declared last so they are released before the counters and the list their callbacks write to.
class TimerTest : public ::testing::Test {
protected:
    TimerTest() {
        record.duration = 10.0f;
        record.scale = 1.0f;
        // The event is static, so this one subscription hears the expiry of every meter in the
        // test, whichever object it sits on.
        expired = Timer::OnPowerUpExpired.subscribe([this](const PowerUpProperties* p) { expiredRecords.push_back(p); });
    }

    // A meter on its own object, with a bar unless `withBar` is false.
    Timer& meter(bool withBar = true) {
        GameObject& go = *GameObject::Create("Meter");
        // The properties are a pointer to the fixture's record, so a test can change duration or
        // scale after the meter exists and the meter sees it.
        Timer* t = go.AddComponent<GasTank>();
        t->properties = &record;
        if (withBar) t->progressBar = GameObject::Create("Bar")->AddComponent<UIImage>();
        // There is one slot per event, and a second call to meter() overwrites it. Tests that read
        // endCount or almostCount therefore make a single meter.
        ends = t->OnTimerEnd.subscribe([this] { ++endCount; });
        almost = t->OnAlmostEnded.subscribe([this] { ++almostCount; });
        return *t;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick();
    }

    Engine engine;
    PowerUpProperties record;
    int endCount = 0;
    int almostCount = 0;
    std::vector<const PowerUpProperties*> expiredRecords;
    Subscription expired, ends, almost;
};

TEST_F(TimerTest, PlayingDrainsOnUnscaledTimeAndTheBarShowsTheFractionBeforeTheDrain) {
    Timer& t = meter();
    t.Play();
    EXPECT_TRUE(t.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(t.time, 10.0f);
    EXPECT_FLOAT_EQ(t.progressBar->fillAmount, 1.0f);

    Time::setTimeScale(0.25f);  // slow motion does not slow the meters
    // Sixty frames are one unscaled second, so 10 falls to 9. Drained on scaled time it would only
    // reach 9.75.
    frames(60);
    Time::setTimeScale(1.0f);
    EXPECT_NEAR(t.time, 9.0f, 1e-4f);
    // The fraction is taken before the frame's drain, so after 60 frames it reflects 59 of them:
    // about 0.9017, not 0.9.
    EXPECT_NEAR(t.fill, (10.0f - 59 * FRAME) / 10.0f, 1e-5f);
    EXPECT_FLOAT_EQ(t.progressBar->fillAmount, t.fill);
}

TEST_F(TimerTest, TheScaleSetsTheRateAndANegativeScaleFillsUpToFull) {
    record.scale = 2.0f;
    Timer& fast = meter(false);
    fast.Play();
    // Half a second at rate 2 takes one second off the meter.
    frames(30);
    EXPECT_NEAR(fast.time, 9.0f, 1e-4f);

    // The meter reads the scale while playing. Add(-0.5) takes half of 10, leaving 4, and ten
    // seconds of filling would give 14, which is capped at 10. Being full does not stop the meter.
    record.scale = -1.0f;
    fast.Add(-0.5f);
    frames(600);
    EXPECT_FLOAT_EQ(fast.time, 10.0f);
    EXPECT_TRUE(fast.isPlaying);
}

TEST_F(TimerTest, AMeterWithNoTimeLeftEndsOnItsFirstFrameHidingItselfAndAnnouncingItsRecord) {
    Timer& t = meter();
    // Play starts with a time of 0 but raises nothing itself; the end comes from the next frame.
    // The fill must come out as 0 although time and duration are both zero.
    record.duration = 0.0f;
    t.Play();
    EXPECT_EQ(endCount, 0);
    frames(1);
    EXPECT_EQ(endCount, 1);
    EXPECT_FALSE(t.isPlaying);
    EXPECT_FALSE(t.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(t.fill, 0.0f);
    EXPECT_FLOAT_EQ(t.progressBar->fillAmount, 0.0f);
    EXPECT_EQ(expiredRecords, std::vector<const PowerUpProperties*>{&record});
    frames(5);
    EXPECT_EQ(endCount, 1);  // hidden and stopped
}

TEST_F(TimerTest, RunningOutEndsOnceAfterTheDuration) {
    record.duration = 1.0f;
    Timer& t = meter(false);
    t.Play();
    // Sixty drains bring the time to about zero, yet the end is only noticed on a later frame. Two
    // more frames leave room for rounding in the sum of sixtieths.
    frames(60);
    EXPECT_EQ(endCount, 0);
    frames(2);
    EXPECT_EQ(endCount, 1);
    EXPECT_FALSE(t.gameObject().activeSelf());
}

// The argument is a share of the full duration, not of what is left: -0.45 of 10 takes 4.5. The
// top is capped, so 10 plus 5 stays 10, but the bottom is not, so 2 minus 4.5 gives -2.5.
TEST_F(TimerTest, AddTakesOrGivesAShareOfAFullMeterCappedAtFull) {
    struct Case {
        float start;
        float add;
        float expected;
    };
    for (const Case c : {Case{10.0f, -0.45f, 5.5f}, Case{10.0f, 0.5f, 10.0f}, Case{2.0f, 0.5f, 7.0f},
                         Case{2.0f, -0.45f, -2.5f}}) {
        SCOPED_TRACE(c.start);
        SCOPED_TRACE(c.add);
        Timer& t = meter(false);
        t.Refill();
        t.time = c.start;
        t.Add(c.add);
        EXPECT_NEAR(t.time, c.expected, 1e-5f);
    }
}

TEST_F(TimerTest, AHitOnAFullHealthMeterShowsOnTheNextFrame) {
    Timer& t = meter();
    t.Play();
    t.Add(-0.45f);
    EXPECT_FLOAT_EQ(t.progressBar->fillAmount, 1.0f);  // not touched by Add
    // The frame writes the bar before draining, so it shows exactly 5.5 of 10.
    frames(1);
    EXPECT_FLOAT_EQ(t.progressBar->fillAmount, 0.55f);
}

TEST_F(TimerTest, AlmostEndedIsRaisedOncePerFillEvenAcrossAPause) {
    record.duration = 1.0f;
    Timer& t = meter();
    t.Play();
    // On frame 57 the bar shows 1 - 56/60, about 0.067; it first drops below 0.1 on frame 56.
    frames(57);  // the bar below 0.1
    EXPECT_EQ(almostCount, 1);
    t.Pause(true);
    frames(3);
    t.Pause(false);
    // With the paused frames not counted, 59 have drained, just short of the end. The bar is still
    // below 0.1, so a warning forgotten by the pause would be raised again here.
    frames(2);
    EXPECT_EQ(almostCount, 1);
    EXPECT_EQ(endCount, 0);

    t.Refill();  // a new fill may warn again
    frames(57);
    EXPECT_EQ(almostCount, 2);
}

TEST_F(TimerTest, TryPlayPlaysOnlyForTheMetersOwnRecord) {
    // Equal in each field set here, so only a comparison by address can tell it from the meter's
    // own record.
    PowerUpProperties twin;  // the same content, another record
    twin.duration = record.duration;
    twin.scale = record.scale;
    twin.color = record.color;
    twin.type = record.type;

    Timer& t = meter();
    // New objects start active, so the meter is hidden first to make the effect of TryPlay
    // visible.
    t.gameObject().SetActive(false);
    t.TryPlay(&twin);
    t.TryPlay(nullptr);
    EXPECT_FALSE(t.isPlaying);
    EXPECT_FALSE(t.gameObject().activeSelf());
    t.TryPlay(&record);
    EXPECT_TRUE(t.isPlaying);
    EXPECT_TRUE(t.gameObject().activeSelf());
}

TEST_F(TimerTest, ThreeJumpReductionsEndTheMeterWhenTheThirdBarAnimationFinishes) {
    Timer& t = meter();
    t.gameObject().SetActive(true);
    t.Refill();  // shown, not playing: the jump meter
    for (int i = 0; i < 2; ++i) {
        t.Reduce(0.34f);
        // One frame more than the 60 of the animation, so it has finished despite rounding.
        frames(61);  // the bar animation takes one second
        EXPECT_EQ(endCount, 0);
    }
    EXPECT_NEAR(t.progressBar->fillAmount, 0.32f, 1e-5f);
    EXPECT_FLOAT_EQ(t.time, 10.0f);  // Reduce leaves the time alone

    t.Reduce(0.34f);
    EXPECT_NEAR(t.fill, -0.02f, 1e-5f);
    // Halfway through, the fill is already below zero but the bar is still on its way, and the end
    // has to wait for it.
    frames(30);
    EXPECT_EQ(endCount, 0);
    EXPECT_GT(t.progressBar->fillAmount, -0.02f);
    frames(31);
    EXPECT_EQ(endCount, 1);
    EXPECT_FALSE(t.gameObject().activeSelf());
    EXPECT_EQ(expiredRecords.size(), 1u);
}

TEST_F(TimerTest, AutomaticMetersFollowTheGamesPauseAndFreezeAndOthersDoNot) {
    Timer& automatic = meter(false);
    Timer& manual = meter(false);
    manual.automatic = false;
    automatic.Play();
    manual.Play();

    LevelManager::OnGamePaused.invoke(true);
    EXPECT_FALSE(automatic.isPlaying);
    EXPECT_TRUE(manual.isPlaying);
    const float heldTime = automatic.time;
    frames(10);
    EXPECT_FLOAT_EQ(automatic.time, heldTime);
    LevelManager::OnGamePaused.invoke(false);
    EXPECT_TRUE(automatic.isPlaying);

    LevelManager::OnGameFreezed.invoke(true);
    EXPECT_FALSE(automatic.isPlaying);
    LevelManager::OnGameFreezed.invoke(false);
    EXPECT_TRUE(automatic.isPlaying);

    // The pause event is static and outlives the meters, so a meter has to drop out of it when
    // destroyed or the next invoke would reach a dead object.
    Object::DestroyImmediate(&automatic.gameObject());
    LevelManager::OnGamePaused.invoke(true);  // a destroyed meter hears nothing
    EXPECT_TRUE(manual.isPlaying);
}

// Resuming restores the earlier state instead of starting every meter.
TEST_F(TimerTest, AResumeGivesBackWhetherEachMeterWasRunning) {
    Timer& running = meter(false);
    Timer& idle = meter(false);  // like the rockets meter while nothing fires
    Timer& startedInPause = meter(false);
    running.Play();
    idle.gameObject().SetActive(true);
    idle.Refill();

    LevelManager::OnGamePaused.invoke(true);
    // The meters are already stopped when the freeze arrives, so it must not record "not running"
    // over what the pause remembered.
    LevelManager::OnGameFreezed.invoke(true);  // a freeze inside the pause
    // This meter was idle when the pause began. An explicit Play in between has to win over the
    // remembered state.
    startedInPause.Play();                     // the revive plays the meters
    LevelManager::OnGameFreezed.invoke(false);
    LevelManager::OnGamePaused.invoke(false);

    EXPECT_TRUE(running.isPlaying);
    EXPECT_FALSE(idle.isPlaying) << "a meter that was not running must not start draining on resume";
    EXPECT_TRUE(startedInPause.isPlaying);
    const float idleTime = idle.time;
    frames(30);
    EXPECT_FLOAT_EQ(idle.time, idleTime);
}

TEST_F(TimerTest, PauseIfEnabledActsOnlyOnAnEnabledMeterAndHidingStopsIt) {
    Timer& t = meter(false);
    t.Play();
    t.setEnabled(false);
    EXPECT_FALSE(t.isPlaying);  // switching it off stops it
    // False asks for a resume, which a disabled meter ignores; the same call works once it is
    // enabled again.
    t.PauseIfEnabled(false);
    EXPECT_FALSE(t.isPlaying);
    t.setEnabled(true);
    t.PauseIfEnabled(false);
    EXPECT_TRUE(t.isPlaying);
    t.PauseIfEnabled(true);
    EXPECT_FALSE(t.isPlaying);
}

TEST_F(TimerTest, AMeterWithoutARecordStaysStillAndSaysSo) {
    LogCapture log;
    Timer& t = meter();
    t.properties = nullptr;
    t.Play();
    frames(3);
    EXPECT_EQ(endCount, 0);
    // Play and three frames together give a single error, so a missing record does not flood the
    // log. The message carries the object's name to help find the meter.
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains("\"Meter\""));
}

}  // namespace
}  // namespace gr
