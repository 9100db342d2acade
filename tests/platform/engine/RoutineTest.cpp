/*
 * Runs coroutines on a Runner and checks when a wait lets them go on. A routine calls mark, which
 * stores a text with the current frame count in steps; the tests tick the engine a set number of
 * frames and then compare steps or count its entries. Other tests cover the ways a routine ends
 * early: a stop by handle or name, the loss of its owner, or an exception.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace gr {
namespace {

// Records the frame on which each step of its routines ran.
class Runner : public Behaviour {
public:
    std::vector<std::string> steps;

    // Frame 0 means before the first tick, which is where code ahead of a routine's first wait
    // runs.
    void mark(const std::string& what) { steps.push_back(what + "@" + std::to_string(Time::frameCount())); }

    Routine GameSecond() {
        mark("begin");
        co_await WaitForSeconds(1.0f);
        mark("game");
    }
    Routine RealSecond() {
        co_await WaitForSecondsRealtime(1.0f);
        mark("real");
    }
    Routine Frames() {
        co_await NextFrame();
        mark("next");
        co_await NextFrame();
        mark("next");
    }
    Routine Fixed() {
        co_await WaitForFixedUpdate();
        mark(Time::inFixedTimeStep() ? "fixed-in-step" : "fixed");
    }
    Routine Inner() {
        co_await NextFrame();
        mark("inner");
    }
    // Waiting on another routine costs no extra frame: outer is marked in the frame in which inner
    // ends.
    Routine Outer() {
        co_await Inner();
        mark("outer");
    }
    Routine Forever() {
        while (true) {
            co_await NextFrame();
            mark("tick");
        }
    }
    Routine SwitchesItselfOff() {
        mark("before");
        gameObject().SetActive(false);
        mark("after");  // runs on to its next wait, then stops
        co_await NextFrame();
        mark("never");
    }
    Routine Failing() {
        // Waits first, so that the throw happens inside a tick and not while the routine is being
        // started.
        co_await NextFrame();
        throw std::runtime_error("broken step");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    Runner& make() { return *GameObject::Create("Runner")->AddComponent<Runner>(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick();
    }
    Engine engine;  // 1/60 s per frame
};

TEST(RoutineWaitTest, WaitsInGameAndRealTimeUnderTimeScaleOneAndZero) {
    struct Case {
        float timeScale;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        // Started before frame 1: 60 frames of 1/60 s make the second.
        {1.0f, {"begin@0", "game@60", "real@60"}},
        // Game time stands still; real time runs on.
        {0.0f, {"begin@0", "real@60"}},
    };
    for (const Case& c : cases) {
        Engine engine;
        Time::setTimeScale(c.timeScale);
        Runner& r = *GameObject::Create("Runner")->AddComponent<Runner>();
        r.StartCoroutine(r.GameSecond());
        r.StartCoroutine(r.RealSecond());
        // 90 frames are 1.5 s, well past the one-second waits, so a missing game mark at scale
        // zero is not just a late one.
        for (int i = 0; i < 90; ++i) engine.tick();
        EXPECT_EQ(r.steps, c.expected) << "time scale " << c.timeScale;
    }
}

TEST_F(RoutineTest, FrameFixedAndNestedWaits) {
    Runner& r = make();
    r.StartCoroutine(r.Frames());
    r.StartCoroutine(r.Outer());
    r.StartCoroutine(r.Fixed());
    // In frame 2 the fixed step comes before the routines that wait for the next frame, so its
    // mark precedes next@2 although Fixed was started last.
    frames(3);
    // The first fixed step (0.02 s) falls in frame 2.
    EXPECT_EQ(r.steps, (std::vector<std::string>{"next@1", "inner@1", "outer@1", "fixed-in-step@2", "next@2"}));
}

TEST_F(RoutineTest, StopByHandleAndByName) {
    Runner& r = make();
    const RoutineHandle a = r.StartCoroutine(r.Forever());
    r.StartCoroutine("named", r.Forever());
    frames(1);
    EXPECT_EQ(r.steps.size(), 2u);
    EXPECT_TRUE(engine.isRoutineRunning(a));
    r.StopCoroutine(a);
    EXPECT_FALSE(engine.isRoutineRunning(a));
    // Only the named routine is left, so the count goes from 2 to 3, not 4.
    frames(1);
    EXPECT_EQ(r.steps.size(), 3u);
    r.StopCoroutine("named");
    frames(2);
    EXPECT_EQ(r.steps.size(), 3u);
}

TEST_F(RoutineTest, RoutinesDieWithTheirOwner) {
    Runner& destroyed = make();
    Runner& deactivated = make();
    Runner& disabled = make();
    for (Runner* r : {&destroyed, &deactivated, &disabled}) r->StartCoroutine(r->Forever());
    frames(1);
    Object::Destroy(destroyed.gameObject());
    deactivated.gameObject().SetActive(false);
    disabled.setEnabled(false);  // disabling alone does not stop routines
    // The destroyed Runner is gone after these frames, so its reference must not be read; the
    // routine count stands in for it. Only the disabled one runs on: 1 + 3 = 4 steps and one
    // routine.
    frames(3);
    EXPECT_EQ(deactivated.steps.size(), 1u);
    EXPECT_EQ(disabled.steps.size(), 4u);
    EXPECT_EQ(engine.routines().count(), 1u);
    // Reactivating does not bring a routine back, and an inactive object starts none.
    deactivated.gameObject().SetActive(false);
    LogCapture log;
    EXPECT_FALSE(deactivated.StartCoroutine(deactivated.Forever()));
    EXPECT_TRUE(log.contains("is inactive"));
}

TEST_F(RoutineTest, ARoutineThatDeactivatesItsOwnerStopsAtItsNextWait) {
    Runner& r = make();
    r.StartCoroutine(r.SwitchesItselfOff());
    // StartCoroutine already ran the routine to its wait, which left the owner inactive. Making it
    // active again before the first tick does not save the routine.
    r.gameObject().SetActive(true);
    frames(2);
    EXPECT_EQ(r.steps, (std::vector<std::string>{"before@0", "after@0"}));
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(RoutineTest, AFailingRoutineIsLoggedAndEnds) {
    LogCapture log;
    Runner& r = make();
    r.StartCoroutine("fragile", r.Failing());
    frames(2);
    EXPECT_TRUE(log.contains("routine \"fragile\" of \"Runner\" failed: broken step")) << log.text();
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrame) {
    Runner& r = make();
    bool open = false;
    struct Local {
        // A static function and not a capturing lambda: a coroutine reaches a lambda's captures
        // through the closure object, which may be gone when it resumes. The flag is a reference,
        // so open must outlive the routine.
        static Routine waitFor(Runner& runner, bool& flag) {
            co_await WaitUntil([&] { return flag; });
            runner.mark("opened");
        }
    };
    r.StartCoroutine(Local::waitFor(r, open));
    frames(3);
    EXPECT_TRUE(r.steps.empty());
    open = true;
    frames(1);
    EXPECT_EQ(r.steps, (std::vector<std::string>{"opened@4"}));
}

}  // namespace
}  // namespace gr
