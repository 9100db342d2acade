// The vehicle's effects drawn offscreen by the OpenGL device: the shipped
// rover on a shipped planet kicking up dust as it drives, smoking when its
// health is nearly gone, and puffing rocket smoke as it launches from the
// ground. Each scene is drawn with the "Effects" setting on and off; the
// pictures with effects are left in the build folder (effects-dust.png,
// effects-smoke.png, effects-rocket-puff.png) for a look.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "effects/ParticlesManager.h"
#include "platform/engine/Engine.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/GlRenderDevice.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/OffscreenWindow.h"
#include "platform/graphics/ShaderLibrary.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/graphics/Window.h"
#include "platform/save/MemorySaveStore.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/SettingsKeys.h"
#include "vehicle/ShippedVehicles.h"
#include "vehicle/Timer.h"
#include "vehicle/VehicleProperties.h"

namespace gr {
namespace {

const std::filesystem::path BUILT = std::filesystem::path(GR_BUILD_DIR) / "content";

struct Shot {
    const char* file;
    float health;
    // Frames of driving before the picture, and whether the rockets fire
    // for the last few of them.
    int driveFrames;
    bool launch;
};

class EffectsPicture : public ::testing::TestWithParam<Shot> {
protected:
    void TearDown() override {
        DataAndReferencesManager::store.reset();
        ShaderLibrary::setCurrent(nullptr);
    }

    static Image draw(Window& window, const Shot& shot, bool effects) {
        auto store = std::make_shared<MemorySaveStore>();
        store->save(SettingsKeys::effectsKey, effects);
        DataAndReferencesManager::store = store;
        auto shaders = ShaderLibrary::load(BUILT / "shaders");
        ShaderLibrary::setCurrent(shaders.get());
        Engine engine;
        GlRenderDevice& gl = test::addOffscreenGraphics(engine, window, *shaders);
        test::ShippedVehicles world(engine, BUILT / "art");
        const float scale = 2.5f;
        Planet& planet = world.planet("planet-desert", {0, 0}, scale);
        planet.gameObject().AddComponent<SpriteRenderer>()->sprite = world.sprites->find("planet-desert");
        const float surface = planet.surfaceCollider->radius() * scale;
        GameObject& eye = *GameObject::Create("Camera");
        eye.setTag(Camera::MAIN_CAMERA_TAG);
        auto* camera = eye.AddComponent<Camera>();
        camera->orthographicSize = 3.0f;
        camera->backgroundColor = {0.05f, 0.06f, 0.14f, 1.0f};

        auto* health = GameObject::Create("Health")->AddComponent<Timer>();
        health->fill = shot.health;
        ParticlesManager::AddToScene(world.templates, health);
        Vehicle& rover = world.spawn("vehicle-rover", {0, surface + 1.2f});
        world.fitRockets(rover, "rocket-basic");
        world.hookWheels(rover);
        engine.tick(Time::fixedDeltaTime());
        world.arm(rover);
        const float torque = rover.vehicleProperties->maxMotorTorque;
        for (int i = 0; i < 60 + shot.driveFrames; ++i) {
            if (shot.launch && i == 60 + shot.driveFrames - 12) rover.rockets->FireRockets(true);
            rover.SetSpeed(i < 60 ? 0.0f : 500.0f, torque);
            // The camera keeps the rover a little left of the middle.
            const Vector3 at = rover.transform().position();
            eye.transform().setPosition({at.x - 1.0f, at.y + 0.6f, -10.0f});
            eye.transform().setEulerZ(std::atan2(-at.x, at.y) * 57.29578f);
            engine.tick(Time::fixedDeltaTime());
        }
        gl.finish();
        Image picture = gl.readScreen();
        ShaderLibrary::setCurrent(nullptr);
        return picture;
    }
};

TEST_P(EffectsPicture, TheEffectShowsAroundTheVehicleOnlyWithEffectsOn) {
    const Shot shot = GetParam();
    std::string whyNot;
    const std::unique_ptr<Window> window = test::openOffscreenWindow(960, 540, whyNot);
    if (!window) GTEST_SKIP() << whyNot;
    const Image on = draw(*window, shot, true);
    const Image off = draw(*window, shot, false);
    on.savePng(std::filesystem::path(GR_BUILD_DIR) / shot.file);
    ASSERT_EQ(on.width(), off.width());
    int changed = 0;
    for (int y = 0; y < on.height(); y += 3) {
        for (int x = 0; x < on.width(); x += 3) {
            const Color a = on.getPixel(x, y);
            const Color b = off.getPixel(x, y);
            changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.15f;
        }
    }
    // The same run with and without effects: the vehicle stands in the same
    // place, so what differs is the effect (a few hundred sampled pixels).
    EXPECT_GT(changed, 150) << shot.file;
}

INSTANTIATE_TEST_SUITE_P(Shots, EffectsPicture,
                         ::testing::Values(Shot{"effects-dust.png", 1.0f, 70, false},
                                           Shot{"effects-smoke.png", 0.05f, 70, false},
                                           Shot{"effects-rocket-puff.png", 1.0f, 20, true}),
                         [](const auto& info) {
                             std::string n = info.param.file;
                             n = n.substr(8, n.size() - 12);
                             for (char& ch : n) ch = ch == '-' ? '_' : ch;
                             return n;
                         });

}  // namespace
}  // namespace gr
