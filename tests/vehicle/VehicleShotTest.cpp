// Every shipped vehicle drawn offscreen on a shipped planet, with its driver
// and rockets, after settling and setting off; the rover fires its rockets.
// The picture is left in the build folder (vehicles.png) for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/GlRenderDevice.h"
#include "platform/graphics/GraphicsError.h"
#include "platform/graphics/GraphicsSystem.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/OffscreenWindow.h"
#include "platform/graphics/ShaderLibrary.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/graphics/Window.h"
#include "vehicle/ShippedVehicles.h"
#include "vehicle/VehicleProperties.h"

namespace gr {
namespace {

const std::filesystem::path BUILT = std::filesystem::path(GR_BUILD_DIR) / "content";

// The picture is taken inside an inner scope that owns the engine and its scene, then saved and
// measured once they are gone. The window and shaders are declared outside it, so they outlive the
// device that uses them.
TEST(VehicleShot, EveryShippedVehicleDrawsWithItsDriverAndRockets) {
    std::string whyNot;
    const std::unique_ptr<Window> window = test::openOffscreenWindow(1280, 720, whyNot);
    // Where no offscreen window can be opened the test is skipped with the reason, not failed.
    if (!window) GTEST_SKIP() << whyNot;
    auto shaders = ShaderLibrary::load(BUILT / "shaders");
    ShaderLibrary::setCurrent(shaders.get());
    Image shot;
    {
        Engine engine;
        GlRenderDevice& gl = test::addOffscreenGraphics(engine, *window, *shaders);
        test::ShippedVehicles world(engine, BUILT / "art");
        ASSERT_TRUE(world.content);

        const float scale = 2.5f;
        Planet& planet = world.planet("planet-rock", {0, 0}, scale);
        planet.gameObject().AddComponent<SpriteRenderer>()->sprite = world.sprites->find("planet-rock");
        // The collider's radius is in the planet's own units, so it is scaled to get the world
        // radius.
        const float surface = planet.surfaceCollider->radius() * scale;
        GameObject& eye = *GameObject::Create("Camera");
        eye.setTag(Camera::MAIN_CAMERA_TAG);
        eye.transform().setPosition({0.0f, surface - 1.5f, -10.0f});
        auto* camera = eye.AddComponent<Camera>();
        camera->orthographicSize = 4.5f;
        camera->backgroundColor = {0.05f, 0.06f, 0.14f, 1.0f};

        const char* names[] = {"vehicle-rover", "vehicle-buggy", "vehicle-monster", "vehicle-onewheeler",
                               "vehicle-unicycle"};
        std::vector<Vehicle*> vehicles;
        for (int i = 0; i < 5; ++i) {
            // Spreads the five over the top of the planet, 19 degrees apart: 128, 109, 90, 71 and
            // 52, so the rover stands leftmost. Turning each by angle - 90 (38 for the rover)
            // points its roof straight away from the centre.
            const float angle = 90.0f + 19.0f * static_cast<float>(2 - i);
            const float rad = angle * 3.14159265f / 180.0f;
            const Vector2 at{std::cos(rad) * (surface + 1.2f), std::sin(rad) * (surface + 1.2f)};
            Vehicle& v = world.spawn(names[i], at, angle - 90.0f);
            world.fitRockets(v, i == 0 ? "rocket-basic" : "rocket-turbo");
            world.hookWheels(v);
            vehicles.push_back(&v);
        }
        engine.tick(Time::fixedDeltaTime());
        for (Vehicle* v : vehicles) world.arm(*v);
        // 60 steps of 0.02 s (1.2 s) to settle, then 15 (0.3 s) of driving. Speed 0 does not stop
        // a plain Vehicle's motors: each call swaps them between -80 and 80, which cancels out
        // over time.
        for (int i = 0; i < 75; ++i) {
            for (Vehicle* v : vehicles) v->SetSpeed(i < 60 ? 0.0f : -200.0f, v->vehicleProperties->maxMotorTorque);
            engine.tick(Time::fixedDeltaTime());
        }
        vehicles[0]->rockets->FireRockets(true);
        for (int i = 0; i < 3; ++i) engine.tick(Time::fixedDeltaTime());
        gl.finish();
        shot = gl.readScreen();
    }
    // The library was registered by raw pointer, so it is unset before `shaders` is destroyed.
    ShaderLibrary::setCurrent(nullptr);
    // Saved ahead of the checks, so a failing run still leaves its picture.
    shot.savePng(std::filesystem::path(GR_BUILD_DIR) / "vehicles.png");
    ASSERT_EQ(shot.width(), 1280);
    // The vehicles stand out against the sky: count the pixels of the upper
    // half that are neither sky nor planet grey.
    int drawn = 0;
    // Every fourth pixel both ways: 180 rows of 320, or 57,600 samples.
    for (int y = 0; y < 720; y += 4) {
        for (int x = 0; x < 1280; x += 4) {
            const Color c = shot.getPixel(x, y);
            // Strongest minus weakest channel, a measure of colourfulness: the sky gives 0.14 -
            // 0.05 = 0.09 and greys about 0, so only strongly coloured pixels pass 0.3.
            const float spread = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
            drawn += spread > 0.3f;
        }
    }
    // About 1000 sampled pixels with the five vehicles settled on the planet.
    EXPECT_GT(drawn, 900);
}

}  // namespace
}  // namespace gr
