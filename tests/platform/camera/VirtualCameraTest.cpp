#include "platform/camera/VirtualCamera.h"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/camera/CameraTargetGroup.h"
#include "platform/engine/Engine.h"

namespace gr {
namespace {

struct Rig {
    Engine engine;
    Transform* target = nullptr;
    VirtualCamera* camera = nullptr;

    Rig() {
        target = &GameObject::Create("Target")->transform();
        GameObject* go = GameObject::Create("Camera");
        go->transform().setPosition({0, 0, -10});
        camera = go->AddComponent<VirtualCamera>();
        camera->Follow = target;
    }
    Vector2 at() const { return camera->State().position; }
};

TEST(VirtualCameraTest, StartsOnItsTargetAndKeepsItsObjectThere) {
    Rig rig;
    rig.target->setPosition(Vector3(7, -2, 0));
    rig.camera->UpdateCameraState(1.0f / 60.0f, 2.0f);
    EXPECT_EQ(rig.at(), Vector2(7, -2));
    EXPECT_EQ(rig.camera->State().orthographicSize, 5.0f);
    EXPECT_EQ(rig.camera->transform().position(), Vector3(7, -2, -10));

    // Without a target the camera stays where its object is put.
    rig.camera->Follow = nullptr;
    rig.camera->transform().setPosition({1, 1, -10});
    rig.camera->UpdateCameraState(1.0f / 60.0f, 2.0f);
    EXPECT_EQ(rig.at(), Vector2(1, 1));
}

TEST(VirtualCameraTest, DampingCoversAllButOnePercentInItsTimeAtAnyFrameRate) {
    for (const int framesPerSecond : {30, 60, 144}) {
        SCOPED_TRACE(framesPerSecond);
        Rig rig;
        rig.camera->damping = {2.0f, 0.5f};
        rig.camera->UpdateCameraState(0.0f, 1.0f);
        rig.target->setPosition(Vector3(100, 100, 0));
        const float dt = 1.0f / static_cast<float>(framesPerSecond);
        for (int i = 0; i < framesPerSecond; ++i) rig.camera->UpdateCameraState(dt, 1.0f);
        // After 1 s: x has 2 s of damping (10% left), y 0.5 s (0.01% left).
        EXPECT_NEAR(rig.at().x, 90.0f, 0.01f);
        EXPECT_NEAR(rig.at().y, 99.99f, 0.01f);
        for (int i = 0; i < 10 * framesPerSecond; ++i) rig.camera->UpdateCameraState(dt, 1.0f);
        EXPECT_NEAR(rig.at().x, 100.0f, 1e-3f);
        EXPECT_NEAR(rig.at().y, 100.0f, 1e-3f);
    }
    // No time, no movement; no damping, no lag.
    Rig rig;
    rig.camera->UpdateCameraState(0.0f, 1.0f);
    rig.target->setPosition(Vector3(5, 0, 0));
    rig.camera->UpdateCameraState(0.0f, 1.0f);
    EXPECT_EQ(rig.at(), Vector2(0, 0));
    rig.camera->damping = {0.0f, 0.0f};
    rig.camera->UpdateCameraState(0.0f, 1.0f);
    EXPECT_EQ(rig.at(), Vector2(5, 0));
}

TEST(VirtualCameraTest, ScreenPositionAndDeadZone) {
    Rig rig;
    rig.camera->damping = {0.0f, 0.0f};
    rig.camera->orthographicSize = 4.0f;  // 8 high, 16 wide at aspect 2
    rig.camera->screenPosition = {0.75f, 0.25f};
    rig.camera->deadZone = {0.25f, 0.5f};  // 4 wide, 4 high
    rig.camera->UpdateCameraState(0.1f, 2.0f);
    // The target shows a quarter of the screen right of and below the centre.
    EXPECT_EQ(rig.at(), Vector2(-4, 2));

    struct Case {
        Vector2 target;
        Vector2 camera;
    };
    const Case moves[] = {
        {{1.5f, -1.5f}, {-4, 2}},  // inside the dead zone: the camera stays
        {{3, 0}, {-3, 2}},         // 1 past its right edge
        {{3, -5}, {-3, -1}},       // 3 past its lower edge
        {{-10, -5}, {-12, -1}},    // 9 past its left edge
    };
    for (const Case& c : moves) {
        rig.target->setPosition(Vector3(c.target));
        rig.camera->UpdateCameraState(0.1f, 2.0f);
        EXPECT_EQ(rig.at(), c.camera) << c.target.x << ", " << c.target.y;
    }
}

TEST(VirtualCameraTest, FramesATargetGroupWithPaddingWithinItsSizeLimits) {
    struct Case {
        float aspect;
        float minSize;
        float maxSize;
        float size;
    };
    // The members' box is 20 wide and 4 high around (5, 1); padding 1.
    const Case cases[] = {
        {2.0f, 1.0f, 100.0f, 5.5f},  // the width decides: (10 + 1) / 2
        {8.0f, 1.0f, 100.0f, 3.0f},  // the height decides: 2 + 1
        {2.0f, 1.0f, 4.0f, 4.0f},    // held to the largest size
        {2.0f, 8.0f, 100.0f, 8.0f},  // held to the smallest size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aspect);
        Rig rig;
        auto* group = rig.target->gameObject().AddComponent<CameraTargetGroup>();
        for (const Vector2 p : {Vector2(-4, 0), Vector2(14, 2)}) {
            GameObject* member = GameObject::Create("Member");
            member->transform().setPosition(p);
            group->AddMember(&member->transform(), 1, 1);
        }
        rig.camera->minimumOrthoSize = c.minSize;
        rig.camera->maximumOrthoSize = c.maxSize;
        rig.engine.tick();
        rig.camera->UpdateCameraState(0.0f, c.aspect);
        EXPECT_EQ(rig.at(), Vector2(5, 1));
        EXPECT_NEAR(rig.camera->State().orthographicSize, c.size, 1e-5f);
    }
}

TEST(VirtualCameraTest, GroupSizeChangesWithDampingAndAnEmptyGroupHoldsIt) {
    Rig rig;
    rig.camera->groupFramingPadding = 0.0f;
    rig.camera->orthoSizeDamping = 1.0f;
    auto* group = rig.target->gameObject().AddComponent<CameraTargetGroup>();
    GameObject* member = GameObject::Create("Member");
    group->AddMember(&member->transform(), 1, 2);
    rig.engine.tick();
    rig.camera->UpdateCameraState(0.0f, 1.0f);
    EXPECT_NEAR(rig.camera->State().orthographicSize, 2.0f, 1e-5f);

    group->targets[0].radius = 12.0f;
    group->DoUpdate();
    for (int i = 0; i < 60; ++i) rig.camera->UpdateCameraState(1.0f / 60.0f, 1.0f);
    EXPECT_NEAR(rig.camera->State().orthographicSize, 12.0f - 0.1f, 1e-3f);

    Object::Destroy(member);
    rig.engine.tick();  // the member goes at the end of this frame
    rig.camera->UpdateCameraState(1.0f / 60.0f, 1.0f);
    const float held = rig.camera->State().orthographicSize;
    rig.engine.tick();
    rig.camera->UpdateCameraState(1.0f, 1.0f);
    EXPECT_TRUE(group->IsEmpty());
    EXPECT_EQ(rig.camera->State().orthographicSize, held);
}

}  // namespace
}  // namespace gr
