/*
 * Runs a CameraDirector inside a small engine and checks which virtual camera it picks, how it
 * moves the picture from one to the next, and how it keeps a target in view. Stage builds the
 * scene; a test then changes cameras or settings, ticks the engine and reads the result. The tick
 * that switches starts a blend at zero progress and later ticks add their frame time, so with
 * frames of 0.25 s a one-second blend is half done two ticks after the switch. Stage also records
 * the picture size and the activations through callbacks.
 */
#include "platform/camera/CameraDirector.h"

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace gr {
namespace {

// An output camera with a director, and fixed shots placed where they look.
struct Stage {
    // Declared first, so it exists before the constructor body creates objects and is destroyed
    // after the other members.
    Engine engine;
    CameraDirector* director = nullptr;
    float size = 0.0f;
    std::vector<std::pair<VirtualCamera*, VirtualCamera*>> activations;
    Subscription onActivated;

    Stage() {
        GameObject* output = GameObject::Create("Output");
        output->transform().setPosition({0, 0, -10});
        director = output->AddComponent<CameraDirector>();
        // The orthographic size leaves the director through this callback, so size holds the last
        // value passed on. The lambda keeps this, so a Stage must not be copied or moved.
        director->orthographicSizeSink = [this](float s) { size = s; };
        // The incoming camera comes first in each pair and the outgoing one second, null if there
        // was none.
        onActivated = director->OnCameraActivated.subscribe(
            [this](VirtualCamera* in, VirtualCamera* out) { activations.emplace_back(in, out); });
    }
    // Builds a camera on an object of its own. The new shot competes at the next tick, so shots
    // made between two ticks count as enabled in the same frame.
    VirtualCamera* shot(const char* name, Vector2 at, float orthographicSize = 5.0f, int priority = 10) {
        GameObject* go = GameObject::Create(name);
        go->transform().setPosition(at);
        auto* camera = go->AddComponent<VirtualCamera>();
        camera->orthographicSize = orthographicSize;
        camera->priority = priority;
        return camera;
    }
    // Makes the camera the most recently enabled one.
    static void reenable(VirtualCamera* camera) {
        // Off and on without a tick between is enough to make it the latest; the switch itself
        // follows at the next tick.
        camera->setEnabled(false);
        camera->setEnabled(true);
    }
    // Frames of a quarter second (a frame's game time is capped at a third).
    void run(int quarters) {
        for (int i = 0; i < quarters; ++i) engine.tick(0.25);
    }
    Vector2 at() const { return director->CurrentState().position; }
};

TEST(CameraDirectorTest, ACutSwitchesAtOnceAndAnEaseInOutBlendEasesAcross) {
    struct Case {
        BlendStyle style;
        float startX, halfX, endX;
        float halfSize;
        bool blendingAtHalf;
    };
    // The half values use the blend's amount at 0.5. HardIn gives 0.5 cubed, 0.125, so x is 10 *
    // 0.125 = 1.25 and size is 5 + 10 * 0.125 = 6.25. EaseInOut gives 0.5, so 5 and 10. Cut shows
    // 10 and 15 from the first frame.
    const Case cases[] = {
        {BlendStyle::Cut, 10, 10, 10, 15, false},
        {BlendStyle::EaseInOut, 0, 5, 10, 10, true},
        {BlendStyle::HardIn, 0, 1.25f, 10, 6.25f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        Stage stage;
        VirtualCamera* a = stage.shot("A", {0, 0}, 5);
        stage.engine.tick(0.25);
        EXPECT_EQ(stage.director->ActiveVirtualCamera(), a);
        EXPECT_EQ(stage.at(), Vector2(0, 0));  // the first camera is a cut

        stage.director->defaultBlend = CameraBlend(c.style, 1.0f);
        VirtualCamera* b = stage.shot("B", {10, 0}, 15);
        stage.engine.tick(0.25);  // the switch: the blend starts here
        EXPECT_EQ(stage.director->ActiveVirtualCamera(), b);
        EXPECT_NEAR(stage.at().x, c.startX, 1e-4f);
        stage.engine.tick(0.25);
        stage.engine.tick(0.25);
        EXPECT_NEAR(stage.at().x, c.halfX, 1e-4f);
        EXPECT_NEAR(stage.size, c.halfSize, 1e-4f);
        EXPECT_EQ(stage.director->IsBlending(), c.blendingAtHalf);
        if (c.blendingAtHalf) {
            ASSERT_NE(stage.director->ActiveBlend(), nullptr);
            EXPECT_FLOAT_EQ(stage.director->ActiveBlend()->progress(), 0.5f);
            EXPECT_EQ(stage.director->ActiveBlend()->to.get(), b);
        }
        // Two more quarters bring progress to 1, and the blend is dropped in that same tick, so
        // there is none left to read afterwards.
        stage.engine.tick(0.25);
        stage.engine.tick(0.25);
        EXPECT_NEAR(stage.at().x, c.endX, 1e-4f);
        EXPECT_EQ(stage.size, 15.0f);
        EXPECT_FALSE(stage.director->IsBlending());
        EXPECT_EQ(stage.director->ActiveBlend(), nullptr);
        // The result is on the output object, which keeps its depth.
        EXPECT_EQ(stage.director->transform().position(), Vector3(10, 0, -10));
    }
}

TEST(CameraDirectorTest, TheDefaultBlendInForceAtASwitchIsTheOneUsed) {
    Stage stage;
    VirtualCamera* a = stage.shot("A", {0, 0});
    VirtualCamera* b = stage.shot("B", {10, 0});
    // Left enabled, B would win the first tick: same frame, same priority, made later.
    b->setEnabled(false);
    stage.engine.tick(0.25);

    stage.director->defaultBlend = CameraBlend(BlendStyle::Cut, 1.0f);
    Stage::reenable(b);
    stage.engine.tick(0.25);
    EXPECT_EQ(stage.at(), Vector2(10, 0));

    // A whole definition copied in changes the next switch.
    const CameraBlend linear(BlendStyle::Linear, 1.0f);
    stage.director->defaultBlend = linear;
    Stage::reenable(a);
    stage.engine.tick(0.25);
    stage.run(2);
    EXPECT_NEAR(stage.at().x, 5.0f, 1e-4f);
    // Changing it during a blend leaves the running blend alone...
    stage.director->defaultBlend = CameraBlend(BlendStyle::Cut, 0.0f);
    stage.engine.tick(0.25);
    // Three quarters of the linear way from 10 to 0 is 2.5; had the new cut been taken up, x would
    // already be 0.
    EXPECT_NEAR(stage.at().x, 2.5f, 1e-4f);
    EXPECT_EQ(stage.director->ActiveBlend()->definition, linear);
    stage.engine.tick(0.25);
    EXPECT_EQ(stage.at(), Vector2(0, 0));
    // ...and applies to the switch after it.
    Stage::reenable(b);
    stage.engine.tick(0.25);
    EXPECT_EQ(stage.at(), Vector2(10, 0));
    EXPECT_FALSE(stage.director->IsBlending());
}

TEST(CameraDirectorTest, TheMostRecentlyEnabledCameraWinsAndPriorityOnlySettlesAFrame) {
    Stage stage;
    stage.director->defaultBlend = CameraBlend(BlendStyle::Cut, 0.0f);
    // Enabled in the same frame: the higher priority wins.
    VirtualCamera* low = stage.shot("Low", {1, 0}, 5, 1);
    VirtualCamera* high = stage.shot("High", {2, 0}, 5, 20);
    stage.engine.tick();
    EXPECT_EQ(stage.director->ActiveVirtualCamera(), high);

    // A later enable wins whatever its priority.
    Stage::reenable(low);
    stage.engine.tick();
    EXPECT_EQ(stage.director->ActiveVirtualCamera(), low);
    EXPECT_EQ(stage.at(), Vector2(1, 0));

    // Same frame, same priority: the later one.
    VirtualCamera* first = stage.shot("First", {3, 0}, 5, 7);
    VirtualCamera* second = stage.shot("Second", {4, 0}, 5, 7);
    stage.engine.tick();
    EXPECT_EQ(stage.director->ActiveVirtualCamera(), second);

    // A camera on an inactive object is no candidate.
    first->gameObject().SetActive(false);
    // Switching the component on while its object is inactive neither makes it live nor adds an
    // activation.
    Stage::reenable(first);
    stage.engine.tick();
    EXPECT_EQ(stage.director->ActiveVirtualCamera(), second);
    first->gameObject().SetActive(true);  // enabled again with its object
    stage.engine.tick();
    EXPECT_EQ(stage.director->ActiveVirtualCamera(), first);

    using Pair = std::pair<VirtualCamera*, VirtualCamera*>;
    // One entry for each change of live camera. The tick with First inactive changed nothing, so
    // it has no entry.
    const std::vector<Pair> expected = {{high, nullptr}, {low, high}, {second, low}, {first, second}};
    EXPECT_EQ(stage.activations, expected);
}

TEST(CameraDirectorTest, LosingTheLiveCameraFallsBackThenHoldsTheLastPicture) {
    Stage stage;
    stage.director->defaultBlend = CameraBlend(BlendStyle::Cut, 0.0f);
    VirtualCamera* a = stage.shot("A", {0, 0}, 3);
    stage.engine.tick();
    VirtualCamera* b = stage.shot("B", {10, 0}, 4);
    stage.engine.tick();
    VirtualCamera* c = stage.shot("C", {20, 0}, 5);
    stage.engine.tick();
    EXPECT_EQ(stage.director->ActiveVirtualCamera(), c);

    // The fallback follows the order of enabling, latest first: C gives way to B, and B, once
    // destroyed, to A.
    c->setEnabled(false);
    stage.engine.tick();
    EXPECT_EQ(stage.director->ActiveVirtualCamera(), b);
    EXPECT_EQ(stage.at(), Vector2(10, 0));

    Object::Destroy(b->gameObject());
    stage.engine.tick();  // gone at the end of this frame
    stage.engine.tick();
    EXPECT_EQ(stage.director->ActiveVirtualCamera(), a);
    EXPECT_EQ(stage.size, 3.0f);

    a->setEnabled(false);
    stage.engine.tick();
    // With no candidate left the active camera is null, but position and size stay as A last gave
    // them.
    EXPECT_EQ(stage.director->ActiveVirtualCamera(), nullptr);
    EXPECT_EQ(stage.at(), Vector2(0, 0));
    EXPECT_EQ(stage.size, 3.0f);

    // The next camera blends in from the held picture.
    stage.director->defaultBlend = CameraBlend(BlendStyle::Linear, 1.0f);
    c->setEnabled(true);
    stage.engine.tick(0.25);
    EXPECT_EQ(stage.director->ActiveVirtualCamera(), c);
    EXPECT_TRUE(stage.director->IsBlending());
    EXPECT_EQ(stage.at(), Vector2(0, 0));
    stage.run(2);
    // Half of the way from the held (0, 0) at size 3 to C's (20, 0) at size 5: x is 10 and size is
    // 4.
    EXPECT_NEAR(stage.at().x, 10.0f, 1e-4f);
    EXPECT_NEAR(stage.size, 4.0f, 1e-4f);
}

TEST(CameraDirectorTest, ASwitchDuringABlendStartsFromThePictureOnScreen) {
    Stage stage;
    stage.director->defaultBlend = CameraBlend(BlendStyle::Linear, 1.0f);
    VirtualCamera* a = stage.shot("A", {0, 0});
    stage.engine.tick(0.25);
    stage.shot("B", {10, 0});
    stage.engine.tick(0.25);
    stage.run(2);
    EXPECT_NEAR(stage.at().x, 5.0f, 1e-4f);

    Stage::reenable(a);
    stage.engine.tick(0.25);
    EXPECT_NEAR(stage.at().x, 5.0f, 1e-4f);  // no jump
    // The new blend starts from a fixed picture, not from a camera, so there is no outgoing camera
    // to name.
    EXPECT_EQ(stage.director->ActiveBlend()->from.get(), nullptr);
    stage.run(2);
    // The start is 5, not B's 10, so half of the way to A at 0 is 2.5.
    EXPECT_NEAR(stage.at().x, 2.5f, 1e-4f);
}

TEST(CameraDirectorTest, TheOutgoingCameraKeepsFollowingDuringTheBlend) {
    Stage stage;
    stage.director->defaultBlend = CameraBlend(BlendStyle::Linear, 1.0f);
    Transform& runner = GameObject::Create("Runner")->transform();
    VirtualCamera* chase = stage.shot("Chase", {0, 0});
    chase->Follow = &runner;
    // Without damping the camera sits on the runner at each update, so the expected positions can
    // be worked out exactly.
    chase->damping = {0.0f, 0.0f};
    stage.engine.tick(0.25);
    VirtualCamera* still = stage.shot("Still", {0, 10});
    // Disabled, Chase can no longer be chosen, but the blend still refers to it and goes on
    // updating it.
    chase->setEnabled(false);
    runner.setPosition(Vector3(4, 0, 0));
    stage.engine.tick(0.25);
    EXPECT_EQ(stage.director->ActiveBlend()->from.get(), chase);
    // Progress is zero on the switching tick, so the picture is Chase's alone, and (4, 0) shows
    // that it moved after being disabled.
    EXPECT_EQ(stage.at(), Vector2(4, 0));
    runner.setPosition(Vector3(8, 0, 0));
    stage.run(2);
    EXPECT_NEAR(stage.at().x, 4.0f, 1e-4f);  // halfway from (8, 0) to (0, 10)
    EXPECT_NEAR(stage.at().y, 5.0f, 1e-4f);
    stage.run(2);
    EXPECT_EQ(stage.director->ActiveVirtualCamera(), still);
    EXPECT_EQ(stage.at(), Vector2(0, 10));
}

TEST(CameraDirectorTest, ATimeScaleOfZeroHoldsBlendsAndDampingUnlessTheyIgnoreIt) {
    Stage stage;
    stage.director->defaultBlend = CameraBlend(BlendStyle::Linear, 1.0f);
    Transform& target = GameObject::Create("Target")->transform();
    stage.shot("A", {0, 0});
    stage.engine.tick(0.25);
    VirtualCamera* b = stage.shot("B", {10, 0});
    b->Follow = &target;
    target.setPosition(Vector3(10, 0, 0));
    stage.engine.tick(0.25);
    stage.run(2);
    EXPECT_NEAR(stage.at().x, 5.0f, 1e-4f);

    Time::setTimeScale(0.0f);
    // Six frames are 1.5 s of real time, longer than the whole blend, yet progress stays at 0.5
    // because game time stands still.
    stage.run(6);
    EXPECT_NEAR(stage.at().x, 5.0f, 1e-4f);
    EXPECT_TRUE(stage.director->IsBlending());
    EXPECT_FLOAT_EQ(stage.director->ActiveBlend()->progress(), 0.5f);

    // From here the frames count in real time: 0.25 s takes progress from 0.5 to 0.75 and x to
    // 7.5.
    stage.director->ignoreTimeScale = true;
    stage.engine.tick(0.25);
    EXPECT_NEAR(stage.at().x, 7.5f, 1e-4f);
    stage.engine.tick(0.25);
    EXPECT_FALSE(stage.director->IsBlending());

    // Damping, too, runs on the director's clock.
    stage.director->ignoreTimeScale = false;
    target.setPosition(Vector3(20, 0, 0));
    stage.run(2);
    // The blend is over, so this is B itself, standing still although its target is 10 units away,
    // because no time passes for the damping.
    EXPECT_EQ(stage.at(), Vector2(10, 0));
    stage.director->ignoreTimeScale = true;
    // How far the camera gets depends on the damping, so the check asks only that it has started
    // to move.
    stage.engine.tick(1.0 / 3.0);
    EXPECT_GT(stage.at().x, 10.0f);
    // The scale is set through a static call and is not part of Stage, so the test puts it back
    // itself.
    Time::setTimeScale(1.0f);
}

// A view 20 x 10 units round (0, 0): the target's place on the screen is
// (x / 20 + 0.5, y / 10 + 0.5). A cover over the top-right quarter, like the
// minimap and the pause button.
TEST(CameraDirectorTest, TheKeptClearTargetStaysOnScreenAndOutFromUnderTheCovers) {
    struct Case {
        const char* what;
        Vector2 target;
        Vector2 seenAt;  // where it ends up on the screen
    };
    // A cover is left by the shorter way. (6, 1) shows at (0.8, 0.6): down to 0.4 is 2 units and
    // left to 0.45 is 7, so it goes down. (1, 4) shows at (0.55, 0.9): left is 2 units, down is 5.
    // (12, 3) shows at (1.1, 0.8), comes in to 0.95 and then goes down to 0.4.
    const Case cases[] = {
        {"in the open it is left alone", {-5, -2}, {0.25f, 0.3f}},
        {"under the cover, nearer its bottom: pushed down", {6, 1}, {0.8f, 0.5f - 0.1f}},
        {"under the cover, nearer its left: pushed left", {1, 4}, {0.5f - 0.05f, 0.9f}},
        {"off the left edge: brought back in", {-14, -2}, {0.05f, 0.3f}},
        {"off the right edge beside the cover: in, then out from under it", {12, 3}, {0.95f, 0.5f - 0.1f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage stage;
        stage.director->defaultBlend = CameraBlend{BlendStyle::Cut, 0.0f};
        stage.director->aspect = 2.0f;
        stage.shot("Shot", {0, 0}, 5.0f);
        GameObject* target = GameObject::Create("Vehicle");
        target->transform().setPosition({c.target.x, c.target.y, 0});
        stage.director->keepClear = &target->transform();
        stage.director->keepClearRadius = 1.0f;  // 0.05 of the width, 0.1 of the height
        stage.director->coveredAreas = [] { return std::vector<Rect>{Rect(0.5f, 0.5f, 0.5f, 0.5f)}; };
        stage.run(1);
        // Turns the target's place relative to the camera back into screen fractions. The camera
        // moves the opposite way to the push: for (6, 1) it rises to y = 2, and (1 - 2) / 10 + 0.5
        // = 0.4.
        const Vector2 seen{(c.target.x - stage.at().x) / 20.0f + 0.5f, (c.target.y - stage.at().y) / 10.0f + 0.5f};
        EXPECT_NEAR(seen.x, c.seenAt.x, 1e-4f);
        EXPECT_NEAR(seen.y, c.seenAt.y, 1e-4f);
        // Gone, it holds the camera no more.
        Object::Destroy(target);
        // The test does not reset keepClear; the director has to let go by itself. The object goes
        // at the end of the first frame, so a second is needed for the shot's own x of 0 to
        // return.
        stage.run(2);
        EXPECT_NEAR(stage.at().x, 0.0f, 1e-4f);
    }
}

}  // namespace
}  // namespace gr
