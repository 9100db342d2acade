/*
 * Drives tweens through a real engine, one fixed frame at a time, and looks at the tweened values
 * and callback counts between frames. A test starts tweens on transforms, on a plain struct or on
 * getter and setter pairs, then calls frames to let time pass. Most curves are set to Linear, so a
 * value can be read straight from the elapsed share of the duration. The engine has to exist
 * before objects are created, which is why the fixture holds it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tweens.h"

namespace gr {
namespace {

// Frames of exactly 0.1 s keep the arithmetic readable.
class TweenTest : public ::testing::Test {
protected:
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick(0.1);
    }
    // GoogleTest builds a new fixture for each test, so each one starts with its own engine.
    Engine engine;
};

// Tweens::Fade is content with a bare struct that has a color member; no component is needed.
struct Sprite {
    gr::Color color{1, 1, 1, 1};
};

TEST_F(TweenTest, MovesAlongTheEaseAndCompletesOnce) {
    Transform& t = GameObject::Create("Mover")->transform();
    int completed = 0, updates = 0;
    // The callbacks capture local counters by reference, so the tween must not run after the test
    // body has returned.
    Tweens::Move(t, {10, 0, 0}, 1.0f)->SetEase(Ease::Linear)->OnUpdate([&] { ++updates; })->OnComplete([&] {
        ++completed;
    });
    EXPECT_TRUE(Tweens::IsTweening(&t));
    frames(5);
    EXPECT_NEAR(t.position().x, 5, 1e-4);
    frames(5);
    EXPECT_NEAR(t.position().x, 10, 1e-4);
    EXPECT_EQ(completed, 1);
    // One update for each of the ten frames, the one that completes the tween included.
    EXPECT_EQ(updates, 10);
    // Frames past the end show that completion isn't reported a second time.
    frames(2);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(Tweens::IsTweening(&t));
}

TEST_F(TweenTest, DelayThenStartFromTheValueAtThatTime) {
    Transform& t = GameObject::Create("Late")->transform();
    // The start value is read when the delay ends, not here. The move at 0.3 s therefore counts: x
    // goes from 2 to 4, and half of the one second gives 3.
    Tweens::MoveLocalX(t, 4, 1.0f)->SetEase(Ease::Linear)->SetDelay(0.5f);
    frames(3);  // 0.3 s: still waiting
    t.setLocalPosition({2, 7, 0});
    frames(2);  // delay over at 0.5 s; the start value is 2
    EXPECT_NEAR(t.localPosition().x, 2, 1e-4);
    frames(5);
    EXPECT_NEAR(t.localPosition().x, 3, 1e-4);
    EXPECT_NEAR(t.localPosition().y, 7, 1e-4);  // one axis only
}

TEST_F(TweenTest, YoyoAndRestartLoops) {
    float yoyo = 0, restart = 0;
    int yoyoDone = 0;
    Tweens::To([&] { return yoyo; }, [&](float v) { yoyo = v; }, 1.0f, 1.0f)
        ->SetEase(Ease::Linear)
        ->SetLoops(2, LoopType::Yoyo)
        ->OnComplete([&] { ++yoyoDone; });
    Tweens::To([&] { return restart; }, [&](float v) { restart = v; }, 1.0f, 1.0f)
        ->SetEase(Ease::Linear)
        ->SetLoops(-1, LoopType::Restart);
    std::vector<float> yoyoSeen, restartSeen;
    // Entry i holds the value after (i + 1) * 0.1 s, so index 14 means 1.5 s.
    for (int i = 0; i < 25; ++i) {
        frames(1);
        yoyoSeen.push_back(yoyo);
        restartSeen.push_back(restart);
    }
    EXPECT_NEAR(yoyoSeen[4], 0.5f, 1e-4);   // 0.5 s: halfway out
    EXPECT_NEAR(yoyoSeen[9], 1.0f, 1e-4);   // 1.0 s: at the end
    EXPECT_NEAR(yoyoSeen[14], 0.5f, 1e-4);  // 1.5 s: halfway back
    EXPECT_NEAR(yoyoSeen[19], 0.0f, 1e-4);  // 2.0 s: home, done
    EXPECT_NEAR(yoyoSeen[24], 0.0f, 1e-4);
    EXPECT_EQ(yoyoDone, 1);
    EXPECT_NEAR(restartSeen[14], 0.5f, 1e-4);  // 1.5 s: second loop from the start
    EXPECT_NEAR(restartSeen[24], 0.5f, 1e-4);  // still looping
    // The finished yoyo tween has left the manager; only the endless one remains.
    EXPECT_EQ(TweenManager::current().count(), 1);
}

TEST_F(TweenTest, IgnoringTheTimeScaleRunsWhilePaused) {
    float paused = 0, scaled = 0;
    Tweens::To([&] { return paused; }, [&](float v) { paused = v; }, 1.0f, 1.0f)
        ->SetEase(Ease::Linear)
        ->SetUpdate(true);
    Tweens::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 1.0f)->SetEase(Ease::Linear);
    // With a time scale of 0 the ticks add nothing to scaled time. Only the tween with
    // SetUpdate(true) moves on, by 5 * 0.1 s.
    Time::setTimeScale(0);
    frames(5);
    EXPECT_NEAR(paused, 0.5f, 1e-4);
    EXPECT_NEAR(scaled, 0.0f, 1e-4);
}

TEST_F(TweenTest, KillByTargetWithAndWithoutCompleting) {
    Transform& a = GameObject::Create("A")->transform();
    Transform& b = GameObject::Create("B")->transform();
    int aDone = 0, bDone = 0;
    Tweens::Scale(a, 3.0f, 1.0f)->OnComplete([&] { ++aDone; });
    Tweens::RotateZ(a, 90, 1.0f);
    Tweens::Scale(b, 3.0f, 1.0f)->OnComplete([&] { ++bDone; });
    frames(2);
    // The result counts the tweens stopped: the scale and the rotation of A. B's tween is left
    // running.
    EXPECT_EQ(Tweens::Kill(&a), 2);
    const Vector3 frozen = a.localScale();
    frames(2);
    EXPECT_EQ(a.localScale(), frozen);
    EXPECT_EQ(aDone, 0);
    EXPECT_FALSE(Tweens::IsTweening(&a));
    EXPECT_TRUE(Tweens::IsTweening(&b));

    // With true, the kill first puts the tween at its end value and calls OnComplete.
    Tweens::Kill(&b, true);
    EXPECT_EQ(b.localScale(), (Vector3{3, 3, 3}));
    EXPECT_EQ(bDone, 1);
    EXPECT_EQ(Tweens::Kill(&b), 0);
}

TEST_F(TweenTest, ATweenOfADestroyedTargetStopsSilently) {
    GameObject* go = GameObject::Create("Gone");
    int done = 0;
    Tweens::Move(go->transform(), {5, 0, 0}, 1.0f)->OnComplete([&] { ++done; });
    frames(2);
    Object::Destroy(go);
    // Two seconds, well beyond the tween's duration, so a completion would have shown up by now.
    frames(20);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(TweenManager::current().count(), 0);
}

TEST_F(TweenTest, ColoursAlphaRotationAndAMovingGoal) {
    Sprite sprite;
    Tweens::Fade(sprite, 0.0f, 1.0f)->SetEase(Ease::Linear);
    gr::Color tint = gr::Color::black();
    Tweens::Color([&] { return tint; }, [&](gr::Color c) { tint = c; }, gr::Color::white(), 1.0f)
        ->SetEase(Ease::Linear);
    Transform& rocket = GameObject::Create("Rocket")->transform();
    rocket.setLocalEulerZ(170);
    // From 170 the short way to -170 goes up through 180, and the angle then reads 190 instead of
    // -170. Halfway is 170 + 10 = 180.
    Tweens::LocalRotateZ(rocket, -170, 1.0f)->SetEase(Ease::Linear);  // 20 degrees the short way
    Transform& goal = GameObject::Create("Goal")->transform();
    Transform& chaser = GameObject::Create("Chaser")->transform();
    Tweens::Move(chaser, goal, 1.0f)->SetEase(Ease::Linear);
    frames(5);
    EXPECT_NEAR(sprite.color.a, 0.5f, 1e-4);
    EXPECT_NEAR(sprite.color.r, 1.0f, 1e-6);
    EXPECT_NEAR(tint.g, 0.5f, 1e-4);
    EXPECT_NEAR(rocket.localEulerZ(), 180, 1e-3);
    // The goal moves when half the time is gone. The chaser must end at the new place, so the goal
    // can't be read only once at the start.
    goal.setPosition({8, 0, 0});
    frames(5);
    EXPECT_NEAR(chaser.position().x, 8, 1e-4);
    EXPECT_NEAR(rocket.localEulerZ(), 190, 1e-3);
}

}  // namespace
}  // namespace gr
