/*
 * Checks the camera's conversions between world, viewport and screen points, its pixel rectangle,
 * and how the main camera is chosen. The conversions run from a table, and each row is tested in
 * both directions with a fresh camera. Screen::setSize comes before the cameras are measured,
 * because the expected pixels depend on it unless a target texture takes the screen's place.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Screen.h"

namespace gr {
namespace {

// Viewport x and y run from 0 to 1 across the camera's own rect, while screen x and y count pixels
// of the whole target. In the right half case, viewport 0.5 becomes 400 + 0.5 * 400 = 600. The z
// of both is the distance in front of the camera, so world z 3 seen from -10 gives 13.
struct ConversionCase {
    const char* name;
    Vector3 cameraPosition;
    float cameraTurn;  // degrees
    Rect rect;
    int targetSide;  // 0: the screen (800 x 600)
    Vector3 world;
    Vector3 viewport;
    Vector3 screen;
};

// Camera of size 5 (10 units tall); 800 x 600 screen, so 13.33 units wide.
const ConversionCase CASES[] = {
    {"centre", {10, 5, -10}, 0, {0, 0, 1, 1}, 0, {10, 5, 0}, {0.5f, 0.5f, 10}, {400, 300, 10}},
    {"top right corner", {10, 5, -10}, 0, {0, 0, 1, 1}, 0, {10 + 20.0f / 3, 10, 0}, {1, 1, 10}, {800, 600, 10}},
    {"bottom left, in front", {10, 5, -10}, 0, {0, 0, 1, 1}, 0, {10 - 20.0f / 3, 0, 3}, {0, 0, 13}, {0, 0, 13}},
    {"outside the view", {0, 0, -10}, 0, {0, 0, 1, 1}, 0, {0, 10, 0}, {0.5f, 1.5f, 10}, {400, 900, 10}},
    {"right half of the screen", {10, 5, -10}, 0, {0.5f, 0, 0.5f, 1}, 0, {10, 5, 0}, {0.5f, 0.5f, 10}, {600, 300, 10}},
    {"turned a quarter", {0, 0, -10}, 90, {0, 0, 1, 1}, 0, {-5, 0, 0}, {0.5f, 1, 10}, {400, 600, 10}},
    {"into a texture", {0, 0, -10}, 0, {0, 0, 1, 1}, 256, {2.5f, -2.5f, 0}, {0.75f, 0.25f, 10}, {192, 64, 10}},
};

void expectNear(Vector3 actual, Vector3 expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST(CameraTest, ConvertsBetweenWorldViewportAndScreen) {
    Engine engine;
    Screen::setSize(800, 600);
    for (const ConversionCase& c : CASES) {
        SCOPED_TRACE(c.name);
        GameObject* go = GameObject::Create("Camera");
        go->transform().setPosition(c.cameraPosition);
        go->transform().setEulerZ(c.cameraTurn);
        auto* cam = go->AddComponent<Camera>();
        cam->orthographicSize = 5;
        cam->rect = c.rect;
        // The texture replaces the screen's size and shape: 256 x 256 makes the view 10 units
        // wide, so world x 2.5 lands at 0.75, or pixel 192.
        if (c.targetSide > 0) cam->targetTexture = std::make_shared<RenderTexture>(c.targetSide, c.targetSide);

        expectNear(cam->WorldToViewportPoint(c.world), c.viewport, 1e-4f, "world to viewport");
        expectNear(cam->WorldToScreenPoint(c.world), c.screen, 1e-2f, "world to screen");
        expectNear(cam->ViewportToWorldPoint(c.viewport), c.world, 1e-3f, "viewport to world");
        expectNear(cam->ScreenToWorldPoint(c.screen), c.world, 1e-3f, "screen to world");
        // Removed at once, so the next case doesn't start with this camera still in the scene.
        Object::DestroyImmediate(go);
    }
}

TEST(CameraTest, PixelRectFollowsTheTargetAndClampsTheRect) {
    Engine engine;
    Screen::setSize(800, 600);
    auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    cam->rect = {0.75f, -0.5f, 0.5f, 1.0f};  // hangs off the right and the bottom
    // Across, 0.75 to 1.25 is cut to 0.75 to 1, giving 200 pixels from 600; upwards, -0.5 to 0.5
    // is cut to 0 to 0.5, giving 300.
    EXPECT_EQ(cam->pixelRect(), Rect(600, 0, 200, 300));
    EXPECT_FLOAT_EQ(cam->aspect(), 200.0f / 300.0f);
    cam->targetTexture = std::make_shared<RenderTexture>(256, 128);
    EXPECT_EQ(cam->pixelWidth(), 64);
    EXPECT_EQ(cam->pixelHeight(), 64);
}

TEST(CameraTest, MainIsTheEnabledCameraTaggedMainCamera) {
    Engine engine;
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject* other = GameObject::Create("Minimap");
    other->AddComponent<Camera>();
    GameObject* game = GameObject::Create("Game");
    game->setTag(Camera::MAIN_CAMERA_TAG);
    auto* cam = game->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    cam->setEnabled(false);
    // The untagged minimap camera is still enabled, yet it doesn't step in for the tagged one.
    EXPECT_EQ(Camera::main(), nullptr);
    cam->setEnabled(true);
    game->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace gr
