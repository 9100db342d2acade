// The bot's habits, decided from one frame at a time: it waits for an
// asteroid to sweep past before it takes off (but not for ever), pushes
// harder each time it lands on its roof again, shakes itself loose when it
// lies wedged on its side, and hops over a jumper on its road.
#include <gtest/gtest.h>

#include "bot/BotBrain.h"

namespace gr::bot {
namespace {

constexpr double FRAME = 1.0 / 60.0;

// A rover parked upright on top of a planet of radius 4 at the origin; the
// next diamond sits on a second planet straight above, so the bot must fly.
BotView parkedUnderATarget() {
    BotView view;
    view.planets = {{{0, 0}, 4, 1000}, {{0, 24}, 4, 1000}};
    view.position = {0, 4.6f};
    view.wheelsOnGround = 2;
    view.wheelCount = 2;
    view.target = Vector2{0, 19.3f};
    return view;
}

// Runs the brain from `from` for `seconds` of frames on the same view and
// counts the frames in which it held the rockets.
int rocketFrames(BotBrain& brain, BotView view, double from, double seconds) {
    int frames = 0;
    for (double t = from; t < from + seconds; t += FRAME) {
        view.time = t;
        frames += brain.decide(view).rockets ? 1 : 0;
    }
    return frames;
}

TEST(BotBrainTest, TakesOffFromUnderTheTargetOnceNoAsteroidSweepsOverTheLaunchPoint) {
    struct Case {
        const char* what;
        std::vector<Circle> asteroids;
        bool launchesAtOnce;
    };
    const std::vector<Case> cases = {
        {"open sky", {}, true},
        {"a rock just overhead", {{{1.5f, 7.5f}, 1}}, false},
        {"a rock below the planet's far side", {{{0, -8}, 1}}, true},
        {"a rock far away overhead", {{{0, 14}, 1}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BotBrain brain;
        BotView view = parkedUnderATarget();
        view.asteroids = c.asteroids;
        EXPECT_EQ(brain.decide(view).rockets, c.launchesAtOnce);
        EXPECT_EQ(brain.mode(), c.launchesAtOnce ? "launch" : "wait-rock");
    }
}

TEST(BotBrainTest, ARingOfRocksThatNeverLeavesHoldsTheTakeOffOnlyAWhile) {
    BotBrain brain;
    BotView view = parkedUnderATarget();
    view.asteroids = {{{1.5f, 7.5f}, 1}};
    EXPECT_EQ(rocketFrames(brain, view, 0, 2.0), 0) << "waits two seconds for the rock to pass";
    EXPECT_GT(rocketFrames(brain, view, 2.0, 1.0), 0) << "then goes anyway";
    EXPECT_EQ(brain.mode(), "launch");
}

// On its roof on top of the planet, rockets turned over: every try to push
// off that ends on the roof again soon after pushes longer.
TEST(BotBrainTest, PushesHarderEachTimeItLandsOnItsRoofAgain) {
    BotBrain brain;
    BotView view = parkedUnderATarget();
    view.rotation = 180;
    view.wheelsOnGround = 0;
    view.overturned = true;
    view.rocketsFlipped = true;
    view.position = {0, 5.2f};
    std::vector<int> pushes;
    double t = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        // Lies on the roof until the brain fires, then holds for the push.
        int frames = 0;
        bool fired = false;
        for (double until = t + 4.0; t < until; t += FRAME) {
            view.time = t;
            const bool rockets = brain.decide(view).rockets;
            if (rockets) {
                fired = true;
                ++frames;
            } else if (fired) {
                break;
            }
        }
        ASSERT_TRUE(fired) << "attempt " << attempt;
        pushes.push_back(frames);
    }
    EXPECT_LT(pushes[0], pushes[1]);
    EXPECT_LT(pushes[1], pushes[2]);
    EXPECT_LT(pushes[2], pushes[3]);

    // A roof landing long after the last one starts from a short push again.
    BotBrain fresh;
    view.time = 0;
    const int first = rocketFrames(fresh, view, 0, 1.5);
    EXPECT_EQ(first, pushes[0]);
}

TEST(BotBrainTest, AVehicleWedgedOnItsSideIsShakenLooseByAPulse) {
    BotBrain brain;
    BotView view = parkedUnderATarget();
    view.wheelsOnGround = 0;  // lying on its side: no wheel touches
    view.rotation = 90;
    view.position = {0, 5.5f};
    view.target = Vector2{3, 4.7f};  // on this planet, a little way round
    EXPECT_EQ(rocketFrames(brain, view, 0, 1.0), 0) << "a moment's rest is no reason to fire";
    EXPECT_GT(rocketFrames(brain, view, 1.0, 1.0), 0);

    BotBrain turning;
    view.angularVelocity = 90;  // still turning upright on its own
    EXPECT_EQ(rocketFrames(turning, view, 0, 2.0), 0);
}

// Driving clockwise over the top of the planet towards a diamond further
// round, with a jumper sitting on the road just ahead.
TEST(BotBrainTest, HopsOverAJumperOnTheRoadOrBacksOffWhenTooTippedToHop) {
    BotView view = parkedUnderATarget();
    view.target = Vector2{4.7f, 0};  // on this planet, a quarter turn clockwise
    view.jumpers = {{{2.2f, 4.2f}, 0.8f}};
    {
        BotBrain brain;
        EXPECT_TRUE(brain.decide(view).rockets);
        EXPECT_EQ(brain.mode(), "hop");
    }
    {
        BotBrain brain;
        BotView tipped = view;
        tipped.rotation = -40;  // nose down the slope, too far over to hop
        const BotControls controls = brain.decide(tipped);
        EXPECT_EQ(brain.mode(), "back-off");
        EXPECT_FALSE(controls.rockets);
        EXPECT_TRUE(controls.left) << "backs away from the jumper";
    }
    {
        BotBrain brain;
        BotView behind = view;
        behind.jumpers = {{{-2.2f, 4.2f}, 0.8f}};  // left behind: keep driving
        const BotControls controls = brain.decide(behind);
        EXPECT_FALSE(controls.rockets);
        EXPECT_TRUE(controls.right);
    }
}

}  // namespace
}  // namespace gr::bot
